// Writes the sources of vimba.dat (palette, images, sounds, music) and the application icons.
//
// Usage: gerar_recursos FONTES_DIR SRC_DIR [MOCKUP.pcx]
// Everything comes from a fixed-seed generator, so two runs write the same bytes.

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int TAMANHO_ICONE_GRANDE = 128;  // side of the larger desktop icon

// ---------------------------------------------------------------------------
// Random numbers and noise

// xorshift64* with a fixed seed: the only source of randomness here.
struct Sorteio {
  uint64_t s;
  explicit Sorteio(uint64_t semente) : s(semente ? semente : 0x9E3779B97F4A7C15ull) {}
  // Next raw 32-bit value.
  uint32_t prox() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<uint32_t>((s * 0x2545F4914F6CDD1Dull) >> 32);
  }
  // Uniform value in [0, 1).
  double u() { return prox() / 4294967296.0; }
  // Uniform value in [a, b).
  double entre(double a, double b) { return a + (b - a) * u(); }
};

// Integer hash to [0, 1): the lattice values of the value noise.
double hash2(int x, int y, uint32_t semente) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + semente * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / 16777216.0;
}

// Smooth value noise in [0, 1); used by the nebulae and textures.
double ruido(double x, double y, uint32_t semente) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  double fx = x - xi, fy = y - yi;
  double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  double a = hash2(xi, yi, semente), b = hash2(xi + 1, yi, semente);
  double c = hash2(xi, yi + 1, semente), d = hash2(xi + 1, yi + 1, semente);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Fractal sum of value noise, normalised to [0, 1).
double fbm(double x, double y, int oitavas, uint32_t semente) {
  double soma = 0, amp = 1, total = 0;
  for (int i = 0; i < oitavas; ++i) {
    soma += amp * ruido(x, y, semente + 101u * i);
    total += amp;
    amp *= 0.5;
    x *= 2.03;
    y *= 2.03;
  }
  return soma / total;
}

