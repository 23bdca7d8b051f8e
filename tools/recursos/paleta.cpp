// The asset generator's palette: the game's 256 colours, and canvases reduced to them.
#include "recursos.h"

#include <algorithm>
#include <cmath>

namespace recursos {

PALETTE paleta;

namespace {

// Fills palette entries [ini, ini+n) with a ramp through the given stops.
void rampa(int ini, int n, const std::vector<Cor> &paradas) {
  for (int i = 0; i < n; ++i) {
    double t = n == 1 ? 0 : static_cast<double>(i) / (n - 1) * (paradas.size() - 1);
    size_t k = std::min(static_cast<size_t>(t), paradas.size() - 2);
    Cor c = mistura(paradas[k], paradas[k + 1], t - k);
    paleta[ini + i].r = static_cast<unsigned char>(std::lround(limita(c.r) * 63));
    paleta[ini + i].g = static_cast<unsigned char>(std::lround(limita(c.g) * 63));
    paleta[ini + i].b = static_cast<unsigned char>(std::lround(limita(c.b) * 63));
    paleta[ini + i].filler = 0;
  }
}

// Sets one palette entry from 6-bit components.
void fixa(int i, int r, int g, int b) {
  paleta[i].r = static_cast<unsigned char>(r);
  paleta[i].g = static_cast<unsigned char>(g);
  paleta[i].b = static_cast<unsigned char>(b);
  paleta[i].filler = 0;
}

// Palette entry i as a colour in [0, 1].
Cor cor_de(int i) { return {paleta[i].r / 63.0, paleta[i].g / 63.0, paleta[i].b / 63.0}; }

// Index of the palette entry nearest to c among the allowed ones.
int mais_proxima(Cor c, const std::vector<int> &permitidas) {
  int melhor = permitidas.front();
  double menor = 1e9;
  for (int i : permitidas) {
    Cor p = cor_de(i);
    double dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
    double d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < menor) {
      menor = d;
      melhor = i;
    }
  }
  return melhor;
}

}  // namespace

// Builds the game's 256 colours: black, fixed text and star colours, and ramps for the art.
void monta_paleta() {
  fixa(0, 0, 0, 0);
  rampa(1, 24, {{0.016, 0.016, 0.03}, {0.04, 0.04, 0.10}, {0.08, 0.07, 0.20}, {0.16, 0.14, 0.34}, {0.30, 0.28, 0.52}});
  fixa(TEXTO1, 63, 60, 10);   // yellow
  rampa(26, 9, {{0.10, 0.11, 0.14}, {0.35, 0.37, 0.42}, {0.62, 0.65, 0.70}, {0.93, 0.95, 0.98}});
  fixa(TEXTO2, 14, 60, 63);   // cyan
  rampa(36, 9, {{0.05, 0.08, 0.16}, {0.16, 0.24, 0.42}, {0.38, 0.52, 0.78}, {0.72, 0.84, 1.0}});
  fixa(TEXTO3, 30, 63, 22);   // green
  rampa(46, 9, {{0.15, 0.05, 0.03}, {0.45, 0.18, 0.08}, {0.85, 0.45, 0.20}});
  fixa(TEXTO4, 63, 34, 54);   // pink
  rampa(56, 32, {{0.03, 0.01, 0.04}, {0.16, 0.04, 0.18}, {0.40, 0.10, 0.40}, {0.75, 0.30, 0.70}, {1.0, 0.78, 0.95}});
  rampa(88, 32, {{0.01, 0.03, 0.05}, {0.04, 0.15, 0.21}, {0.10, 0.40, 0.50}, {0.35, 0.80, 0.85}, {0.85, 1.0, 1.0}});
  rampa(120, 32, {{0.10, 0.05, 0.0}, {0.42, 0.20, 0.02}, {0.82, 0.50, 0.05}, {1.0, 0.82, 0.20}, {1.0, 1.0, 0.80}});
  rampa(152, 32, {{0.0, 0.08, 0.03}, {0.02, 0.28, 0.10}, {0.10, 0.62, 0.22}, {0.45, 0.95, 0.45}, {0.90, 1.0, 0.90}});
  rampa(184, 32, {{0.06, 0.02, 0.02}, {0.25, 0.08, 0.04}, {0.55, 0.22, 0.08}, {0.82, 0.50, 0.25}, {0.98, 0.85, 0.60}});
  rampa(216, 24, {{0.05, 0.02, 0.10}, {0.22, 0.08, 0.45}, {0.50, 0.30, 0.90}, {0.80, 0.70, 1.0}, {1.0, 1.0, 1.0}});
  rampa(240, 15, {{0.05, 0.05, 0.06}, {0.50, 0.50, 0.55}, {0.86, 0.87, 0.90}});
  fixa(ESTRELA, 63, 63, 63);
}

// Every index but 0 and the fixed text colours (and, if asked, the star white).
std::vector<int> indices_arte(bool sem_branco) {
  std::vector<int> v;
  for (int i = 1; i < 256; ++i) {
    if (i == TEXTO1 || i == TEXTO2 || i == TEXTO3 || i == TEXTO4) continue;
    if (sem_branco && i == ESTRELA) continue;
    v.push_back(i);
  }
  return v;
}

// The indices of the given inclusive ranges, for art kept to a few ramps.
std::vector<int> faixas(std::initializer_list<std::pair<int, int>> lista) {
  std::vector<int> v;
  for (const auto &f : lista)
    for (int i = f.first; i <= f.second; ++i) v.push_back(i);
  return v;
}

// Reduces a canvas to an 8-bit Allegro image on the palette, with a light ordered dither.
BITMAP *reduz(const Tela &t, const std::vector<int> &permitidas, double dither) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  BITMAP *b = create_bitmap_ex(8, t.w, t.h);
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x) {
      int i = y * t.w + x;
      if (t.alfa[i] < 0.5) {
        b->line[y][x] = 0;
        continue;
      }
      double d = (bayer[y & 3][x & 3] / 16.0 - 0.47) * dither;
      Cor c = t.cor[i] + Cor{d, d, d};
      b->line[y][x] = static_cast<unsigned char>(mais_proxima(c, permitidas));
    }
  return b;
}

}  // namespace recursos
