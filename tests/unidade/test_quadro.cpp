// Tests of the drawn frame: the star fill, the scrolling layers, the walls and the entrance gap,
// the score line, the turning portal and segments, and the wait after the frame.
#include "apoio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The waits the game asked for: rest() is wrapped in this program (tests/unidade/CMakeLists.txt),
// so the frame's wait is read as asked rather than guessed from the wall clock.
std::vector<unsigned> esperas;

using apoio::Ponto;
constexpr int L = vimba::LARGURA_TELA;
constexpr int A = vimba::ALTURA_TELA;

// Colours of the stand-in images (see apoio::dados_falsos) and of the marks added here.
constexpr int COR_MURO = 10, COR_SEGMENTO = 20, COR_FUNDO = 40, COR_PORTAL = 50;
constexpr int MARCA_SEGMENTO = 21, MARCA_PORTAL = 51;

// Start-up's share for the frame: the window, a clear back buffer, clear star layers, a stand-in
// data file. The snake is a single node in portal transit (far off, and the wait is short) and the
// food is parked outside the window, so that each test adds only what it looks at.
void prepara(const apoio::Tamanhos &t = apoio::Tamanhos()) {
    apoio::abre_janela();
    apoio::dados_falsos(t);
    if (vimba::buffer == nullptr) vimba::buffer = create_bitmap(L, A);
    for (BITMAP *&camada : vimba::fundo)
        if (camada == nullptr) camada = create_bitmap(L, A);
    clear_bitmap(vimba::buffer);
    for (BITMAP *camada : vimba::fundo) clear_bitmap(camada);
    apoio::monta_vimba({{vimba::MARCA_FORA, vimba::MARCA_FORA}});
    for (vimba::coordenada &c : vimba::comida) c = {vimba::ESTACIONADA, vimba::ESTACIONADA};
    vimba::portal = {vimba::ESTACIONADA, vimba::ESTACIONADA};
    vimba::y[0] = vimba::y[1] = 0;
    vimba::tempo = 0;
}

// A copy of what the window shows now (palette indices).
BITMAP *tela() {
    BITMAP *b = create_bitmap(L, A);
    blit(screen, b, 0, 0, 0, 0, L, A);
    return b;
}

int pixel(BITMAP *b, int x, int y) { return b->line[y][x]; }

// True when every pixel of the rectangle has colour cor.
bool so_cor(BITMAP *b, int x0, int y0, int w, int h, int cor) {
    for (int yy = y0; yy < y0 + h; yy++)
        for (int xx = x0; xx < x0 + w; xx++)
            if (pixel(b, xx, yy) != cor) return false;
    return true;
}

// A mark in one corner of an image, so that every turn of it looks different.
void marca(BITMAP *b, int cor) {
    rectfill(b, 0, 0, b->w / 2, b->h / 8, cor);
    line(b, 0, 0, b->w - 1, b->h / 2, cor);
}

