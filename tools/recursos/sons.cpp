// The asset generator's sound effects: a meal, the wall, a self-bite and the portal.
#include "recursos.h"

#include <algorithm>
#include <cmath>

namespace recursos {

namespace {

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

}  // namespace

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

}  // namespace recursos
