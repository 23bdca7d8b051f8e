// Tests of the portal transit, frame by frame through jogar in a real window: positions, waits,
// sounds, the portal's move, the food test at the exit, the re-entry guard and a pause.
#include "apoio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using apoio::Ponto;
using namespace vimba;

namespace {

constexpr int S = 20;  // one step of the 20-pixel segment

using apoio::som_instalado;
using apoio::som_tocando;

// A cell of the transit tables: k steps to the right of A (the head's cell before the hot zone)
// or of C (the new portal's exit cell), or trail point T(k).
struct Celula {
    char base;
    int k;
};
Celula a(int k) { return {'A', k}; }
Celula c(int k) { return {'C', k}; }
Celula t(int k) { return {'T', k}; }

// The waits the game asked for: rest() is wrapped in this program (see portal.cmake).
std::vector<unsigned> esperas;

}  // namespace

extern "C" void __real_rest(unsigned int ms);
extern "C" void __wrap_rest(unsigned int ms) {
    esperas.push_back(ms);
    __real_rest(ms);
}

namespace {

// One frame as the game runs it: the rules, the drawing and the wait. Answers the wait asked for
// (0 when there was not exactly one) and checks that the frame lasted at least that long.
unsigned quadro() {
    esperas.clear();
    const auto comeco = std::chrono::steady_clock::now();
    jogar();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - comeco).count();
    if (esperas.size() != 1) return 0;
    EXPECT_GE(ms, esperas[0] - 1.0) << "the frame did not wait";
    return esperas[0];
}

constexpr unsigned LENTO = 60;   // a running frame's wait, ms
constexpr unsigned RAPIDO = 5;   // a paused or in-transit frame's wait, ms

class Transito : public ::testing::Test {
protected:
    // The window and the frame's images, steering reset, no keys, sound on, and a portal at
    // (249, 229) whose exit cell is (260, 240): the hot zone holds the cells x 240 .. 280,
    // y 220 .. 260, so A = (220, 240) is the last cell of row 240 before it.
    void SetUp() override {
        apoio::abre_janela();
        if (buffer == nullptr) {
            buffer = create_bitmap(LARGURA_TELA, ALTURA_TELA);
            for (BITMAP *&f : fundo) f = create_bitmap(LARGURA_TELA, ALTURA_TELA);
        }
        clear_bitmap(buffer);
        for (BITMAP *f : fundo) clear_bitmap(f);
        ASSERT_TRUE(som_instalado()) << "no digital sound driver";
        clear_keybuf();
        key[KEY_P] = key[KEY_LEFT] = key[KEY_RIGHT] = key[KEY_UP] = key[KEY_DOWN] = 0;
        movimenta(-1);
        tempo = 5;
        pontos = 0;
    }

    // Stand-in data with the given portal size; food parked, the snake of five at A - s .. A - 5s
    // (its first frame takes the head to A). Picks a seed whose new portal differs from the old
    // one, whose exit row C .. C + 4s is clear of item 0 and whose C passes `aceita`, and seeds
    // the generator with it.
    void prepara(const apoio::Tamanhos &tam, coordenada velho, Ponto cel_a, Ponto comida0,
                 const std::function<bool(Ponto)> &aceita = [](Ponto) { return true; }) {
        apoio::dados_falsos(tam);
        A = cel_a;
        for (coordenada &f : comida) f = {ESTACIONADA, ESTACIONADA};
        comida[0] = {comida0.first, comida0.second};
        for (unsigned semente = 1;; semente++) {
            portal = velho;
            apoio::monta_vimba({{MARCA_FORA, MARCA_FORA}});  // all of the snake is off-field then
            vimba::semeia(semente);
            gera_portal();
            novo = portal;
            const int px = (2 * novo.x + tam.portal_w) / 2 - 9, py = (2 * novo.y + tam.portal_h) / 2 - 9;
            bool livre = !(novo.x == velho.x && novo.y == velho.y);
            for (int k = 0; k <= 4; k++)
                if (colisao(imagem(BMP_SEGMENTO), px + k * S, py, imagem(BMP_COMIDA), comida0.first, comida0.second))
                    livre = false;
            if (!livre || !aceita({px, py})) continue;
            C = {px, py};
            portal = velho;
            apoio::monta_vimba({{A.first - S, A.second}, {A.first - 2 * S, A.second}, {A.first - 3 * S, A.second},
                                {A.first - 4 * S, A.second}, {A.first - 5 * S, A.second}});
            vimba::semeia(semente);
            semente_usada = semente;
            return;
        }
    }

