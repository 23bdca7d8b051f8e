// Test support: the library started under the virtual display, stand-in data files, snakes.
#ifndef VIMBA_APOIO_H
#define VIMBA_APOIO_H

#include "vimba.h"

#include <string>
#include <utility>
#include <vector>

namespace apoio {

using Ponto = std::pair<int, int>;

// True in the programs that draw nothing, set before main by sem_tela.cpp, which they link: the
// library runs on its null system driver, with no X display, keyboard or timer.
extern bool sem_tela;

// Starts the library once per test program: keyboard, timer, 8-bit colour (no window yet); in a
// program built with sem_tela.cpp, the null system driver and 8-bit colour alone.
// A GoogleTest environment calls it before the first test; calling it again does nothing.
void inicia_allegro();

// Opens the 640 x 480 8-bit window on first call (needed by anything that draws to screen).
void abre_janela();

// Installs sound with the default ALSA device writing into `captura` (a raw file: unsigned
// 16-bit little-endian, stereo, 44100 Hz); HOME is pointed at a scratch folder for it. True when
// a digital sound driver came up.
bool instala_som(const std::string &captura);

// The samples playing on any voice right now, and a stop for all of them.
std::vector<SAMPLE *> sons_tocando();
void para_sons();

// Sound installed once per test program, into a scratch capture file; true when a driver came up.
bool som_instalado();

// The effects of vimba::arquivo playing now, by name ("comer", "muro", "mordida", "portal"; "?"
// for another sample), joined by "+"; "" for silence.
std::string som_tocando();

// Sizes of the stand-in images; the shipped ones by default.
struct Tamanhos {
    int muro_w = 20, muro_h = 20;
    int segmento_w = 20, segmento_h = 20;
    int comida_w = 20, comida_h = 20;
    int portal_w = 40, portal_h = 40;
};

// Builds an eleven-object stand-in data file (solid images of the given sizes, short silent
// but distinct samples, an empty tune, a grey palette), makes it vimba::arquivo and returns it.
// Each call replaces the previous stand-in.
DATAFILE *dados_falsos(const Tamanhos &t = Tamanhos());

// Loads the shipped data file ($VIMBA_FONTE/data/vimba.dat) as vimba::arquivo.
DATAFILE *dados_reais();

// Replaces the snake by nodes at the given points, head first, and sets tamanho_vimba.
void monta_vimba(const std::vector<Ponto> &nos);

// The snake's node positions, head first.
std::vector<Ponto> posicoes();

// A fresh scratch folder under the system's temporary folder.
std::string pasta_temporaria();

}  // namespace apoio

#endif
