// Tests of where food and portal are placed: their grids, free places, parking, the draws taken
// from the game's generator, and the bound of the portal search.
#include "apoio.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

using apoio::Ponto;
using namespace vimba;

namespace {

// Plain rectangle overlap, written out here so the checks do not lean on colisao.
bool sobrepoe(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

int w_de(int obj) { return imagem(obj)->w; }
int h_de(int obj) { return imagem(obj)->h; }

// The first n draws of the game's generator after semeia(semente); the generator is left seeded the same.
std::vector<int> sorteios(unsigned semente, int n) {
    vimba::semeia(semente);
    std::vector<int> v(n);
    for (int &r : v) r = vimba::sorteia();
    vimba::semeia(semente);
    return v;
}

// True when the next two draws of the generator are draws k and k + 1 of the replay: the rule under
// test took exactly k draws.
bool tomou(const std::vector<int> &seq, size_t k) {
    int a = vimba::sorteia();
    int b = vimba::sorteia();
    return k + 1 < seq.size() && a == seq[k] && b == seq[k + 1];
}

// A food place free of the snake, the other items and the portal image.
bool comida_livre(int i, int x, int y) {
    const int cw = w_de(BMP_COMIDA), ch = h_de(BMP_COMIDA);
    for (const Ponto &s : apoio::posicoes())
        if (sobrepoe(x, y, cw, ch, s.first, s.second, w_de(BMP_SEGMENTO), h_de(BMP_SEGMENTO))) return false;
    for (int j = 0; j < NUM_COMIDAS; j++)
        if (j != i && sobrepoe(x, y, cw, ch, comida[j].x, comida[j].y, cw, ch)) return false;
    return !sobrepoe(x, y, cw, ch, portal.x, portal.y, w_de(BMP_PORTAL), h_de(BMP_PORTAL));
}

// A portal place free of the snake and of every item.
bool portal_livre(int x, int y) {
    const int pw = w_de(BMP_PORTAL), ph = h_de(BMP_PORTAL);
    for (const Ponto &s : apoio::posicoes())
        if (sobrepoe(x, y, pw, ph, s.first, s.second, w_de(BMP_SEGMENTO), h_de(BMP_SEGMENTO))) return false;
    for (const coordenada &c : comida)
        if (sobrepoe(x, y, pw, ph, c.x, c.y, w_de(BMP_COMIDA), h_de(BMP_COMIDA))) return false;
    return true;
}

// Food candidate k of a replay, and whether it lies on the grid.
Ponto candidata_comida(const std::vector<int> &seq, size_t k) {
    const int w = w_de(BMP_MURO), h = h_de(BMP_MURO);
    return {seq[2 * k] % (640 - 2 * w) + w, seq[2 * k + 1] % (480 - 3 * h) + 2 * h};
}
bool na_grade(const Ponto &p) { return p.first % 20 == 0 && p.second % 20 == 0; }

// Portal candidate k of a replay, and whether its centre less 9 lies on the grid.
Ponto candidata_portal(const std::vector<int> &seq, size_t k) {
    return {seq[2 * k] % 340 + 150, seq[2 * k + 1] % 180 + 150};
}
bool portal_na_grade(const Ponto &p) {
    return ((2 * p.first + w_de(BMP_PORTAL)) / 2 - 9) % 20 == 0 && ((2 * p.second + h_de(BMP_PORTAL)) / 2 - 9) % 20 == 0;
}

// The grid places of the portal for the current image: every x and y that passes the grid rule.
std::vector<Ponto> lugares_do_portal() {
    std::vector<Ponto> v;
    for (int x = 150; x < 490; x++)
        for (int y = 150; y < 330; y++)
            if (portal_na_grade({x, y})) v.emplace_back(x, y);
    return v;
}

void tudo_fora() {
    for (coordenada &c : comida) c = {MARCA_FORA, MARCA_FORA};
    portal = {MARCA_FORA, MARCA_FORA};
}

}  // namespace

// Every food place the search can reach, for three wall tiles: with a 20 x 20 tile exactly the
// 630 places x = 20 .. 600, y = 40 .. 440 (never the row y = 20).
TEST(GeraComida, LugaresDaGrade) {
    struct Caso {
        int muro_w, muro_h, x0, x1, y0, y1;
    };
    const Caso casos[] = {{20, 20, 20, 600, 40, 440}, {40, 20, 40, 580, 40, 440}, {20, 40, 20, 600, 80, 420}};
    for (const Caso &c : casos) {
        apoio::Tamanhos t;
        t.muro_w = c.muro_w;
        t.muro_h = c.muro_h;
        apoio::dados_falsos(t);
        tudo_fora();
        apoio::monta_vimba({{0, 12 * c.muro_h}});
        std::set<Ponto> esperados, vistos;
        for (int x = c.x0; x <= c.x1; x += 20)
            for (int y = c.y0; y <= c.y1; y += 20) esperados.insert({x, y});
        vimba::semeia(11);
        for (int n = 0; n < 12000; n++) {
            gera_comida(4);
            vistos.insert({comida[4].x, comida[4].y});
        }
        SCOPED_TRACE(testing::Message() << "wall tile " << c.muro_w << "x" << c.muro_h);
        if (c.muro_w == 20 && c.muro_h == 20) {
            EXPECT_EQ(esperados.size(), 630u);
        }
        EXPECT_EQ(vistos, esperados);
    }
}

// A re-placed item never overlaps the snake, another item or the portal image, for the shipped
// sizes and for food wider than the grid, odd segments and an odd portal.
TEST(GeraComida, LugarLivre) {
    apoio::Tamanhos padrao, outros;
    outros.segmento_w = 30;
    outros.segmento_h = 10;
    outros.comida_w = 30;
    outros.comida_h = 30;
    outros.portal_w = 45;
    outros.portal_h = 35;
    for (const apoio::Tamanhos &t : {padrao, outros}) {
        apoio::dados_falsos(t);
        // A snake along rows 200 and 220, the eater's head at (300, 200).
        std::vector<Ponto> nos;
        for (int x = 300; x >= 20; x -= 20) nos.emplace_back(x, 200);
        for (int x = 20; x <= 600; x += 20) nos.emplace_back(x, 220);
        apoio::monta_vimba(nos);
        portal = {249, 289};
        int estacionadas = 0;
        for (unsigned semente = 1; semente <= 300; semente++) {
            vimba::semeia(semente);
            for (int j = 0; j < NUM_COMIDAS; j++) comida[j] = {40 + 60 * j, 100 + 20 * (j % 3)};
            const int i = static_cast<int>(semente % NUM_COMIDAS);
            comida[i] = {300, 200};
            gera_comida(i);
            if (comida[i].x == ESTACIONADA && comida[i].y == ESTACIONADA) {
                estacionadas++;
                continue;
            }
            SCOPED_TRACE(testing::Message() << "seed " << semente << ", item " << i << " at (" << comida[i].x << ","
                                            << comida[i].y << ")");
            EXPECT_TRUE(na_grade({comida[i].x, comida[i].y}));
            EXPECT_TRUE(comida_livre(i, comida[i].x, comida[i].y));
        }
        EXPECT_EQ(estacionadas, 0);
    }
}

// Each candidate takes two draws, x first, then y; off-grid candidates are passed over, the first
// free grid candidate is taken, and nothing more is drawn. Items not yet placed reject nothing.
TEST(GeraComida, SorteiosReproduzidos) {
    apoio::dados_falsos();
    std::vector<Ponto> nos;
    for (int x = 20; x <= 600; x += 20)
        for (int y = 40; y <= 240; y += 20) nos.emplace_back(x, y);  // half the field taken
    apoio::monta_vimba(nos);
    portal = {349, 329};
    int rejeitadas = 0;
    for (unsigned semente = 1; semente <= 40; semente++) {
        for (int j = 0; j < NUM_COMIDAS; j++) comida[j] = {MARCA_FORA, MARCA_FORA};
        comida[1] = {40, 400};
        comida[2] = {300, 300};
        const std::vector<int> seq = sorteios(semente, 200000);
        size_t k = 0;
        for (;; k++) {
            Ponto p = candidata_comida(seq, k);
            if (!na_grade(p)) continue;
            if (comida_livre(0, p.first, p.second)) break;
            rejeitadas++;
        }
        const Ponto esperado = candidata_comida(seq, k);
        gera_comida(0);
        EXPECT_EQ(Ponto(comida[0].x, comida[0].y), esperado) << "seed " << semente;
        EXPECT_TRUE(tomou(seq, 2 * (k + 1))) << "seed " << semente << ": not two draws per candidate";
    }
    EXPECT_GT(rejeitadas, 20);  // the replays did exercise rejection
}

// The search judges 101 grid candidates on their merits: a free 101st is taken; when the first
// 101 are taken the 102nd parks the item at (800, 800) even though it is free; and with every
// grid place taken the item parks on the 102nd grid candidate.
TEST(GeraComida, EstacionaNoCentesimoSegundo) {
    apoio::dados_falsos();
    tudo_fora();
    portal = {MARCA_FORA, MARCA_FORA};
    int casos = 0;
    for (unsigned semente = 1; casos < 3 && semente < 200; semente++) {
        const std::vector<int> seq = sorteios(semente, 200000);
        std::vector<Ponto> grade;   // grid candidates in order
        std::vector<size_t> indice; // their candidate numbers
        for (size_t k = 0; grade.size() < 102; k++) {
            Ponto p = candidata_comida(seq, k);
            if (na_grade(p)) {
                grade.push_back(p);
                indice.push_back(k);
            }
        }
        // Wanted: the 101st and 102nd differ from every earlier grid candidate.
        auto repete = [&](size_t n) { return std::count(grade.begin(), grade.begin() + n, grade[n]) > 0; };
        if (repete(100) || repete(101)) continue;
        casos++;
        SCOPED_TRACE(testing::Message() << "seed " << semente);

        // 100 taken: the 101st is taken up.
        apoio::monta_vimba(std::vector<Ponto>(grade.begin(), grade.begin() + 100));
        vimba::semeia(semente);
        gera_comida(0);
        EXPECT_EQ(Ponto(comida[0].x, comida[0].y), grade[100]);
        EXPECT_TRUE(tomou(seq, 2 * (indice[100] + 1)));

        // 101 taken: parked on the 102nd, which was free.
        apoio::monta_vimba(std::vector<Ponto>(grade.begin(), grade.begin() + 101));
        vimba::semeia(semente);
        gera_comida(0);
        EXPECT_EQ(Ponto(comida[0].x, comida[0].y), Ponto(ESTACIONADA, ESTACIONADA));
        EXPECT_TRUE(tomou(seq, 2 * (indice[101] + 1)));

        // Every grid place taken: parked on the 102nd as well.
        std::vector<Ponto> cheio;
        for (int x = 20; x <= 600; x += 20)
            for (int y = 40; y <= 440; y += 20) cheio.emplace_back(x, y);
        apoio::monta_vimba(cheio);
        vimba::semeia(semente);
        gera_comida(0);
        EXPECT_EQ(Ponto(comida[0].x, comida[0].y), Ponto(ESTACIONADA, ESTACIONADA));
        EXPECT_TRUE(tomou(seq, 2 * (indice[101] + 1)));
    }
    EXPECT_EQ(casos, 3);
}

// The portal lands only on its grid: all 153 places and nothing else, for even and odd sizes
// (40 x 40: x 169 .. 489, y 169 .. 329; 39 wide: x 150 .. 470).
TEST(GeraPortal, LugaresDaGrade) {
    struct Caso {
        int pw, ph, x0, y0;
    };
    const Caso casos[] = {{40, 40, 169, 169}, {39, 39, 150, 150}, {41, 40, 169, 169}, {40, 39, 169, 150}};
    for (const Caso &c : casos) {
        apoio::Tamanhos t;
        t.portal_w = c.pw;
        t.portal_h = c.ph;
        apoio::dados_falsos(t);
        tudo_fora();
        apoio::monta_vimba({{0, 240}});
        std::set<Ponto> esperados, vistos;
        for (int x = c.x0; x <= 489; x += 20)
            for (int y = c.y0; y <= 329; y += 20) esperados.insert({x, y});
        vimba::semeia(5);
        for (int n = 0; n < 8000; n++) {
            gera_portal();
            vistos.insert({portal.x, portal.y});
        }
        SCOPED_TRACE(testing::Message() << "portal " << c.pw << "x" << c.ph);
        EXPECT_EQ(esperados.size(), 153u);
        EXPECT_EQ(vistos, esperados);
        // The exit cell, the centre less 9, is on the grid.
        EXPECT_EQ((portal.x + c.pw / 2 - 9) % 20, 0);
        EXPECT_EQ((portal.y + c.ph / 2 - 9) % 20, 0);
    }
}

// Two draws per candidate, x then y; the first free grid candidate is taken, never over food or
// the snake, and with normal images nothing more is drawn.
TEST(GeraPortal, SorteiosReproduzidosENuncaSobreComida) {
    apoio::dados_falsos();
    const Ponto itens[NUM_COMIDAS] = {{180, 180}, {240, 200}, {300, 160}, {400, 180}, {460, 240},
                                      {200, 300}, {280, 260}, {360, 300}, {440, 320}, {320, 220}};
    int rejeitadas = 0;
    for (unsigned semente = 1; semente <= 200; semente++) {
        for (int i = 0; i < NUM_COMIDAS; i++) comida[i] = {itens[i].first, itens[i].second};
        apoio::monta_vimba({{200, 340}, {220, 340}, {240, 340}, {260, 340}});
        const std::vector<int> seq = sorteios(semente, 400000);
        size_t k = 0;
        for (;; k++) {
            Ponto p = candidata_portal(seq, k);
            if (!portal_na_grade(p)) continue;
            if (portal_livre(p.first, p.second)) break;
            rejeitadas++;
        }
        gera_portal();
        SCOPED_TRACE(testing::Message() << "seed " << semente);
        EXPECT_EQ(Ponto(portal.x, portal.y), candidata_portal(seq, k));
        EXPECT_TRUE(tomou(seq, 2 * (k + 1)));
        EXPECT_TRUE(portal_livre(portal.x, portal.y));
    }
    EXPECT_GT(rejeitadas, 100);
}

// The search is bounded: with one free grid place it lands there, both when the random draws find
// it and when they run out; with oversized images and no free place it still ends.
TEST(GeraPortal, BuscaLimitada) {
#ifndef _WIN32
    alarm(300);  // a search that never ends kills the test instead of hanging it (on Windows, the run's time limit)
#endif

    // 40 x 40 image; snake nodes block every grid place but (249, 209).
    apoio::dados_falsos();
    for (coordenada &c : comida) c = {MARCA_FORA, MARCA_FORA};
    std::vector<Ponto> nos;
    for (int x = 140; x <= 540; x += 20)
        for (int y = 140; y <= 380; y += 20)
            if (!sobrepoe(x, y, 20, 20, 249, 209, 40, 40)) nos.emplace_back(x, y);
    apoio::monta_vimba(nos);
    std::vector<Ponto> livres;
    for (const Ponto &p : lugares_do_portal())
        if (portal_livre(p.first, p.second)) livres.push_back(p);
    ASSERT_EQ(livres, std::vector<Ponto>{Ponto(249, 209)});

    int pelo_sorteio = 0, pela_varredura = 0;
    for (unsigned semente = 1; semente <= 40; semente++) {
        const std::vector<int> seq = sorteios(semente, 2 * LIMITE_PORTAL + 10);
        size_t achou = 0;
        bool achado = false;
        for (size_t k = 0; k < static_cast<size_t>(LIMITE_PORTAL) && !achado; k++) {
            if (candidata_portal(seq, k) == Ponto(249, 209)) {
                achou = k;
                achado = true;
            }
        }
        gera_portal();
        SCOPED_TRACE(testing::Message() << "seed " << semente);
        EXPECT_EQ(Ponto(portal.x, portal.y), Ponto(249, 209));
        if (achado) {
            pelo_sorteio++;
            EXPECT_TRUE(tomou(seq, 2 * (achou + 1)));
        } else {
            pela_varredura++;
        }
    }
    EXPECT_GT(pelo_sorteio, 0);
    EXPECT_GT(pela_varredura, 0);

    // 301 x 199: grid x 159 .. 479, y 150 .. 310; two items leave only (479, 310) free.
    apoio::Tamanhos t;
    t.portal_w = 301;
    t.portal_h = 199;
    apoio::dados_falsos(t);
    apoio::monta_vimba({{0, 240}});
    for (coordenada &c : comida) c = {MARCA_FORA, MARCA_FORA};
    comida[0] = {440, 330};
    comida[1] = {600, 290};
    livres.clear();
    for (const Ponto &p : lugares_do_portal())
        if (portal_livre(p.first, p.second)) livres.push_back(p);
    ASSERT_EQ(livres, std::vector<Ponto>{Ponto(479, 310)});
    for (unsigned semente = 1; semente <= 10; semente++) {
        vimba::semeia(semente);
        gera_portal();
        EXPECT_EQ(Ponto(portal.x, portal.y), Ponto(479, 310)) << "seed " << semente;
    }

    // No free place at all: the search ends, the portal somewhere in its range.
    comida[2] = {600, 400};
    for (const Ponto &p : lugares_do_portal()) ASSERT_FALSE(portal_livre(p.first, p.second));
    vimba::semeia(3);
    gera_portal();
    EXPECT_TRUE(portal.x >= 150 && portal.x < 490 && portal.y >= 150 && portal.y < 330);
#ifndef _WIN32
    alarm(0);
#endif
}