    Ponto onde(Celula cel) const {
        switch (cel.base) {
            case 'A': return {A.first + cel.k * S, A.second};
            case 'C': return {C.first + cel.k * S, C.second};
            default: return {MARCA_FORA + cel.k * S, MARCA_FORA};
        }
    }

    Ponto A, C;
    coordenada novo{};
    unsigned semente_usada = 0;
};

}  // namespace

// The five-segment transit, frame by frame: positions, the wait of each frame, the one sound at
// the jump, the portal moving at reappearance only, the cell A + s never held, the item on it
// never eaten.
TEST_F(Transito, QuadroAQuadro) {
    const coordenada velho = {249, 229};
    prepara(apoio::Tamanhos(), velho, {220, 240}, {240, 240});
    struct Linha {
        Celula nos[5];
        bool rapido;
        const char *som;
        bool portal_novo;
    };
    const Linha tabela[] = {
        {{a(0), a(-1), a(-2), a(-3), a(-4)}, false, "", false},
        {{t(0), a(0), a(-1), a(-2), a(-3)}, true, "portal", false},
        {{t(1), t(0), a(0), a(-1), a(-2)}, true, "", false},
        {{t(2), t(1), t(0), a(0), a(-1)}, true, "", false},
        {{t(3), t(2), t(1), t(0), a(0)}, true, "", false},
        {{c(0), t(3), t(2), t(1), t(0)}, false, "", true},
        {{c(1), c(0), t(3), t(2), t(1)}, false, "", true},
        {{c(2), c(1), c(0), t(3), t(2)}, false, "", true},
        {{c(3), c(2), c(1), c(0), t(3)}, false, "", true},
        {{c(4), c(3), c(2), c(1), c(0)}, false, "", true},
        {{c(5), c(4), c(3), c(2), c(1)}, false, "", true},
        {{c(6), c(5), c(4), c(3), c(2)}, false, "", true},
    };
    const Ponto pulada = onde(a(1));
    int quadro_n = 0;
    for (const Linha &l : tabela) {
        const unsigned espera = quadro();
        SCOPED_TRACE(testing::Message() << "frame " << quadro_n << " (seed " << semente_usada << ")");
        std::vector<Ponto> esperado;
        for (const Celula &cel : l.nos) esperado.push_back(onde(cel));
        const std::vector<Ponto> agora = apoio::posicoes();
        EXPECT_EQ(agora, esperado);
        for (const Ponto &p : agora) EXPECT_NE(p, pulada) << "a segment on A + s";
        EXPECT_EQ(espera, l.rapido ? RAPIDO : LENTO);
        EXPECT_EQ(som_tocando(), l.som);
        apoio::para_sons();
        const coordenada devia = l.portal_novo ? novo : velho;
        EXPECT_EQ(Ponto(portal.x, portal.y), Ponto(devia.x, devia.y));
        quadro_n++;
    }
    EXPECT_EQ(Ponto(comida[0].x, comida[0].y), Ponto(240, 240));
    EXPECT_EQ(pontos, 0);
    EXPECT_EQ(tamanho_vimba, 5);
}

// In the reappearance frame the food test sees the head already on C: an item overlapping C (and
// clear of a 20 x 20 portal image) is eaten in that very frame.
TEST_F(Transito, ComidaVistaComACabecaEmC) {
    apoio::Tamanhos tam;
    tam.portal_w = tam.portal_h = 20;
    // Portal (259, 239): centre (269, 249), exit cell (260, 240), the same hot zone as above.
    // Item 0 is parked; the item on C is put in once C is known.
    // The item's row must keep clear of the snake's way in, A - 5s .. A + s.
    auto longe_da_entrada = [](Ponto cel) {
        for (int k = -5; k <= 1; k++)
            if (colisao(imagem(BMP_SEGMENTO), 220 + k * S, 240, imagem(BMP_COMIDA), cel.first + 19, cel.second))
                return false;
        return true;
    };
    prepara(tam, {259, 239}, {220, 240}, {ESTACIONADA, ESTACIONADA}, longe_da_entrada);
    const Ponto item = {C.first + 19, C.second};  // one pixel under the head at C
    comida[5] = {item.first, item.second};
    ASSERT_EQ(colisao(imagem(BMP_COMIDA), item.first, item.second, imagem(BMP_PORTAL), novo.x, novo.y), NAO);

    for (int f = 0; f < 5; f++) {
        quadro();
        apoio::para_sons();
        EXPECT_EQ(pontos, 0) << "frame " << f;
    }
    quadro();  // frame 5: reappearance, then the meal
    EXPECT_EQ(apoio::posicoes().at(4), Ponto(C.first, C.second));  // the grown nodes stand on C
    EXPECT_EQ(apoio::posicoes().front(), Ponto(C.first, C.second));
    EXPECT_EQ(pontos, 1);
    EXPECT_EQ(tamanho_vimba, 9);
    EXPECT_FALSE(comida[5].x == item.first && comida[5].y == item.second);
    EXPECT_EQ(som_tocando(), "comer");
    apoio::para_sons();
}

