// Tests of the overlap tests, the self-bite and wall rule with its sounds, and eating.
#include "apoio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using apoio::Ponto;
using namespace vimba;

namespace {

using apoio::som_instalado;
using apoio::som_tocando;

BITMAP *caixa(int w, int h) { return create_bitmap_ex(8, w, h); }

}  // namespace

// The overlap test on rectangles: touching edges miss, one pixel hits, containment hits, each
// image's own width and height count, and swapping the two images never changes the answer.
TEST(Colisao, TabelaDeRetangulosESimetria) {
    struct Caso {
        int aw, ah, ax, ay, bw, bh, bx, by, esperado;
    };
    const Caso casos[] = {
        {20, 20, 0, 0, 20, 20, 20, 0, NAO},       // right edge touches
        {20, 20, 0, 0, 20, 20, 19, 0, SIM},       // one pixel of overlap
        {20, 20, 0, 0, 20, 20, 0, 20, NAO},       // bottom edge touches
        {20, 20, 0, 0, 20, 20, 0, 19, SIM},
        {20, 20, 0, 0, 20, 20, -20, 0, NAO},      // left edge touches
        {20, 20, 0, 0, 20, 20, -19, 0, SIM},
        {20, 20, 0, 0, 20, 20, 0, -20, NAO},      // top edge touches
        {20, 20, 0, 0, 20, 20, 0, -19, SIM},
        {20, 20, 0, 0, 20, 20, 19, 19, SIM},      // corner pixel
        {20, 20, 0, 0, 20, 20, 20, 20, NAO},      // corners touch
        {20, 20, 0, 0, 20, 20, 19, 20, NAO},
        {20, 20, 0, 0, 20, 20, 20, 19, NAO},
        {20, 20, 100, 60, 20, 20, 100, 60, SIM},  // same place
        {40, 40, 0, 0, 5, 5, 10, 10, SIM},        // small wholly inside large
        {40, 40, 0, 0, 40, 40, 0, 0, SIM},
        {30, 10, 0, 0, 10, 30, 29, 9, SIM},       // widths and heights differ per image
        {30, 10, 0, 0, 10, 30, 30, 0, NAO},
        {30, 10, 0, 0, 10, 30, 0, 10, NAO},
        {30, 10, 0, 0, 10, 30, -9, -29, SIM},
        {30, 10, 0, 0, 10, 30, -10, 0, NAO},
        {30, 10, 0, 0, 10, 30, 0, -30, NAO},
        {20, 20, 8000, 8000, 20, 20, 800, 800, NAO},  // off-field mark and parked item
        {20, 20, -5000, -5000, 20, 20, -4990, -4985, SIM},
    };
    for (const Caso &c : casos) {
        BITMAP *a = caixa(c.aw, c.ah);
        BITMAP *b = caixa(c.bw, c.bh);
        SCOPED_TRACE(testing::Message() << c.aw << "x" << c.ah << " at (" << c.ax << "," << c.ay << ") vs " << c.bw
                                        << "x" << c.bh << " at (" << c.bx << "," << c.by << ")");
        EXPECT_EQ(colisao(a, c.ax, c.ay, b, c.bx, c.by), c.esperado);
        EXPECT_EQ(colisao(b, c.bx, c.by, a, c.ax, c.ay), c.esperado) << "not symmetric";
        destroy_bitmap(a);
        destroy_bitmap(b);
    }
}

// The hot zone spans cx - 29 .. cx + 30 on both axes, from the portal's centre with the half
// pixel of an odd size dropped (41 wide at 150: centre 170).
TEST(Colisao, ZonaDoPortal) {
    struct Caso {
        int pw, ph;  // portal image
        int sw, sh;  // the image tested against the zone
    };
    const Caso casos[] = {{40, 40, 20, 20}, {41, 41, 20, 20}, {40, 41, 30, 10}, {39, 60, 10, 30}};
    for (const Caso &c : casos) {
        apoio::Tamanhos t;
        t.portal_w = c.pw;
        t.portal_h = c.ph;
        apoio::dados_falsos(t);
        portal = {150, 110};
        const int cx = 150 + c.pw / 2, cy = 110 + c.ph / 2;
        if (c.pw == 41) {
            ASSERT_EQ(cx, 170);
        }
        BITMAP *img = caixa(c.sw, c.sh);
        SCOPED_TRACE(testing::Message() << "portal " << c.pw << "x" << c.ph << ", image " << c.sw << "x" << c.sh);
        // Along x, with y inside the zone; then along y, with x inside.
        EXPECT_EQ(colisao_portal(img, cx - 29 - c.sw, cy), NAO);
        EXPECT_EQ(colisao_portal(img, cx - 29 - c.sw + 1, cy), SIM);
        EXPECT_EQ(colisao_portal(img, cx + 30, cy), SIM);
        EXPECT_EQ(colisao_portal(img, cx + 31, cy), NAO);
        EXPECT_EQ(colisao_portal(img, cx, cy - 29 - c.sh), NAO);
        EXPECT_EQ(colisao_portal(img, cx, cy - 29 - c.sh + 1), SIM);
        EXPECT_EQ(colisao_portal(img, cx, cy + 30), SIM);
        EXPECT_EQ(colisao_portal(img, cx, cy + 31), NAO);
        // Corners: the zone is a square, inclusive at both ends.
        EXPECT_EQ(colisao_portal(img, cx + 30, cy + 30), SIM);
        EXPECT_EQ(colisao_portal(img, cx + 31, cy + 30), NAO);
        EXPECT_EQ(colisao_portal(img, cx - 29 - c.sw + 1, cy - 29 - c.sh + 1), SIM);
        EXPECT_EQ(colisao_portal(img, cx - 29 - c.sw, cy - 29 - c.sh + 1), NAO);
        destroy_bitmap(img);
    }
}