double limita(double v, double a = 0, double b = 1) { return v < a ? a : (v > b ? b : v); }
double suave(double a, double b, double v) {
  double t = limita((v - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------------------
// Colours and the palette

struct Cor {
  double r, g, b;
};
Cor operator+(Cor a, Cor b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Cor operator*(Cor a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Cor mistura(Cor a, Cor b, double t) { return a * (1 - t) + b * t; }

PALETTE paleta;  // 6-bit components, as Allegro keeps them

// The fixed colours the game names: text colours and the stars.
constexpr int TEXTO1 = 25, TEXTO2 = 35, TEXTO3 = 45, TEXTO4 = 55, ESTRELA = 255;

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

// ---------------------------------------------------------------------------
// True-colour canvases, reduced to the palette

struct Tela {
  int w, h;
  std::vector<Cor> cor;
  std::vector<double> alfa;  // below 0.5: transparent (index 0)
  Tela(int w_, int h_) : w(w_), h(h_), cor(w_ * h_, Cor{0, 0, 0}), alfa(w_ * h_, 1.0) {}
  Cor &em(int x, int y) { return cor[y * w + x]; }
  double &a(int x, int y) { return alfa[y * w + x]; }
};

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

// ---------------------------------------------------------------------------
// The pictures

// Background: a dark nebula with two distant galaxies and a ringless rust planet.
Tela pinta_fundo() {
  const int W = 320, H = 240;
  Tela t(W, H);
  Sorteio s(0x5EED0001);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double u = x / double(W), v = y / double(H);
      Cor c = mistura(Cor{0.035, 0.03, 0.09}, Cor{0.015, 0.015, 0.04}, limita(0.6 * u + 0.5 * v));
      // Magenta cloud along a diagonal band, teal wisps crossing it.
      double banda1 = std::exp(-std::pow(v - 0.95 + 0.75 * u, 2) / 0.045);
      double n1 = fbm(x / 55.0, y / 55.0, 5, 11);
      double m1 = suave(0.38, 0.75, n1) * banda1;
      double banda2 = std::exp(-std::pow(v - 0.20 - 0.35 * u, 2) / 0.03);
      double n2 = fbm(x / 40.0 + 7.3, y / 40.0 + 2.1, 5, 23);
      double m2 = suave(0.42, 0.78, n2) * banda2;
      double poeira = suave(0.45, 0.70, fbm(x / 25.0 + 3.0, y / 25.0, 4, 37));
      c = c + Cor{0.36, 0.08, 0.38} * (m1 * (1 - 0.7 * poeira));
      c = c + Cor{0.06, 0.26, 0.32} * (m2 * (1 - 0.6 * poeira));
      // A faint glow where the magenta cloud is densest.
      c = c + Cor{0.10, 0.03, 0.12} * std::pow(m1, 3);
      t.em(x, y) = c;
    }
  // Distant galaxies: a bright core and two spiral arms, pale blue.
  struct Galaxia {
    double cx, cy, raio, incl, giro, brilho;
  };
  const Galaxia gal[] = {{62, 168, 15, 0.42, 0.6, 0.55}, {268, 42, 10, 0.55, 2.1, 0.45}, {150, 215, 6, 0.7, 1.0, 0.35}};
  for (const auto &g : gal)
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        double dx = x - g.cx, dy = y - g.cy;
        double rx = dx * std::cos(g.giro) + dy * std::sin(g.giro);
        double ry = (-dx * std::sin(g.giro) + dy * std::cos(g.giro)) / g.incl;
        double r = std::sqrt(rx * rx + ry * ry) / g.raio;
        if (r > 1.6) continue;
        double th = std::atan2(ry, rx);
        double braco = std::pow(0.5 + 0.5 * std::cos(2 * th - 5.0 * std::log(r + 0.08)), 2);
        double i = std::exp(-r * r * 9) * 1.0 + braco * std::exp(-r * r * 2.2) * 0.45;
        t.em(x, y) = t.em(x, y) + Cor{0.62, 0.66, 0.85} * (i * g.brilho);
      }
  // The planet, lit from the upper left, with bands and a thin atmosphere.
  const double pcx = 252, pcy = 182, pr = 44;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double dx = (x + 0.5 - pcx) / pr, dy = (y + 0.5 - pcy) / pr;
      double d2 = dx * dx + dy * dy, d = std::sqrt(d2);
      double lx = -0.62, ly = -0.48, lz = 0.62;
      if (d2 <= 1) {
        double nz = std::sqrt(1 - d2);
        double luz = limita(dx * lx + dy * ly + nz * lz);
        double lat = dy + 0.12 * dx + 0.06 * fbm(x / 9.0, y / 3.0, 3, 51);
        double faixa = 0.5 + 0.5 * std::sin(lat * 17 + 2.0 * fbm(x / 14.0, y / 6.0, 3, 53));
        Cor base = mistura(Cor{0.50, 0.20, 0.08}, Cor{0.86, 0.58, 0.30}, faixa);
        base = mistura(base, Cor{0.35, 0.12, 0.06}, suave(0.6, 0.9, fbm(x / 6.0, y / 6.0, 2, 57)) * 0.4);
        Cor c = base * (0.04 + 0.58 * std::pow(luz, 1.1));
        c = c + Cor{0.25, 0.12, 0.06} * std::pow(1 - nz, 3) * limita(0.3 + luz);  // rim light
        t.em(x, y) = c;
      } else if (d < 1.12) {
        double luz = limita((dx * lx + dy * ly) / d * 0.9 + 0.25);
        double k = std::exp(-(d - 1) * 28) * luz;
        t.em(x, y) = t.em(x, y) + Cor{0.55, 0.32, 0.20} * (0.45 * k);
      }
    }
  // Faint far stars: dim, so that the game's white stars stay the brightest points.
  for (int i = 0; i < 170; ++i) {
    int x = static_cast<int>(s.u() * W), y = static_cast<int>(s.u() * H);
    double b = 0.12 + 0.32 * std::pow(s.u(), 2.0);
    double tinta = s.u();
    Cor c = tinta < 0.3 ? Cor{1.0, 0.85, 0.7} : (tinta < 0.6 ? Cor{0.75, 0.85, 1.0} : Cor{0.9, 0.9, 0.95});
    double dx = x + 0.5 - pcx, dy = y + 0.5 - pcy;
    if (dx * dx + dy * dy < (pr + 3) * (pr + 3)) continue;
    t.em(x, y) = t.em(x, y) + c * b;
  }
  return t;
}

// Wall tile: a bevelled steel block with four rivets.
Tela pinta_muro() {
  const int N = 20;
  Tela t(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      double n = fbm(x / 3.0, y / 3.0, 2, 71) - 0.5;
      double g = 1.0 - 0.25 * (y / 19.0);
      Cor c = Cor{0.30, 0.40, 0.60} * g + Cor{0.02, 0.03, 0.04} * n;
      int topo = y, esq = x, dir = N - 1 - x, base = N - 1 - y;
      int m = std::min(std::min(topo, esq), std::min(dir, base));
      if (m < 3) {
        double k = 1.0 - m * 0.22;
        if (m == topo && topo <= esq && topo < dir)
          c = Cor{0.70, 0.82, 1.0} * k + c * (1 - k);
        else if (m == esq && esq < base)
          c = Cor{0.52, 0.64, 0.88} * k + c * (1 - k);
        else if (m == base)
          c = Cor{0.05, 0.07, 0.15} * k + c * (1 - k);
        else
          c = Cor{0.10, 0.14, 0.26} * k + c * (1 - k);
      }
      // An inner groove one pixel inside the bevel.
      if (m == 3) c = c * 0.8;
      t.em(x, y) = c;
    }
  const int rebites[4][2] = {{5, 5}, {14, 5}, {5, 14}, {14, 14}};
  for (const auto &r : rebites) {
    t.em(r[0], r[1]) = Cor{0.80, 0.88, 1.0};
    t.em(r[0] + 1, r[1]) = Cor{0.45, 0.55, 0.75};
    t.em(r[0], r[1] + 1) = Cor{0.45, 0.55, 0.75};
    t.em(r[0] + 1, r[1] + 1) = Cor{0.08, 0.10, 0.18};
  }
  return t;
}

// Snake segment: a glowing gold orb with a dark band and a bright spot to show its spin.
Tela pinta_segmento() {
  const int N = 20;
  Tela t(N, N);
  const double cx = 9.5, cy = 9.5, R = 8.3;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
      if (d <= R) {
        double nx = dx / R, ny = dy / R, nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        double luz = limita(-0.55 * nx - 0.55 * ny + 0.63 * nz);
        double brilho = std::pow(limita(-0.4 * nx - 0.4 * ny + 0.82 * nz), 24);
        Cor c = Cor{1.0, 0.70, 0.12} * (0.42 + 0.62 * luz) + Cor{1, 1, 0.85} * (0.9 * brilho);
        // Inner glow toward the centre.
        c = c + Cor{0.25, 0.18, 0.0} * std::exp(-d * d / 12);
        // Dark band across the orb, along x.
        if (std::fabs(dy) < 1.4 && d < R - 0.5) c = mistura(c, Cor{0.40, 0.14, 0.02}, 0.75);
        // Bright marker on one end of the band.
        double mx = x - (cx + 5.0), my = y - cy;
        if (mx * mx + my * my < 2.3) c = Cor{0.55, 1.0, 1.0};
        t.em(x, y) = c;
      } else if (d < R + 1.7) {
        double k = 1 - (d - R) / 1.7;
        t.em(x, y) = Cor{1.0, 0.62, 0.10} * (0.35 * k + 0.12);
        t.a(x, y) = k > 0.25 ? 1 : 0;
      } else {
        t.a(x, y) = 0;
      }
    }
  return t;
}

// Food: a green energy crystal, a faceted diamond with a sparkle.
Tela pinta_comida() {
  const int N = 20;
  Tela t(N, N);
  const double cx = 9.5, cy = 9.5, rx = 7.2, ry = 9.2;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      double dx = x - cx, dy = y - cy;
      double f = std::fabs(dx) / rx + std::fabs(dy) / ry;
      if (f <= 1.0) {
        double k;
        if (dy < 0 && dx < 0) k = 1.0;
        else if (dy < 0) k = 0.72;
        else if (dx < 0) k = 0.55;
        else k = 0.36;
        Cor c = Cor{0.30, 1.0, 0.45} * k;
        if (f < 0.42) c = mistura(c, Cor{0.80, 1.0, 0.80}, 0.55);  // bright table facet
        if (f > 0.82) c = c * 1.25 + Cor{0.1, 0.2, 0.1};            // lit edges
        t.em(x, y) = c;
      } else if (f <= 1.22) {
        double k = 1 - (f - 1) / 0.22;
        t.em(x, y) = Cor{0.12, 0.62, 0.22} * (0.3 + 0.35 * k);
        t.a(x, y) = k > 0.3 ? 1 : 0;
      } else {
        t.a(x, y) = 0;
      }
    }
  // Four-point sparkle on the upper-left facet.
  const int sx = 6, sy = 5;
  t.em(sx, sy) = Cor{1, 1, 1};
  t.em(sx - 1, sy) = t.em(sx + 1, sy) = t.em(sx, sy - 1) = t.em(sx, sy + 1) = Cor{0.85, 1.0, 0.85};
  for (int i : {sx - 1, sx + 1}) t.a(i, sy) = 1;
  t.a(sx, sy - 1) = t.a(sx, sy + 1) = 1;
  return t;
}