// The portal turns back by 30 units each frame from 10 (first drawn at -20); the segments are
// drawn head to tail, each turned one unit less than the one before, and the next frame goes on
// from there (the head's angle starts at 1), counting the nodes off the field too. Every frame is
// compared with the same images turned by rotate_sprite in the same order, over 70 frames (both
// counters pass a full turn). The angles are statics of atualiza: this test comes first, so that
// it also holds when the whole program runs in one process (ctest runs each test alone).
TEST(Angulos, PortalESegmentosCaemQuadroAQuadro) {
    apoio::Tamanhos t;
    t.segmento_w = t.segmento_h = 100;  // large enough that one unit of turn moves its edge
    prepara(t);
    BITMAP *seg = vimba::imagem(vimba::BMP_SEGMENTO);
    BITMAP *por = vimba::imagem(vimba::BMP_PORTAL);
    marca(seg, MARCA_SEGMENTO);
    marca(por, MARCA_PORTAL);
    // Head in transit, then three nodes on the field; the last two overlap (the tail lies on top).
    const std::vector<Ponto> nos = {{vimba::MARCA_FORA, vimba::MARCA_FORA}, {60, 150}, {300, 150}, {350, 190}};
    apoio::monta_vimba(nos);
    vimba::portal = {480, 320};

    int portal_esperado = 10, segmento_esperado = 1;
    BITMAP *esperada = create_bitmap(L, A);
    for (int quadro = 0; quadro < 70; quadro++) {
        SCOPED_TRACE(testing::Message() << "frame " << quadro);
        vimba::atualiza();
        clear_bitmap(esperada);
        portal_esperado -= 30;
        rotate_sprite(esperada, por, vimba::portal.x, vimba::portal.y, itofix((portal_esperado % 256 + 256) % 256));
        for (const Ponto &p : nos) {
            int a = (segmento_esperado % 256 + 256) % 256;
            if (p.first != vimba::MARCA_FORA) rotate_sprite(esperada, seg, p.first, p.second, itofix(a));
            segmento_esperado--;
        }
        BITMAP *s = tela();
        int erradas = 0, sobras = 0;
        for (int yy = 0; yy < A; yy++)
            for (int xx = 0; xx < L; xx++) {
                const int e = pixel(esperada, xx, yy), v = pixel(s, xx, yy);
                if (e != 0) {
                    erradas += v != e;
                } else {
                    sobras += v == COR_SEGMENTO || v == MARCA_SEGMENTO || v == COR_PORTAL || v == MARCA_PORTAL;
                }
            }
        destroy_bitmap(s);
        ASSERT_EQ(erradas, 0) << "pixels of the portal or a segment not as turned";
        ASSERT_EQ(sobras, 0) << "portal or segment pixels where none belong";
    }
    destroy_bitmap(esperada);
}

// The star fill lays 300 placings in layer 0 and then 275 in layer 1, each from two draws (x, then
// y) of the generator the new game split off for them, in colour 255 on the cleared layers, and
// rewinds both offsets. The rules' generator is not touched by the drawing: the new game has
// already moved it past the field's 2 x (300 + 275) draws, so a run's placements are as they were
// when the stars were drawn from it.
TEST(Estrelas, SemeaduraReproduzida) {
    prepara();
    vimba::y[0] = 5;
    vimba::y[1] = 9;
    vimba::semeia(4242);
    vimba::semente_estrelas = vimba::estado_sorteio;
    vimba::semeia_estrelas();
    EXPECT_EQ(vimba::estado_sorteio, vimba::semente_estrelas) << "the drawing drew from the rules' generator";

    vimba::semeia(4242);
    for (int i = 0; i < 2; i++) {
        BITMAP *esperada = create_bitmap(L, A);
        clear_bitmap(esperada);
        for (int n = 0; n < 300 - 25 * i; n++) {
            int x = vimba::sorteia() % L;
            int y = vimba::sorteia() % A;
            putpixel(esperada, x, y, 255);
        }
        int diferentes = 0;
        for (int yy = 0; yy < A; yy++)
            for (int xx = 0; xx < L; xx++) diferentes += pixel(vimba::fundo[i], xx, yy) != pixel(esperada, xx, yy);
        EXPECT_EQ(diferentes, 0) << "layer " << i;
        destroy_bitmap(esperada);
    }
    EXPECT_EQ(vimba::y[0], 0);
    EXPECT_EQ(vimba::y[1], 0);

    // The new game splits the stars' generator off where the portal and food leave the rules' one,
    // and moves the rules' one on by exactly the field's draws.
    vimba::semeia(4242);
    vimba::solta_vimba();
    vimba::novo_jogo();
    uint64_t estrelas = vimba::semente_estrelas;
    for (int i = 0; i < 2 * (300 + 275); i++) vimba::sorteia(estrelas);
    EXPECT_EQ(vimba::estado_sorteio, estrelas) << "exactly 2 x (300 + 275) draws";
}

