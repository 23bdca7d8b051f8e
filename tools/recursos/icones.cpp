// The asset generator's application icon: the 32 x 32 window icon, the larger one for the
// desktop's menus, and their files (Windows .ico, X11 .xpm, PNG).
#include "recursos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <zlib.h>

namespace recursos {

namespace {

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

}  // namespace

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

// Writes an opaque canvas as an 8-bit RGB PNG, for the desktop's icon theme and the web page's
// manifest: every row filtered against the one above, then zlib at its best (the same bytes on
// every run with Debian's zlib; the 512-pixel icon is 130 kB instead of 787 kB stored).
void grava_png(const std::string &nome, const Tela &t) {
  constexpr int FILTRO_ACIMA = 2;  // each byte less the one above it: the tiles' gradients become small
  const size_t linha = static_cast<size_t>(t.w) * 3;
  std::vector<uint8_t> rgb(linha * t.h);
  for (int i = 0; i < t.w * t.h; ++i) {
    const Cor c = t.cor[i];
    int k = 0;
    for (double v : {c.r, c.g, c.b}) rgb[i * 3 + k++] = static_cast<uint8_t>(std::lround(limita(v) * 255));
  }
  std::vector<uint8_t> linhas;
  for (int y = 0; y < t.h; ++y) {
    linhas.push_back(FILTRO_ACIMA);
    for (size_t x = 0; x < linha; ++x)
      linhas.push_back(static_cast<uint8_t>(rgb[y * linha + x] - (y > 0 ? rgb[(y - 1) * linha + x] : 0)));
  }
  uLongf tamanho = compressBound(linhas.size());
  std::vector<uint8_t> z(tamanho);
  if (compress2(z.data(), &tamanho, linhas.data(), linhas.size(), Z_BEST_COMPRESSION) != Z_OK) falha(nome);
  z.resize(tamanho);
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

}  // namespace recursos