// Portal: a violet vortex with three spiral arms and a bright cyan eye.
Tela pinta_portal() {
  const int N = 40;
  Tela t(N, N);
  const double cx = 19.5, cy = 19.5, R = 19.3;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      double dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
      if (r > R) {
        t.a(x, y) = 0;
        continue;
      }
      double th = std::atan2(dy, dx);
      double q = r / R;
      double braco = std::pow(0.5 + 0.5 * std::cos(3 * th + 7.5 * std::log(q + 0.06)), 1.6);
      Cor corpo = mistura(Cor{0.55, 0.85, 1.0}, Cor{0.42, 0.16, 0.80}, suave(0.0, 0.75, q));
      Cor c = corpo * (0.16 + 0.95 * braco * (1 - 0.45 * q));
      c = c + Cor{0.9, 1.0, 1.0} * std::exp(-r * r / 7.0);
      c = c * (1 - 0.55 * suave(0.82, 1.0, q));  // the rim darkens
      if (q > 0.95) c = c + Cor{0.16, 0.06, 0.30};
      t.em(x, y) = c;
    }
  return t;
}

// Application icon: a glowing yellow square on a ground of blue tiles, 32 x 32.
Tela pinta_icone() {
  const int N = 32;
  Tela t(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      int lx = x % 8, ly = y % 8;
      Cor c = Cor{0.14, 0.30, 0.72};
      if (lx == 0 || ly == 0) c = Cor{0.42, 0.60, 0.98};
      else if (lx == 7 || ly == 7) c = Cor{0.05, 0.11, 0.32};
      else c = c * (1.0 - 0.04 * (lx + ly - 7));
      // Yellow glow from the square in the middle.
      double dx = std::max(0.0, std::fabs(x - 15.5) - 6.5), dy = std::max(0.0, std::fabs(y - 15.5) - 6.5);
      double d = std::sqrt(dx * dx + dy * dy);
      if (d == 0) {
        double ex = std::fabs(x - 15.5), ey = std::fabs(y - 15.5);
        double centro = 1 - std::max(ex, ey) / 7.0;
        c = mistura(Cor{1.0, 0.80, 0.10}, Cor{1.0, 1.0, 0.80}, centro * centro);
        if (x - 15.5 < -5 || y - 15.5 < -5) c = mistura(c, Cor{1, 1, 1}, 0.35);
      } else {
        double k = std::exp(-d / 2.2);
        c = mistura(c, Cor{1.0, 0.90, 0.25}, 0.85 * k);
      }
      t.em(x, y) = c;
    }
  return t;
}

// One point of the larger icon, at (u, v) in the units of the 32 x 32 picture: blue tiles with
// bevelled edges, a faint texture and a rivet in each corner, under the glowing yellow square.
Cor ponto_icone(double u, double v) {
  constexpr double LADO = 8.0;      // a tile's side
  constexpr double BISEL = 0.75;    // width of a tile's bevel
  constexpr double CENTRO = 16.0;   // the square's centre, on both axes
  constexpr double METADE = 7.0;    // half the square's side
  constexpr double CANTO = 0.8;     // radius of the square's corners
  const double lx = std::fmod(u, LADO), ly = std::fmod(v, LADO);
  const int tx = static_cast<int>(u / LADO), ty = static_cast<int>(v / LADO);
  Cor c = Cor{0.14, 0.30, 0.72} * (1.0 - 0.04 * (lx + ly - 8));
  c = c * (0.93 + 0.14 * fbm(u * 1.3, v * 1.3, 3, 907u + 17u * (ty * 4 + tx)));
  const double m = std::min(std::min(lx, ly), std::min(LADO - lx, LADO - ly));
  if (m < BISEL) {
    const double k = 1.0 - 0.45 * m / BISEL;
    const bool claro = (m == ly && ly <= LADO - lx) || (m == lx && lx < LADO - ly);
    c = mistura(c, claro ? Cor{0.42, 0.60, 0.98} : Cor{0.05, 0.11, 0.32}, k);
  } else if (m < BISEL + 0.3) {
    c = c * 0.82;  // groove inside the bevel
  }
  for (double rx : {1.7, LADO - 1.7})
    for (double ry : {1.7, LADO - 1.7}) {
      const double dx = lx - rx, dy = ly - ry, r = std::sqrt(dx * dx + dy * dy);
      if (r < 0.5) c = mistura(Cor{0.75, 0.86, 1.0}, Cor{0.06, 0.10, 0.26}, limita(0.5 + (dx + dy) * 0.7));
    }
  // The square with rounded corners, and its glow on the tiles.
  const double ex = std::fabs(u - CENTRO), ey = std::fabs(v - CENTRO);
  const double qx = std::max(0.0, ex - (METADE - CANTO)), qy = std::max(0.0, ey - (METADE - CANTO));
  const double d = std::sqrt(qx * qx + qy * qy) - CANTO;
  if (d <= 0) {
    const double centro = 1 - std::max(ex, ey) / METADE;
    Cor q = mistura(Cor{1.0, 0.80, 0.10}, Cor{1.0, 1.0, 0.80}, centro * centro);
    // Lit from the top left, with a bright rim along the edge.
    q = mistura(q, Cor{1, 1, 1}, 0.35 * suave(-4.6, -5.4, std::min(u, v) - CENTRO));
    q = mistura(q, Cor{1.0, 1.0, 0.85}, 0.45 * suave(-0.45, 0.0, d));
    return q;
  }
  return mistura(c, Cor{1.0, 0.90, 0.25}, 0.85 * std::exp(-d / 2.2));
}

