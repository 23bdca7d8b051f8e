// A frame makes no heap allocation, at any length of snake, running, paused or in portal transit.
#include "apoio.h"

#include <gtest/gtest.h>

#include "../../bench/alocacoes.h"

namespace {

// n nodes laid row by row over the field's cells, head first (wrapping onto itself past the last).
std::vector<apoio::Ponto> serpente(int n) {
    std::vector<apoio::Ponto> nos;
    for (int i = 0; i < n; i++) {
        int celula = i % (30 * 20);
        int linha = celula / 30, coluna = celula % 30;
        if (linha % 2 == 1) coluna = 29 - coluna;
        nos.emplace_back(20 + 20 * coluna, 60 + 20 * linha);
    }
    return nos;
}

enum class Estado { correndo, pausado, em_transito };

struct Caso {
    int comprimento;
    Estado estado;
};

TEST(SemAlocacao, NenhumaAlocacaoNoQuadro) {
    if (!CONTA_ALOCACOES) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    using namespace vimba;
    apoio::abre_janela();
    ASSERT_NE(apoio::dados_reais(), nullptr) << "data/vimba.dat did not load";
    buffer = create_bitmap(LARGURA_TELA, ALTURA_TELA);
    for (BITMAP *&camada : fundo) {
        camada = create_bitmap(LARGURA_TELA, ALTURA_TELA);
        clear_bitmap(camada);
    }
    clear_bitmap(buffer);
    semeia_estrelas();
    portal = {291, 191};
    for (int i = 0; i < NUM_COMIDAS; i++) comida[i] = {60 + 40 * i, 100};
    comida[9] = {ESTACIONADA, ESTACIONADA};
    tempo.store(75);

    const Caso casos[] = {
        {5, Estado::correndo},   {100, Estado::correndo},   {1000, Estado::correndo},
        {5, Estado::pausado},    {100, Estado::pausado},    {1000, Estado::pausado},
        {5, Estado::em_transito}, {100, Estado::em_transito}, {1000, Estado::em_transito},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.comprimento << " nodes, state " << static_cast<int>(c.estado));
        std::vector<apoio::Ponto> nos = serpente(c.comprimento);
        if (c.estado == Estado::em_transito) nos[0] = {MARCA_FORA, MARCA_FORA};
        apoio::monta_vimba(nos);
        // P held long after the last toggle pauses the game at the frame's second look.
        const bool pausar = c.estado == Estado::pausado;
        if (pausar) {
            milesimos.store(milesimos.load() + 1000);
            key[KEY_P] = 1;
        }
        for (int quadro = 0; quadro < 3; quadro++) {
            alocacoes::liga();
            le_entradas(1);
            const bool curta = espera_curta();
            atualiza(curta ? ESPERA_RAPIDA : ESPERA_JOGO);
            EXPECT_EQ(alocacoes::desliga(), 0) << "frame " << quadro;
        }
        if (pausar) {
            ASSERT_EQ(pausado, SIM) << "the game did not pause";
            key[KEY_P] = 0;
            key[KEY_LEFT] = 1;  // an arrow ends the pause for the next case
            le_entradas(1);
            EXPECT_EQ(vimba::pause(), NAO);
            key[KEY_LEFT] = 0;
        }
    }
}

}  // namespace
