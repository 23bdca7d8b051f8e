// The asset generator's shared tools: value noise and the file writers.
#include "recursos.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace recursos {

namespace {

// Integer hash to [0, 1): the lattice values of the value noise.
double hash2(int x, int y, uint32_t semente) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + semente * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / 16777216.0;
}

}  // namespace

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

}  // namespace recursos