// Application icon for the desktop's menus, N x N (a multiple of 32): the 32 x 32 icon's picture
// drawn again at the larger size, each pixel the mean of 4 x 4 samples.
Tela pinta_icone_grande(int N) {
  constexpr int AMOSTRAS = 4;
  const double escala = N / 32.0;
  Tela t(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      Cor soma{0, 0, 0};
      for (int sy = 0; sy < AMOSTRAS; ++sy)
        for (int sx = 0; sx < AMOSTRAS; ++sx)
          soma = soma + ponto_icone((x + (sx + 0.5) / AMOSTRAS) / escala, (y + (sy + 0.5) / AMOSTRAS) / escala);
      t.em(x, y) = soma * (1.0 / (AMOSTRAS * AMOSTRAS));
    }
  return t;
}

// ---------------------------------------------------------------------------
// Writing files

// Aborts with a message naming the file that could not be written.
[[noreturn]] void falha(const std::string &o_que) {
  std::fprintf(stderr, "gerar_recursos: could not write %s\n", o_que.c_str());
  std::exit(1);
}

// Saves an 8-bit image as PCX on the game's palette.
void grava_pcx(const std::string &nome, BITMAP *b) {
  if (save_pcx(nome.c_str(), b, paleta) != 0) falha(nome);
}

// Little-endian writers.
void poe16(std::vector<uint8_t> &v, uint32_t x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void poe32(std::vector<uint8_t> &v, uint32_t x) {
  poe16(v, x & 0xFFFF);
  poe16(v, x >> 16);
}

// Big-endian writer, for PNG.
void poe32be(std::vector<uint8_t> &v, uint32_t x) {
  for (int k = 24; k >= 0; k -= 8) v.push_back(static_cast<uint8_t>(x >> k));
}

// Writes a byte buffer to a file.
void grava_bytes(const std::string &nome, const std::vector<uint8_t> &v) {
  FILE *f = std::fopen(nome.c_str(), "wb");
  if (!f || std::fwrite(v.data(), 1, v.size(), f) != v.size()) falha(nome);
  std::fclose(f);
}

// ---------------------------------------------------------------------------
// Sounds

constexpr int TAXA = 22050;

// Band-pass biquad (constant peak gain), retuned sample by sample for sweeps.
struct PassaBanda {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // Filters one sample at centre frequency f and quality q.
  double passo(double x, double f, double q) {
    double w = 2 * PI * f / TAXA, al = std::sin(w) / (2 * q), a0 = 1 + al;
    double b0 = al / a0, b2 = -al / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - al) / a0;
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Normalises to the given peak, fades both ends (no clicks) and writes a mono 16-bit WAV.
void grava_wav(const std::string &nome, std::vector<double> s, double pico) {
  const size_t ent = TAXA * 4 / 1000, sai = TAXA * 30 / 1000;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i < ent) s[i] *= double(i) / ent;
    if (i + sai > s.size()) s[i] *= double(s.size() - 1 - i) / sai;
  }
  double m = 1e-9;
  for (double v : s) m = std::max(m, std::fabs(v));
  for (double &v : s) v *= pico / m;
  std::vector<uint8_t> v;
  const uint32_t dados = static_cast<uint32_t>(s.size() * 2);
  for (char c : std::string("RIFF")) v.push_back(c);
  poe32(v, 36 + dados);
  for (char c : std::string("WAVEfmt ")) v.push_back(c);
  poe32(v, 16);
  poe16(v, 1);         // PCM
  poe16(v, 1);         // mono
  poe32(v, TAXA);
  poe32(v, TAXA * 2);  // bytes per second
  poe16(v, 2);         // block align
  poe16(v, 16);        // bits
  for (char c : std::string("data")) v.push_back(c);
  poe32(v, dados);
  for (double x : s) {
    int q = static_cast<int>(std::lround(limita(x, -1, 1) * 32767));
    poe16(v, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  grava_bytes(nome, v);
}

// Eating: a bright two-note bell chime rising a fifth.
std::vector<double> som_comer() {
  std::vector<double> s(static_cast<size_t>(TAXA * 0.50));
  const double notas[2][2] = {{0.0, 1046.5}, {0.07, 1568.0}};
  const double parciais[4][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.16}, {4.23, 0.08}};
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / TAXA, v = 0;
    for (const auto &n : notas) {
      double tn = t - n[0];
      if (tn < 0) continue;
      double env = std::pow(std::min(1.0, tn / 0.008), 2) * std::exp(-tn * 7.0);
      for (const auto &p : parciais) v += p[1] * std::sin(2 * PI * n[1] * p[0] * tn) * env * std::exp(-tn * p[0] * 1.5);
    }
    s[i] = v;
  }
  return s;
}