// The guard: while the tail is on the trail a head in the new hot zone passes over it; once the
// tail is out, the head still in the zone (steps right, up, left, left) enters again in frame 9,
// with the sound.
TEST_F(Transito, ReentradaSoComACaudaFora) {
    prepara(apoio::Tamanhos(), {249, 229}, {220, 240}, {ESTACIONADA, ESTACIONADA});
    for (int f = 0; f <= 5; f++) quadro();
    apoio::para_sons();
    ASSERT_EQ(apoio::posicoes().front(), C);
    struct Passo {
        int tecla;     // arrow typed before the frame, 0 for none
        Ponto cabeca;  // the head after it
        const char *som;
    };
    const Passo passos[] = {
        {0, {C.first + S, C.second}, ""},           // frame 6: in the zone, tail on the trail
        {KEY_UP, {C.first + S, C.second - S}, ""},  // frame 7: still in the zone
        {KEY_LEFT, {C.first, C.second - S}, ""},    // frame 8: still in the zone
        {0, {MARCA_FORA, MARCA_FORA}, "portal"},    // frame 9: tail on C, the head jumps
    };
    int f = 6;
    for (const Passo &p : passos) {
        if (p.tecla != 0) simulate_keypress(p.tecla << 8);
        quadro();
        SCOPED_TRACE(testing::Message() << "frame " << f++ << " (seed " << semente_usada << ")");
        EXPECT_EQ(apoio::posicoes().front(), p.cabeca);
        EXPECT_EQ(som_tocando(), p.som);
        apoio::para_sons();
        EXPECT_EQ(Ponto(portal.x, portal.y), Ponto(novo.x, novo.y));
    }
    EXPECT_EQ(apoio::posicoes().back(), C);
}

// A pause while entering freezes the snake off-field, every paused frame takes the 5 ms wait,
// and an arrow resumes the transit where it stood.
TEST_F(Transito, PausaNaEntrada) {
    prepara(apoio::Tamanhos(), {249, 229}, {220, 240}, {ESTACIONADA, ESTACIONADA});
    for (int f = 0; f <= 2; f++) quadro();
    apoio::para_sons();
    const std::vector<Ponto> congelada = {onde(t(1)), onde(t(0)), onde(a(0)), onde(a(-1)), onde(a(-2))};
    ASSERT_EQ(apoio::posicoes(), congelada);

    milesimos = 1000;  // well past the 200 ms guard of the P key
    key[KEY_P] = 1;
    const unsigned primeiro = quadro();
    key[KEY_P] = 0;
    EXPECT_EQ(apoio::posicoes(), congelada);
    EXPECT_EQ(primeiro, RAPIDO);
    for (int f = 0; f < 3; f++) {
        EXPECT_EQ(quadro(), RAPIDO);
        EXPECT_EQ(apoio::posicoes(), congelada);
    }
    EXPECT_EQ(som_tocando(), "");

    key[KEY_RIGHT] = 1;  // an arrow ends the pause; the same frame steps on
    quadro();
    key[KEY_RIGHT] = 0;
    const std::vector<Ponto> seguinte = {onde(t(2)), onde(t(1)), onde(t(0)), onde(a(0)), onde(a(-1))};
    EXPECT_EQ(apoio::posicoes(), seguinte);
    quadro();
    quadro();
    EXPECT_EQ(apoio::posicoes().front(), C);
    EXPECT_EQ(Ponto(portal.x, portal.y), Ponto(novo.x, novo.y));
}