// Wall and off-field positions of the head, with the sound each plays (none, the wall's), for
// a square and for a tall wall tile. Between rows every sound is stopped.
TEST(Suicidio, ParedesEForaDoCampoComSom) {
    ASSERT_TRUE(som_instalado()) << "no digital sound driver";
    struct Caso {
        int muro_w, muro_h, hx, hy, esperado;
        const char *som;
    };
    const Caso casos[] = {
        // 20 x 20 tile: arena x 20 .. 600, y 20 .. 440.
        {20, 20, 600, 440, NAO, ""},
        {20, 20, 20, 20, NAO, ""},
        {20, 20, 300, 240, NAO, ""},
        {20, 20, 601, 240, SIM, "muro"},
        {20, 20, 19, 240, SIM, "muro"},
        {20, 20, 300, 19, SIM, "muro"},
        {20, 20, 300, 441, SIM, "muro"},
        {20, 20, 620, 240, SIM, "muro"},
        {20, 20, 640, 240, SIM, "muro"},
        {20, 20, 0, 240, SIM, "muro"},
        {20, 20, -20, 240, SIM, "muro"},
        {20, 20, 641, 240, NAO, ""},
        {20, 20, -21, 240, NAO, ""},
        {20, 20, 300, -39, SIM, "muro"},
        {20, 20, 300, 480, SIM, "muro"},
        {20, 20, 300, -40, NAO, ""},
        {20, 20, 300, 481, NAO, ""},
        {20, 20, 8000, 8000, NAO, ""},
        {20, 20, 8000, 7980, NAO, ""},   // the transit trail, going up
        {20, 20, 7980, 8000, NAO, ""},   // and going left
        {20, 20, 8000, 8020, NAO, ""},
        // 20 wide, 30 high: arena x 20 .. 600, y 30 .. 420; exemptions below -20 and at -60.
        {20, 30, 300, 30, NAO, ""},
        {20, 30, 300, 420, NAO, ""},
        {20, 30, 300, 29, SIM, "muro"},
        {20, 30, 300, 421, SIM, "muro"},
        {20, 30, 300, -59, SIM, "muro"},
        {20, 30, 300, -60, NAO, ""},
        {20, 30, -20, 240, SIM, "muro"},
        {20, 30, -21, 240, NAO, ""},
        {20, 30, 600, 240, NAO, ""},
        {20, 30, 601, 240, SIM, "muro"},
    };
    for (const Caso &c : casos) {
        apoio::Tamanhos t;
        t.muro_w = c.muro_w;
        t.muro_h = c.muro_h;
        apoio::dados_falsos(t);
        apoio::monta_vimba({{c.hx, c.hy}, {300, 300}, {280, 300}, {260, 300}, {240, 300}});
        SCOPED_TRACE(testing::Message() << "tile " << c.muro_w << "x" << c.muro_h << ", head (" << c.hx << ","
                                        << c.hy << ")");
        EXPECT_EQ(suicidio(), c.esperado);
        EXPECT_EQ(som_tocando(), c.som);
        apoio::para_sons();
    }
}

// Only a node at exactly the head's position bites, the tail included; the bite comes before
// the wall and plays the bite sound alone.
TEST(Suicidio, Mordidas) {
    ASSERT_TRUE(som_instalado()) << "no digital sound driver";
    apoio::dados_falsos();
    struct Caso {
        std::vector<Ponto> vimba;
        int esperado;
        const char *som;
    };
    const Caso casos[] = {
        {{{100, 100}, {120, 100}, {120, 120}, {100, 120}, {100, 100}}, SIM, "mordida"},  // on the tail
        {{{100, 100}, {120, 100}, {100, 100}, {100, 120}, {80, 120}}, SIM, "mordida"},   // mid-body
        {{{100, 100}, {110, 100}, {100, 110}, {90, 90}, {120, 100}}, NAO, ""},           // overlaps only
        {{{100, 100}, {100, 120}, {120, 100}, {140, 100}, {160, 100}}, NAO, ""},         // one coordinate
        {{{0, 240}, {20, 240}, {20, 260}, {0, 260}, {0, 240}}, SIM, "mordida"},          // in the wall
        {{{640, 240}, {620, 240}, {640, 240}, {640, 260}, {620, 260}}, SIM, "mordida"},
    };
    for (const Caso &c : casos) {
        apoio::monta_vimba(c.vimba);
        SCOPED_TRACE(testing::Message() << "head (" << c.vimba[0].first << "," << c.vimba[0].second << ")");
        EXPECT_EQ(suicidio(), c.esperado);
        EXPECT_EQ(som_tocando(), c.som);
        apoio::para_sons();
    }
}