// Wall: a heavy crash, a falling low thump under dark filtered noise.
std::vector<double> som_muro() {
  std::vector<double> s(static_cast<size_t>(TAXA * 0.75));
  Sorteio r(0x5EED0002);
  double fase = 0, passa = 0, ruido_alto = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / TAXA;
    double f = 38 + 90 * std::exp(-t * 14);
    fase += 2 * PI * f / TAXA;
    double baque = std::sin(fase) * std::exp(-t * 5.5);
    double n = r.entre(-1, 1);
    double corte = 300 + 2500 * std::exp(-t * 9);
    double a = 1 - std::exp(-2 * PI * corte / TAXA);
    passa += a * (n - passa);
    ruido_alto += 0.5 * (n - ruido_alto);
    double estalo = (n - ruido_alto) * std::exp(-t * 30);
    double v = 1.1 * baque + 1.6 * passa * std::exp(-t * 6) + 0.35 * estalo;
    s[i] = std::tanh(1.6 * v);
  }
  return s;
}

// Self-bite: a crunch made of a few grains of band-passed noise.
std::vector<double> som_mordida() {
  std::vector<double> s(static_cast<size_t>(TAXA * 0.32));
  Sorteio r(0x5EED0003);
  const double graos[6][2] = {{0.000, 1.0}, {0.035, 0.7}, {0.075, 0.9}, {0.120, 0.65}, {0.165, 0.5}, {0.210, 0.3}};
  PassaBanda bp1, bp2;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / TAXA, amp = 0;
    for (const auto &g : graos)
      if (t >= g[0]) amp += g[1] * std::exp(-(t - g[0]) * 55) * std::min(1.0, (t - g[0]) / 0.002);
    double n = r.entre(-1, 1) * amp;
    double v = bp1.passo(n, 1700, 1.3) + 0.6 * bp2.passo(n, 3800, 2.0);
    v += 0.5 * std::sin(2 * PI * 170 * t) * std::exp(-t * 35);
    s[i] = v;
  }
  return s;
}

// Portal: a rising whoosh, noise through a band-pass sweeping upward, with a faint rising tone.
std::vector<double> som_portal() {
  const double dur = 0.85;
  std::vector<double> s(static_cast<size_t>(TAXA * dur));
  Sorteio r(0x5EED0004);
  PassaBanda bp;
  double fase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / TAXA, q = t / dur;
    double f = 250 * std::pow(14.0, q);
    double env = std::sin(PI * std::pow(q, 0.8)) * (0.4 + 0.6 * q);
    double v = bp.passo(r.entre(-1, 1), f, 2.5) * env;
    fase += 2 * PI * (180 + 900 * q * q) / TAXA;
    v += 0.10 * std::sin(fase) * env;
    s[i] = v;
  }
  return s;
}

// ---------------------------------------------------------------------------
// Music

// One MIDI event at an absolute tick; note-offs sort before note-ons at the same tick.
struct Evento {
  uint32_t tick;
  int ordem;
  std::vector<uint8_t> bytes;
};

struct Trilha {
  std::vector<Evento> ev;
  // Adds a note on channel ch from tick a to tick b.
  void nota(int ch, int n, int vel, uint32_t a, uint32_t b) {
    ev.push_back({a, 2, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(n), static_cast<uint8_t>(vel)}});
    ev.push_back({b, 0, {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(n), 64}});
  }
  // Adds a controller change.
  void cc(int ch, int c, int v, uint32_t t) { ev.push_back({t, 1, {static_cast<uint8_t>(0xB0 | ch), static_cast<uint8_t>(c), static_cast<uint8_t>(v)}}); }
  // Adds a program change.
  void programa(int ch, int p, uint32_t t) { ev.push_back({t, 1, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(p)}}); }
  // Adds a meta event.
  void meta(int tipo, std::vector<uint8_t> d, uint32_t t) {
    std::vector<uint8_t> b = {0xFF, static_cast<uint8_t>(tipo), static_cast<uint8_t>(d.size())};
    b.insert(b.end(), d.begin(), d.end());
    ev.push_back({t, 1, b});
  }
  // Serialises the track chunk, ending it at tick fim.
  std::vector<uint8_t> bytes(uint32_t fim) {
    std::stable_sort(ev.begin(), ev.end(), [](const Evento &a, const Evento &b) {
      return a.tick != b.tick ? a.tick < b.tick : a.ordem < b.ordem;
    });
    std::vector<uint8_t> corpo;
    uint32_t ant = 0;
    auto vlq = [&](uint32_t d) {
      uint8_t tmp[5];
      int n = 0;
      tmp[n++] = d & 0x7F;
      while (d >>= 7) tmp[n++] = static_cast<uint8_t>(0x80 | (d & 0x7F));
      while (n) corpo.push_back(tmp[--n]);
    };
    for (const auto &e : ev) {
      vlq(e.tick - ant);
      ant = e.tick;
      corpo.insert(corpo.end(), e.bytes.begin(), e.bytes.end());
    }
    vlq(fim - ant);
    corpo.insert(corpo.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> v = {'M', 'T', 'r', 'k'};
    v.push_back(corpo.size() >> 24);
    v.push_back((corpo.size() >> 16) & 0xFF);
    v.push_back((corpo.size() >> 8) & 0xFF);
    v.push_back(corpo.size() & 0xFF);
    v.insert(v.end(), corpo.begin(), corpo.end());
    return v;
  }
};

// General MIDI programs used (all present in freepats) and the drum notes.
constexpr int PROG_PAD = 94, PROG_BAIXO = 38, PROG_CRISTAL = 98, PROG_LIDER = 80, PROG_CORO = 88;
constexpr int BUMBO = 36, CHIMBAL = 42, PALMA = 39, CHIMBAL_ABERTO = 46, TRIANGULO = 81;

