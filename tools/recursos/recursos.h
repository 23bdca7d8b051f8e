// The asset generator's shared pieces: random numbers and noise, colours and the palette, the
// true-colour canvas, the file writers, and what each medium's file offers to main.
#ifndef RECURSOS_H
#define RECURSOS_H

#include <allegro.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace recursos {

constexpr double PI = 3.14159265358979323846;
constexpr int TAMANHO_ICONE_GRANDE = 128;  // side of the larger desktop icon
constexpr int TAMANHOS_ICONE_WEB[] = {192, 512};  // sides of the web page's icons (a multiple of 32)

// ---- Random numbers and noise (comum.cpp) ---------------------------------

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

double ruido(double x, double y, uint32_t semente);            // smooth value noise in [0, 1)
double fbm(double x, double y, int oitavas, uint32_t semente);  // fractal sum of it, in [0, 1)

// v held in [a, b].
inline double limita(double v, double a = 0, double b = 1) { return v < a ? a : (v > b ? b : v); }
// Smooth step from 0 at a to 1 at b.
inline double suave(double a, double b, double v) {
  double t = limita((v - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// ---- Colours and the palette (paleta.cpp) ---------------------------------

struct Cor {
  double r, g, b;
};
inline Cor operator+(Cor a, Cor b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Cor operator*(Cor a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Cor mistura(Cor a, Cor b, double t) { return a * (1 - t) + b * t; }

extern PALETTE paleta;  // 6-bit components, as Allegro keeps them

// The fixed colours the game names: text colours and the stars.
constexpr int TEXTO1 = 25, TEXTO2 = 35, TEXTO3 = 45, TEXTO4 = 55, ESTRELA = 255;

// A true-colour canvas, reduced to the palette by reduz.
struct Tela {
  int w, h;
  std::vector<Cor> cor;
  std::vector<double> alfa;  // below 0.5: transparent (index 0)
  Tela(int w_, int h_) : w(w_), h(h_), cor(w_ * h_, Cor{0, 0, 0}), alfa(w_ * h_, 1.0) {}
  Cor &em(int x, int y) { return cor[y * w + x]; }
  double &a(int x, int y) { return alfa[y * w + x]; }
};

void monta_paleta();                                  // the game's 256 colours
std::vector<int> indices_arte(bool sem_branco);       // every index the art may use
std::vector<int> faixas(std::initializer_list<std::pair<int, int>> lista);  // the indices of ranges
BITMAP *reduz(const Tela &t, const std::vector<int> &permitidas, double dither);  // to 8 bits

// ---- Writing files (comum.cpp) -------------------------------------------

[[noreturn]] void falha(const std::string &o_que);           // names the file, exits 1
void grava_pcx(const std::string &nome, BITMAP *b);         // an 8-bit image on the palette
void poe16(std::vector<uint8_t> &v, uint32_t x);            // little-endian writers
void poe32(std::vector<uint8_t> &v, uint32_t x);
void poe32be(std::vector<uint8_t> &v, uint32_t x);          // big-endian, for PNG
void grava_bytes(const std::string &nome, const std::vector<uint8_t> &v);

// ---- The media -------------------------------------------------------------

// imagens.cpp: the game's pictures, and a mock-up frame of them.
Tela pinta_fundo();
Tela pinta_muro();
Tela pinta_segmento();
Tela pinta_comida();
Tela pinta_portal();

// icones.cpp: the application icon and its files.
Tela pinta_icone();
Tela pinta_icone_grande(int N);
void grava_ico(const std::string &nome, const Tela &t);
void grava_xpm(const std::string &nome, const Tela &t);
void grava_png(const std::string &nome, const Tela &t);

// sons.cpp: the four effects, as mono 16-bit WAV.
std::vector<double> som_comer();
std::vector<double> som_muro();
std::vector<double> som_mordida();
std::vector<double> som_portal();
void grava_wav(const std::string &nome, std::vector<double> s, double pico);

// musica.cpp: the background music, as a standard MIDI file.
std::vector<uint8_t> compoe_musica();

}  // namespace recursos

#endif