// The head over items 3 and 7 eats item 3 only: it moves to a free grid place, one eating sound
// plays, item 7 stays; the next frame's test eats item 7.
TEST(VerificaColisao, ComeOMenorIndiceUmaVez) {
    ASSERT_TRUE(som_instalado()) << "no digital sound driver";
    apoio::dados_falsos();
    vimba::semeia(7);
    apoio::monta_vimba({{300, 200}, {280, 200}, {260, 200}, {240, 200}, {220, 200}});
    portal = {469, 309};
    for (int i = 0; i < NUM_COMIDAS; i++) comida[i] = {40 + 40 * i, 400};
    comida[3] = {300, 200};
    comida[7] = {310, 190};
    const coordenada antes[NUM_COMIDAS] = {comida[0], comida[1], comida[2], comida[3], comida[4],
                                           comida[5], comida[6], comida[7], comida[8], comida[9]};

    EXPECT_EQ(verifica_colisao(), SIM);
    EXPECT_EQ(som_tocando(), "comer");
    for (int i = 0; i < NUM_COMIDAS; i++) {
        if (i == 3) continue;
        EXPECT_EQ(comida[i].x, antes[i].x) << "item " << i;
        EXPECT_EQ(comida[i].y, antes[i].y) << "item " << i;
    }
    EXPECT_FALSE(comida[3].x == 300 && comida[3].y == 200);
    EXPECT_EQ(comida[3].x % GRADE, 0);
    EXPECT_EQ(comida[3].y % GRADE, 0);
    EXPECT_EQ(colisao(imagem(BMP_SEGMENTO), 300, 200, imagem(BMP_COMIDA), comida[3].x, comida[3].y), NAO);
    apoio::para_sons();

    EXPECT_EQ(verifica_colisao(), SIM);  // item 7 is still under the head
    EXPECT_EQ(comida[7].x % GRADE + comida[7].y % GRADE, 0);
    EXPECT_EQ(verifica_colisao(), NAO);
    EXPECT_EQ(som_tocando(), "comer");
    apoio::para_sons();
}

// Touching an item's edge eats nothing; parked items are out of reach of every place the head
// can take, and a head in transit eats nothing.
TEST(VerificaColisao, BordaEstacionadaEEmTransito) {
    ASSERT_TRUE(som_instalado()) << "no digital sound driver";
    apoio::dados_falsos();
    portal = {469, 309};
    for (coordenada &c : comida) c = {ESTACIONADA, ESTACIONADA};
    comida[0] = {320, 200};
    comida[1] = {300, 220};
    comida[2] = {280, 180};
    apoio::monta_vimba({{300, 200}, {280, 200}, {260, 200}, {240, 200}, {220, 200}});
    EXPECT_EQ(verifica_colisao(), NAO);
    EXPECT_EQ(som_tocando(), "");

    for (coordenada &c : comida) c = {ESTACIONADA, ESTACIONADA};
    // Every cell from the walls inward (a head beyond them has crashed) and the transit trail.
    std::vector<Ponto> cabecas;
    for (int x = -20; x <= 640; x += 20)
        for (int y = -20; y <= 480; y += 20) cabecas.emplace_back(x, y);
    for (int k = 0; k < 40; k++) {
        cabecas.emplace_back(8000 + 20 * k, 8000);
        cabecas.emplace_back(8000 - 20 * k, 8000);
        cabecas.emplace_back(8000, 8000 + 20 * k);
        cabecas.emplace_back(8000, 8000 - 20 * k);
    }
    int comidos = 0;
    for (const Ponto &p : cabecas) {
        apoio::monta_vimba({p, {300, 300}});
        if (verifica_colisao() == SIM) comidos++;
    }
    EXPECT_EQ(comidos, 0);
    for (const coordenada &c : comida) EXPECT_TRUE(c.x == ESTACIONADA && c.y == ESTACIONADA);

    // Food all over the field: a head on the trail meets none of it.
    for (int i = 0; i < NUM_COMIDAS; i++) comida[i] = {20 + 60 * i, 40 + 40 * i};
    apoio::monta_vimba({{8000, 8000}, {8000, 8000}});
    EXPECT_EQ(verifica_colisao(), NAO);
    apoio::monta_vimba({{8000, 7800}, {8000, 7820}});
    EXPECT_EQ(verifica_colisao(), NAO);
    EXPECT_EQ(som_tocando(), "");
}