// Space theme: 32 bars in A minor at 96 bpm (80 s), four sections over one eight-bar progression,
// starting and ending on A minor so the loop joins smoothly.
std::vector<uint8_t> compoe_musica() {
  const uint32_t Q = 480, E = Q / 2, BAR = 4 * Q, BARRAS = 32, FIM = BAR * BARRAS;
  // Chords: pad voicing (three notes), bass root; Am F C G Am F Em Am.
  const int acordes[8][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                             {57, 60, 64}, {53, 57, 60}, {55, 59, 64}, {57, 60, 64}};
  const int raiz[8] = {45, 41, 48, 43, 45, 41, 40, 45};
  // Melody: (note, length in eighths) per bar; 0 is a rest.
  const std::vector<std::vector<std::pair<int, int>>> melodia = {
      {{76, 2}, {69, 2}, {72, 1}, {76, 1}, {74, 2}}, {{72, 3}, {69, 1}, {77, 2}, {76, 2}},
      {{79, 3}, {76, 1}, {72, 2}, {74, 2}},          {{71, 2}, {74, 2}, {79, 2}, {77, 1}, {76, 1}},
      {{76, 2}, {81, 2}, {79, 1}, {76, 1}, {72, 2}}, {{69, 2}, {72, 2}, {77, 2}, {81, 2}},
      {{79, 3}, {77, 1}, {76, 2}, {71, 2}},          {{69, 6}, {0, 2}}};

  Trilha maestro, pad, baixo, cristal, lider, coro, bateria;
  maestro.meta(0x03, {'S', 'p', 'a', 'c', 'e', ' ', 'V', 'i', 'm', 'b', 'a'}, 0);
  maestro.meta(0x58, {4, 2, 24, 8}, 0);
  maestro.meta(0x51, {0x09, 0x89, 0x68}, 0);  // 625000 us per quarter: 96 bpm

  struct Canal {
    Trilha *t;
    int ch, prog, vol, pan;
  };
  const Canal canais[] = {{&pad, 0, PROG_PAD, 92, 64}, {&baixo, 1, PROG_BAIXO, 100, 64}, {&cristal, 2, PROG_CRISTAL, 78, 44},
                          {&lider, 3, PROG_LIDER, 70, 76}, {&coro, 4, PROG_CORO, 72, 84}};
  for (const auto &c : canais) {
    c.t->cc(c.ch, 121, 0, 0);
    c.t->programa(c.ch, c.prog, 0);
    c.t->cc(c.ch, 7, c.vol, 0);
    c.t->cc(c.ch, 10, c.pan, 0);
  }
  bateria.cc(9, 7, 84, 0);

  for (uint32_t b = 0; b < BARRAS; ++b) {
    const uint32_t t0 = b * BAR;
    const int sec = b / 8, k = b % 8;
    const int *ac = acordes[k];
    // Pad: the chord held for the whole bar.
    for (int i = 0; i < 3; ++i) pad.nota(0, ac[i], sec == 2 ? 62 : 70, t0, t0 + BAR);
    // Bass.
    const int r = raiz[k];
    if (sec == 0 || (sec == 3 && k >= 4)) {
      baixo.nota(1, r, 84, t0, t0 + 2 * Q);
      baixo.nota(1, r, 72, t0 + 2 * Q, t0 + BAR);
    } else {
      const int pos[5] = {0, 3, 4, 6, 7}, dur[5] = {3, 1, 2, 1, 1}, alt[5] = {0, 12, 0, 7, 12};
      for (int i = 0; i < 5; ++i) baixo.nota(1, r + alt[i], i == 0 ? 92 : 74, t0 + pos[i] * E, t0 + (pos[i] + dur[i]) * E);
    }
    // Crystal arpeggio: quarters in the opening, eighths in the middle, thinning out at the end.
    const int arp[8] = {ac[0] + 12, ac[1] + 12, ac[2] + 12, ac[0] + 24, ac[2] + 12, ac[1] + 12, ac[2] + 12, ac[1] + 24};
    if (sec == 0 && k >= 4) {
      for (int i = 0; i < 4; ++i) cristal.nota(2, arp[i * 2], 58, t0 + i * Q, t0 + (i + 1) * Q);
    } else if (sec == 1 || sec == 2 || (sec == 3 && k < 4)) {
      for (int i = 0; i < 8; ++i) cristal.nota(2, arp[i], i % 2 ? 52 : 64, t0 + i * E, t0 + (i + 1) * E);
    } else if (sec == 3 && k < 7) {
      for (int i = 0; i < 4; ++i) cristal.nota(2, arp[i * 2], 50, t0 + i * Q, t0 + (i + 1) * Q);
    } else if (sec == 3) {
      cristal.nota(2, 81, 56, t0, t0 + BAR);
    }
    // Lead melody in the third section.
    if (sec == 2) {
      uint32_t t = t0;
      for (const auto &n : melodia[k]) {
        if (n.first) lider.nota(3, n.first, 84, t, t + n.second * E - 20);
        t += n.second * E;
      }
    }
    // Choir-like counter line: half notes on the chord's top in the second and last sections.
    if (sec == 1 || (sec == 3 && k < 6)) {
      coro.nota(4, ac[2] + 12, 60, t0, t0 + 2 * Q);
      coro.nota(4, ac[1] + 12, 56, t0 + 2 * Q, t0 + BAR);
    }
    // Light drums.
    if (sec == 1 || sec == 2 || (sec == 3 && k < 4)) {
      for (int i = 0; i < 8; ++i) {
        bool aberto = sec == 2 && k % 2 == 1 && i == 7;
        bateria.nota(9, aberto ? CHIMBAL_ABERTO : CHIMBAL, i % 2 ? 38 : 50, t0 + i * E, t0 + (i + 1) * E);
      }
      bateria.nota(9, BUMBO, 90, t0, t0 + E);
      if (sec != 3) bateria.nota(9, BUMBO, 80, t0 + 2 * Q, t0 + 2 * Q + E);
      if (sec == 2) {
        bateria.nota(9, BUMBO, 64, t0 + 5 * E, t0 + 6 * E);
        bateria.nota(9, PALMA, 66, t0 + Q, t0 + Q + E);
        bateria.nota(9, PALMA, 66, t0 + 3 * Q, t0 + 3 * Q + E);
      }
    }
    if ((sec == 1 && k == 0) || (sec == 3 && k == 4)) bateria.nota(9, TRIANGULO, 60, t0, t0 + Q);
  }
  // Silence every channel at the end, so nothing hangs over the loop.
  for (const auto &c : canais) c.t->cc(c.ch, 123, 0, FIM);
  bateria.cc(9, 123, 0, FIM);

  std::vector<uint8_t> v = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 7, Q >> 8, Q & 0xFF};
  for (Trilha *t : {&maestro, &pad, &baixo, &cristal, &lider, &coro, &bateria}) {
    auto b = t->bytes(FIM);
    v.insert(v.end(), b.begin(), b.end());
  }
  return v;
}