// Each layer is drawn at its offset and 480 above it; then layer 0 moves down by one and layer 1 by
// two, wrapping past 480 back into 1...480. One star per layer, at y = 200, shows where they went.
TEST(Estrelas, DeslocamentosEVolta) {
    struct Caso {
        int y0, y1;             // offsets before the frame
        int linha0, linha1;     // row where each layer's star shows
        int depois0, depois1;   // offsets after the frame
    };
    const Caso casos[] = {
        {0, 0, 200, 200, 1, 2},         // the first frame of a run
        {1, 2, 201, 202, 2, 4},
        {479, 478, 199, 198, 480, 480},  // the second copy, 480 higher, brings the star back up
        {480, 480, 200, 200, 1, 2},      // at 480 the second copy covers the frame exactly
        {300, 479, 20, 199, 301, 1},     // 479 + 2 wraps to 1
        {259, 250, 459, 450, 260, 252},
    };
    prepara();
    putpixel(vimba::fundo[0], 300, 200, 255);
    putpixel(vimba::fundo[1], 340, 200, 255);
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "offsets " << c.y0 << ", " << c.y1);
        vimba::y[0] = c.y0;
        vimba::y[1] = c.y1;
        vimba::atualiza();
        BITMAP *t = tela();
        // Inside the walls (rows 20..459) each column shows its star in one row only.
        for (int yy = 20; yy < 460; yy++) {
            EXPECT_EQ(pixel(t, 300, yy) == 255, yy == c.linha0) << "layer 0, row " << yy;
            EXPECT_EQ(pixel(t, 340, yy) == 255, yy == c.linha1) << "layer 1, row " << yy;
        }
        destroy_bitmap(t);
        EXPECT_EQ(vimba::y[0], c.depois0);
        EXPECT_EQ(vimba::y[1], c.depois1);
    }
}

// With a 16 x 24 wall tile: the side columns, top and bottom rows of tiles, the background picture
// inside them, and the entrance gap at (0, 12 x 24) open while tempo is 0 or 1, closed from 2 on.
TEST(Muros, QuatroLadosEEntradaPorTempo) {
    apoio::Tamanhos t;
    t.muro_w = 16;
    t.muro_h = 24;
    prepara(t);
    const int gy = 12 * 24;
    const struct {
        int tempo;
        bool aberta;
    } casos[] = {{0, true}, {1, true}, {2, false}, {5, false}, {61, false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << "tempo " << c.tempo);
        vimba::tempo = c.tempo;
        vimba::atualiza();
        BITMAP *s = tela();
        EXPECT_TRUE(so_cor(s, 0, 0, L, 24, COR_MURO)) << "top wall";
        EXPECT_TRUE(so_cor(s, 0, A - 24, L, 24, COR_MURO)) << "bottom wall";
        EXPECT_TRUE(so_cor(s, L - 16, 0, 16, A, COR_MURO)) << "right wall, gap row too";
        EXPECT_TRUE(so_cor(s, 0, 0, 16, gy, COR_MURO)) << "left wall above the gap";
        EXPECT_TRUE(so_cor(s, 0, gy + 24, 16, A - gy - 24, COR_MURO)) << "left wall below the gap";
        if (c.aberta)
            EXPECT_TRUE(so_cor(s, 0, gy, 16, 24, 0)) << "the entrance is open";
        else
            EXPECT_TRUE(so_cor(s, 0, gy, 16, 24, COR_MURO)) << "the entrance is closed";
        EXPECT_TRUE(so_cor(s, 16, 40, L - 32, A - 64, COR_FUNDO)) << "background picture inside the walls";
        EXPECT_EQ(pixel(s, 16, 24), COR_FUNDO);
        destroy_bitmap(s);
        EXPECT_TRUE(so_cor(vimba::buffer, 0, 0, L, A, 0)) << "the back buffer is cleared after the frame";
    }
}

