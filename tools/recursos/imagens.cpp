// The asset generator's pictures: background, wall tile, snake segment, food and portal, and a
// mock-up of a game frame drawn with them.
#include "recursos.h"

#include <algorithm>
#include <cmath>

namespace recursos {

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

}  // namespace recursos