// ---------------------------------------------------------------------------
// Icon files

// Writes the icon as a Windows .ico holding one 32 x 32 32-bit image.
void grava_ico(const std::string &nome, const Tela &t) {
  std::vector<uint8_t> v;
  const uint32_t tam_img = 40 + 32 * 32 * 4 + 32 * 4;
  poe16(v, 0);
  poe16(v, 1);  // icon
  poe16(v, 1);  // one image
  v.push_back(32);
  v.push_back(32);
  v.push_back(0);
  v.push_back(0);
  poe16(v, 1);   // planes
  poe16(v, 32);  // bits
  poe32(v, tam_img);
  poe32(v, 6 + 16);
  poe32(v, 40);
  poe32(v, 32);
  poe32(v, 64);  // height counts the mask too
  poe16(v, 1);
  poe16(v, 32);
  poe32(v, 0);
  poe32(v, 32 * 32 * 4 + 32 * 4);
  poe32(v, 0);
  poe32(v, 0);
  poe32(v, 0);
  poe32(v, 0);
  for (int y = 31; y >= 0; --y)
    for (int x = 0; x < 32; ++x) {
      Cor c = t.cor[y * 32 + x];
      v.push_back(static_cast<uint8_t>(std::lround(limita(c.b) * 255)));
      v.push_back(static_cast<uint8_t>(std::lround(limita(c.g) * 255)));
      v.push_back(static_cast<uint8_t>(std::lround(limita(c.r) * 255)));
      v.push_back(255);
    }
  for (int i = 0; i < 32 * 4; ++i) v.push_back(0);  // AND mask: all opaque
  grava_bytes(nome, v);
}