// The score line: four texts at y = 30 in colours 25, 35, 45 and 55, with minimum field widths
// and the clock as minutes:seconds. The window must match the same texts printed at the same
// places over a copy of it, and each colour must be there.
TEST(Placar, TextosCoresELarguras) {
    struct Caso {
        int maximo, tamanho, pontos, tempo;
        const char *textos[4];
    };
    const Caso casos[] = {
        {5, 5, 0, 0, {"Tamanho maximo :   5", "Tamanho atual :  5", "Pontos :  0", "Tempo : 00:00"}},
        {42, 17, 3, 65, {"Tamanho maximo :  42", "Tamanho atual : 17", "Pontos :  3", "Tempo : 01:05"}},
        {1234, 321, 100, 6005,
         {"Tamanho maximo : 1234", "Tamanho atual : 321", "Pontos : 100", "Tempo : 100:05"}},
    };
    const int xs[4] = {40, 220, 390, 500};
    const int cores[4] = {25, 35, 45, 55};
    prepara();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.textos[0]);
        vimba::maximo_pontos = c.maximo;
        vimba::tamanho_vimba = c.tamanho;
        vimba::pontos = c.pontos;
        vimba::tempo = c.tempo;
        vimba::atualiza();
        BITMAP *s = tela();
        BITMAP *esperada = tela();
        for (int i = 0; i < 4; i++) textout_ex(esperada, font, c.textos[i], xs[i], 30, cores[i], 0);
        int diferentes = 0;
        for (int yy = 0; yy < A; yy++)
            for (int xx = 0; xx < L; xx++) diferentes += pixel(s, xx, yy) != pixel(esperada, xx, yy);
        EXPECT_EQ(diferentes, 0);
        for (int i = 0; i < 4; i++) {
            int n = 0;
            const int fim = xs[i] + text_length(font, c.textos[i]);
            for (int yy = 30; yy < 30 + text_height(font); yy++)
                for (int xx = xs[i]; xx < fim; xx++) n += pixel(s, xx, yy) == cores[i];
            EXPECT_GT(n, 20) << "text " << i << " in colour " << cores[i];
        }
        destroy_bitmap(s);
        destroy_bitmap(esperada);
    }
}

// The wait after the frame: 60 ms with pause consulted while the head is on the field, 5 ms
// without consulting pause while it is in transit. Pause's side effect (the millisecond counter
// back to 0 once above 8000) shows whether it ran.
TEST(Espera, SessentaEmJogoCincoEmTransito) {
    prepara();
    const struct {
        Ponto cabeca;
        bool transito;
    } casos[] = {{{100, 100}, false}, {{vimba::MARCA_FORA, 100}, true}, {{100, vimba::MARCA_FORA}, true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << "head at " << c.cabeca.first << ", " << c.cabeca.second);
        apoio::monta_vimba({c.cabeca, {80, 100}});
        vimba::milesimos = 9000;
        vimba::le_entradas(1);
        const bool curta = vimba::espera_curta();
        if (c.transito) {
            EXPECT_TRUE(curta);
            EXPECT_EQ(vimba::milesimos.load(), 9000) << "pause is not consulted in transit";
        } else {
            EXPECT_FALSE(curta);
            EXPECT_EQ(vimba::milesimos.load(), 0) << "pause is consulted";
        }
        // The picture waits what the step chose, and the frame lasts at least that long.
        esperas.clear();
        const auto antes = std::chrono::steady_clock::now();
        vimba::atualiza(curta ? vimba::ESPERA_RAPIDA : vimba::ESPERA_JOGO);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - antes).count();
        ASSERT_EQ(esperas.size(), 1u);
        EXPECT_GE(ms, esperas[0] - 1.0) << "the frame did not wait";
        EXPECT_EQ(esperas[0], unsigned(c.transito ? vimba::ESPERA_RAPIDA : vimba::ESPERA_JOGO));
    }
}

}  // namespace

extern "C" void __real_rest(unsigned int ms);
extern "C" void __wrap_rest(unsigned int ms) {
    esperas.push_back(ms);
    __real_rest(ms);
}
