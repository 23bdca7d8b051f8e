// Tests of the new game, the growth of the snake and the restart after a death.
#include "apoio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Every node of the snake is a heap block of its own: counting the blocks of a node's size made
// and freed while a rule runs shows its ownership (and which block came first).
namespace {
bool contando = false;
int feitos = 0;
int liberados = 0;
void *primeiro_feito = nullptr;

void conta_feito(std::size_t n, void *p) {
    if (!contando || n != sizeof(vimba::segmento)) return;
    if (feitos++ == 0) primeiro_feito = p;
}

void comeca_contagem() {
    feitos = liberados = 0;
    primeiro_feito = nullptr;
    contando = true;
}
}  // namespace

// The replacements pair malloc with free, which the compiler cannot see through inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t n) {
    void *p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    conta_feito(n, p);
    return p;
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t n) noexcept {
    if (contando && p != nullptr && n == sizeof(vimba::segmento)) liberados++;
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using apoio::Ponto;
using vimba::inicio;
using vimba::ultimo;

// What start-up leaves for the new game: the window, a clear back buffer and clear star layers.
void prepara_tela() {
    apoio::abre_janela();
    if (vimba::buffer == nullptr) vimba::buffer = create_bitmap(vimba::LARGURA_TELA, vimba::ALTURA_TELA);
    for (BITMAP *&camada : vimba::fundo)
        if (camada == nullptr) camada = create_bitmap(vimba::LARGURA_TELA, vimba::ALTURA_TELA);
    clear_bitmap(vimba::buffer);
    for (BITMAP *camada : vimba::fundo) clear_bitmap(camada);
}

// Walks the list and answers its node count, checking that it ends at ultimo.
int conta_nos() {
    int n = 0;
    vimba::segmento *anterior = nullptr;
    for (vimba::segmento *s = inicio; s != nullptr; s = s->proximo) {
        anterior = s;
        n++;
    }
    EXPECT_EQ(anterior, ultimo) << "the walk from the head must end at the tail";
    return n;
}

int estrelas(BITMAP *b) {
    int n = 0;
    for (int yy = 0; yy < b->h; yy++)
        for (int xx = 0; xx < b->w; xx++) n += getpixel(b, xx, yy) == vimba::COR_ESTRELA;
    return n;
}

// The wall tile is 20 x 16 here, so the entrance row (12 tile heights) is at y = 192.
constexpr int ENTRADA_Y = 12 * 16;
const apoio::Tamanhos TAMANHOS = [] {
    apoio::Tamanhos t;
    t.muro_h = 16;
    return t;
}();

// A new game with a stored record of 3: five nodes on the entrance, the first one made being the
// tail, the counters of a fresh life, all food placed, the stars laid and the first frame shown in
// the data file's palette after the fade-in. The record is lifted to 5.
TEST(NovoJogo, CincoNosNaEntradaContadoresEComida) {
    apoio::dados_falsos(TAMANHOS);
    prepara_tela();
    vimba::maximo_pontos = 3;
    vimba::tempo = 9;
    vimba::pontos = 7;

    comeca_contagem();
    vimba::inicializa_jogo();
    contando = false;

    EXPECT_EQ(feitos, 5) << "one heap block per node";
    EXPECT_EQ(liberados, 0);
    EXPECT_EQ(conta_nos(), 5);
    EXPECT_EQ(apoio::posicoes(), std::vector<Ponto>(5, Ponto(0, ENTRADA_Y)));
    EXPECT_EQ(static_cast<void *>(ultimo), primeiro_feito) << "the node made first is the tail";
    EXPECT_EQ(ultimo->proximo, nullptr);
    EXPECT_EQ(vimba::tamanho_vimba, 5);
    EXPECT_EQ(vimba::tamanho_execucao, 5);
    EXPECT_EQ(vimba::maximo_pontos, 5);
    EXPECT_EQ(vimba::pontos, 0);
    EXPECT_EQ(vimba::tempo.load(), 0);
    for (int i = 0; i < vimba::NUM_COMIDAS; i++) {
        EXPECT_NE(vimba::comida[i].x, vimba::MARCA_FORA) << "item " << i;
        EXPECT_NE(vimba::comida[i].y, vimba::MARCA_FORA) << "item " << i;
    }

    // Stars laid in both layers, offsets rewound, then advanced by the one frame drawn.
    EXPECT_GT(estrelas(vimba::fundo[0]), 250);
    EXPECT_LE(estrelas(vimba::fundo[0]), 300);
    EXPECT_GT(estrelas(vimba::fundo[1]), 225);
    EXPECT_LE(estrelas(vimba::fundo[1]), 275);
    EXPECT_EQ(vimba::y[0], 1);
    EXPECT_EQ(vimba::y[1], 2);

    // The first frame is on the screen (the snake at the entrance, where the gap is), and the
    // fade-in ended on the data file's palette.
    EXPECT_EQ(getpixel(screen, 10, ENTRADA_Y + 8), 20);
    PALETTE agora;
    get_palette(agora);
    const RGB *paleta = static_cast<RGB *>(vimba::arquivo[vimba::PALETA].dat);
    for (int c = 0; c < PAL_SIZE; c++) {
        EXPECT_EQ(agora[c].r, paleta[c].r) << "colour " << c;
        EXPECT_EQ(agora[c].g, paleta[c].g) << "colour " << c;
        EXPECT_EQ(agora[c].b, paleta[c].b) << "colour " << c;
    }
}

// A stored record of 5 or more is left as it is by the new game.
TEST(NovoJogo, RecordeMaiorFicaComoEsta) {
    apoio::dados_falsos(TAMANHOS);
    prepara_tela();
    vimba::maximo_pontos = 9;
    vimba::inicializa_jogo();
    EXPECT_EQ(vimba::maximo_pontos, 9);
    EXPECT_EQ(vimba::tamanho_execucao, 5);
}

// One meal: four nodes stacked on the head, one point, and the run's best and the record following
// the length only where it passes them.
TEST(Crescimento, QuatroNosUmPontoEOsMaximos) {
    struct Caso {
        int tamanho, execucao, maximo;        // before
        int execucao_depois, maximo_depois;   // after growing by 4
    };
    const Caso casos[] = {
        {5, 5, 5, 9, 9},      // both follow the length
        {5, 13, 21, 13, 21},  // both above the new length: unchanged
        {5, 7, 8, 9, 9},      // both passed
        {9, 9, 11, 13, 13},   // the record passed on the way, not at once
        {5, 5, 9, 9, 9},      // equal to the record: unchanged
    };
    apoio::dados_falsos();
    for (const Caso &c : casos) {
        std::vector<Ponto> nos(c.tamanho, Ponto(100, 100));
        nos[0] = {140, 100};
        apoio::monta_vimba(nos);
        vimba::tamanho_execucao = c.execucao;
        vimba::maximo_pontos = c.maximo;
        vimba::pontos = 2;
        vimba::segmento *cabeca = inicio;
        vimba::segmento *cauda = ultimo;

        comeca_contagem();
        vimba::aumenta_vimba(vimba::CRESCIMENTO);
        contando = false;

        SCOPED_TRACE(testing::Message() << "length " << c.tamanho << ", best " << c.execucao << ", record "
                                        << c.maximo);
        EXPECT_EQ(feitos, 4);
        EXPECT_EQ(vimba::tamanho_vimba, c.tamanho + 4);
        EXPECT_EQ(conta_nos(), c.tamanho + 4);
        EXPECT_EQ(vimba::pontos, 3);
        EXPECT_EQ(vimba::tamanho_execucao, c.execucao_depois);
        EXPECT_EQ(vimba::maximo_pontos, c.maximo_depois);
        EXPECT_EQ(ultimo, cauda);
        std::vector<Ponto> p = apoio::posicoes();
        for (int i = 0; i <= 4; i++) EXPECT_EQ(p[i], Ponto(140, 100)) << "node " << i;
        vimba::segmento *quinto = inicio;
        for (int i = 0; i < 4; i++) quinto = quinto->proximo;
        EXPECT_EQ(quinto, cabeca) << "the new nodes go in front of the old head";
    }
}

// A restart after a death: five nodes at the entrance, the dead head reused as the new tail, every
// other node of the dead snake freed (LeakSanitizer sees any that is not), the life's counters
// back to a fresh life and the rest of the world untouched. The next step goes right again.
TEST(Recomeco, CincoNosCabecaViraCaudaRestoLiberado) {
    apoio::dados_falsos(TAMANHOS);
    std::vector<Ponto> nos;
    for (int i = 0; i < 12; i++) nos.emplace_back(300 - 20 * i, 200);
    apoio::monta_vimba(nos);
    // Steer up once, so that the direction kept by the steering is no longer "right".
    clear_keybuf();
    simulate_keypress(KEY_UP << 8);
    vimba::le_entradas(1);
    vimba::movimenta(0);
    ASSERT_EQ(apoio::posicoes().front(), Ponto(300, 180));

    for (int i = 0; i < vimba::NUM_COMIDAS; i++) vimba::comida[i] = {40 + 20 * i, 400};
    vimba::portal = {231, 171};
    vimba::y[0] = 33;
    vimba::y[1] = 66;
    vimba::tamanho_execucao = 12;
    vimba::maximo_pontos = 20;
    vimba::pontos = 2;
    vimba::tempo = 14;
    vimba::segmento *cabeca = inicio;

    comeca_contagem();
    vimba::recomeca_jogo();
    contando = false;

    EXPECT_EQ(liberados, 11) << "every node but the head freed";
    EXPECT_EQ(feitos, 4);
    EXPECT_EQ(conta_nos(), 5);
    EXPECT_EQ(ultimo, cabeca) << "the dead head is the new tail";
    EXPECT_EQ(ultimo->proximo, nullptr);
    EXPECT_EQ(apoio::posicoes(), std::vector<Ponto>(5, Ponto(0, ENTRADA_Y)));
    EXPECT_EQ(vimba::tamanho_vimba, 5);
    EXPECT_EQ(vimba::pontos, 0);
    EXPECT_EQ(vimba::tempo.load(), 0);
    EXPECT_EQ(vimba::tamanho_execucao, 12);
    EXPECT_EQ(vimba::maximo_pontos, 20);
    for (int i = 0; i < vimba::NUM_COMIDAS; i++) {
        EXPECT_EQ(vimba::comida[i].x, 40 + 20 * i);
        EXPECT_EQ(vimba::comida[i].y, 400);
    }
    EXPECT_EQ(vimba::portal.x, 231);
    EXPECT_EQ(vimba::portal.y, 171);
    EXPECT_EQ(vimba::y[0], 33);
    EXPECT_EQ(vimba::y[1], 66);

    vimba::movimenta(0);
    EXPECT_EQ(apoio::posicoes().front(), Ponto(20, ENTRADA_Y)) << "the first step of a life goes right";

    // A second death soon after: the head of that life becomes the tail, the old tail is freed.
    vimba::segmento *segunda_cabeca = inicio;
    comeca_contagem();
    vimba::recomeca_jogo();
    contando = false;
    EXPECT_EQ(liberados, 4);
    EXPECT_EQ(feitos, 4);
    EXPECT_EQ(conta_nos(), 5);
    EXPECT_EQ(ultimo, segunda_cabeca);
}

// A frame in which the head runs into the right wall: the restart happens in the same frame, and
// the food test that follows already sees the restarted snake (an item at the entrance is eaten).
TEST(Recomeco, NoMesmoQuadroComidaNaEntradaEComida) {
    apoio::dados_falsos(TAMANHOS);
    prepara_tela();
    std::vector<Ponto> nos;
    for (int i = 0; i < 6; i++) nos.emplace_back(600 - 20 * i, 100);
    apoio::monta_vimba(nos);
    vimba::segmento *cabeca = inicio;
    for (vimba::coordenada &c : vimba::comida) c = {vimba::ESTACIONADA, vimba::ESTACIONADA};
    vimba::comida[3] = {0, ENTRADA_Y};
    vimba::portal = {411, 291};
    vimba::tamanho_execucao = 6;
    vimba::maximo_pontos = 6;
    vimba::pontos = 7;
    vimba::tempo = 30;

    vimba::jogar();

    EXPECT_EQ(conta_nos(), 9) << "restarted with five, then one meal";
    EXPECT_EQ(ultimo, cabeca);
    EXPECT_EQ(apoio::posicoes(), std::vector<Ponto>(9, Ponto(0, ENTRADA_Y)));
    EXPECT_EQ(vimba::tamanho_vimba, 9);
    EXPECT_EQ(vimba::pontos, 1);
    EXPECT_EQ(vimba::tempo.load(), 0);
    EXPECT_EQ(vimba::tamanho_execucao, 9);
    EXPECT_NE(vimba::comida[3].x, 0) << "the eaten item is placed anew";
}

}  // namespace