// Writes the icon as an XPM C array named vimba_icone, for the X11 window.
void grava_xpm(const std::string &nome, const Tela &t) {
  std::vector<uint32_t> cores, px(32 * 32);
  for (int i = 0; i < 32 * 32; ++i) {
    Cor c = t.cor[i];
    auto q = [](double v) { return static_cast<uint32_t>(std::lround(limita(v) * 255)); };
    uint32_t rgb = (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
    auto it = std::find(cores.begin(), cores.end(), rgb);
    if (it == cores.end()) {
      cores.push_back(rgb);
      it = cores.end() - 1;
    }
    px[i] = static_cast<uint32_t>(it - cores.begin());
  }
  const std::string alfabeto = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-";
  auto codigo = [&](uint32_t i) { return std::string{alfabeto[i / 64], alfabeto[i % 64]}; };
  FILE *f = std::fopen(nome.c_str(), "w");
  if (!f) falha(nome);
  std::fprintf(f, "/* XPM */\n/* Space Vimba window icon: a glowing yellow square on blue tiles. */\n");
  std::fprintf(f, "static const char *vimba_icone[] = {\n\"32 32 %zu 2\",\n", cores.size());
  for (size_t i = 0; i < cores.size(); ++i)
    std::fprintf(f, "\"%s c #%06X\",\n", codigo(static_cast<uint32_t>(i)).c_str(), cores[i]);
  for (int y = 0; y < 32; ++y) {
    std::fprintf(f, "\"");
    for (int x = 0; x < 32; ++x) std::fprintf(f, "%s", codigo(px[y * 32 + x]).c_str());
    std::fprintf(f, "\"%s\n", y < 31 ? "," : "");
  }
  std::fprintf(f, "};\n");
  std::fclose(f);
}

// CRC-32 of a PNG chunk's type and data.
uint32_t crc_png(const uint8_t *p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

// Appends one PNG chunk: length, type, data, CRC.
void poe_bloco_png(std::vector<uint8_t> &v, const char *tipo, const std::vector<uint8_t> &dados) {
  poe32be(v, static_cast<uint32_t>(dados.size()));
  const size_t ini = v.size();
  v.insert(v.end(), tipo, tipo + 4);
  v.insert(v.end(), dados.begin(), dados.end());
  poe32be(v, crc_png(v.data() + ini, v.size() - ini));
}

// Writes an opaque canvas as an 8-bit RGB PNG, for the desktop's icon theme. The image data is
// kept in stored (uncompressed) deflate blocks: simple, and the same bytes on every run.
void grava_png(const std::string &nome, const Tela &t) {
  constexpr size_t MAX_BLOCO = 65535;  // the largest stored deflate block
  std::vector<uint8_t> linhas;
  for (int y = 0; y < t.h; ++y) {
    linhas.push_back(0);  // filter: none
    for (int x = 0; x < t.w; ++x) {
      Cor c = t.cor[y * t.w + x];
      for (double v : {c.r, c.g, c.b}) linhas.push_back(static_cast<uint8_t>(std::lround(limita(v) * 255)));
    }
  }
  std::vector<uint8_t> z{0x78, 0x01};  // zlib header: deflate, 32 kB window, no dictionary
  for (size_t i = 0; i == 0 || i < linhas.size(); i += MAX_BLOCO) {
    const size_t n = std::min(MAX_BLOCO, linhas.size() - i);
    z.push_back(i + n >= linhas.size() ? 1 : 0);  // last block?
    poe16(z, static_cast<uint32_t>(n));
    poe16(z, static_cast<uint32_t>(~n & 0xFFFF));
    z.insert(z.end(), linhas.begin() + i, linhas.begin() + i + n);
  }
  uint32_t a = 1, b = 0;  // Adler-32 of the uncompressed data
  for (uint8_t x : linhas) {
    a = (a + x) % 65521;
    b = (b + a) % 65521;
  }
  poe32be(z, (b << 16) | a);
  std::vector<uint8_t> cab;
  poe32be(cab, static_cast<uint32_t>(t.w));
  poe32be(cab, static_cast<uint32_t>(t.h));
  cab.insert(cab.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, standard filters, no interlace
  std::vector<uint8_t> v{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  poe_bloco_png(v, "IHDR", cab);
  poe_bloco_png(v, "IDAT", z);
  poe_bloco_png(v, "IEND", {});
  grava_bytes(nome, v);
}

// ---------------------------------------------------------------------------
// Mock-up of a game frame, to look at the art together (not part of the data file)

// Draws a frame the way the game lays it out and saves it as PCX.
void grava_amostra(const std::string &nome, BITMAP *fundo, BITMAP *muro, BITMAP *seg, BITMAP *comida, BITMAP *portal) {
  BITMAP *b = create_bitmap_ex(8, 640, 480);
  clear_to_color(b, 0);
  const int w = muro->w, h = muro->h;
  stretch_sprite(b, fundo, w, h, 640 - w, 480 - h);
  textprintf_ex(b, font, 40, 30, TEXTO1, 0, "Tamanho maximo : %3d", 27);
  textprintf_ex(b, font, 220, 30, TEXTO2, 0, "Tamanho atual : %2d", 9);
  textprintf_ex(b, font, 390, 30, TEXTO3, 0, "Pontos : %2d", 1);
  textprintf_ex(b, font, 500, 30, TEXTO4, 0, "Tempo : %02d:%02d", 1, 7);
  Sorteio s(0x5EED0005);
  for (int i = 0; i < 575; ++i) {
    int x = static_cast<int>(s.u() * 640), y = static_cast<int>(s.u() * 480);
    if (getpixel(b, x, y) != TEXTO1) putpixel(b, x, y, ESTRELA);
  }
  for (int yy = 0; yy <= 480; yy += h) {
    if (yy != 12 * h) draw_sprite(b, muro, 0, yy);
    draw_sprite(b, muro, 640 - w, yy);
  }
  for (int xx = 0; xx <= 640; xx += w) {
    draw_sprite(b, muro, xx, 0);
    draw_sprite(b, muro, xx, 480 - h);
  }
  rotate_sprite(b, portal, 431, 291, itofix(-40));
  const int comidas[10][2] = {{100, 100}, {200, 340}, {480, 120}, {560, 400}, {300, 200},
                              {140, 420}, {400, 380}, {520, 240}, {60, 300}, {340, 80}};
  for (const auto &c : comidas) draw_sprite(b, comida, c[0], c[1]);
  int ang = 40;
  const int corpo[9][2] = {{240, 260}, {220, 260}, {200, 260}, {180, 260}, {160, 260},
                           {160, 280}, {140, 280}, {120, 280}, {100, 280}};
  for (const auto &c : corpo) rotate_sprite(b, seg, c[0], c[1], itofix(ang--));
  grava_pcx(nome, b);
  destroy_bitmap(b);
}

}  // namespace

// Generates every source file; called by the "dados" build target.
int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FONTES_DIR SRC_DIR [MOCKUP.pcx]\n", argv[0]);
    return 2;
  }
  const std::string fontes = argv[1], src = argv[2];
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  set_color_depth(8);
  monta_paleta();

  // The palette as a 16 x 16 swatch of all its colours.
  BITMAP *amostra_pal = create_bitmap_ex(8, 16, 16);
  for (int i = 0; i < 256; ++i) amostra_pal->line[i / 16][i % 16] = static_cast<unsigned char>(i);
  grava_pcx(fontes + "/paleta.pcx", amostra_pal);

  // Each sprite keeps to its own ramps, so its colours stay clean.
  BITMAP *fundo = reduz(pinta_fundo(), indices_arte(true), 0.035);
  BITMAP *muro = reduz(pinta_muro(), faixas({{26, 34}, {36, 44}}), 0.0);
  BITMAP *seg = reduz(pinta_segmento(), faixas({{46, 54}, {88, 119}, {120, 151}}), 0.0);
  BITMAP *comida = reduz(pinta_comida(), faixas({{152, 183}, {255, 255}}), 0.0);
  BITMAP *portal = reduz(pinta_portal(), faixas({{1, 24}, {88, 119}, {216, 239}}), 0.02);
  grava_pcx(fontes + "/fundo.pcx", fundo);
  grava_pcx(fontes + "/muro.pcx", muro);
  grava_pcx(fontes + "/segmento.pcx", seg);
  grava_pcx(fontes + "/comida.pcx", comida);
  grava_pcx(fontes + "/portal.pcx", portal);

  grava_wav(fontes + "/comer.wav", som_comer(), 0.80);
  grava_wav(fontes + "/muro.wav", som_muro(), 0.90);
  grava_wav(fontes + "/mordida.wav", som_mordida(), 0.85);
  grava_wav(fontes + "/portal.wav", som_portal(), 0.80);
  grava_bytes(fontes + "/musica.mid", compoe_musica());

  const Tela icone = pinta_icone();
  grava_ico(src + "/vimba.ico", icone);
  grava_xpm(src + "/icone.xpm", icone);
  // The desktop's icons: the window icon itself, and the larger one drawn for the menus.
  grava_png(src + "/icone32.png", icone);
  grava_png(src + "/icone128.png", pinta_icone_grande(TAMANHO_ICONE_GRANDE));

  if (argc > 3) grava_amostra(argv[3], fundo, muro, seg, comida, portal);
  return 0;
}
