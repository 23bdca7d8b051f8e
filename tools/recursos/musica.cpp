// The asset generator's music: the space theme as a standard MIDI file.
#include "recursos.h"

#include <algorithm>

namespace recursos {

namespace {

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

}  // namespace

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

}  // namespace recursos
