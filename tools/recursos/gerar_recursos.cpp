// Writes the sources of vimba.dat (palette, images, sounds, music) and the application icons.
//
// Usage: gerar_recursos FONTES_DIR SRC_DIR
// Everything comes from a fixed-seed generator, so two runs write the same bytes. Each medium is
// made in its own file (paleta, imagens, icones, sons, musica.cpp; shared pieces in recursos.h).
#include "recursos.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace recursos;

// Generates every source file; called by the "dados" build target.
int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FONTES_DIR SRC_DIR\n", argv[0]);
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
  // The web page's, for the home screen of a phone: the yellow square sits well inside the
  // middle 80 % that a maskable icon must keep, so the larger one serves as maskable too.
  for (int lado : TAMANHOS_ICONE_WEB) grava_png(src + "/icone" + std::to_string(lado) + ".png", pinta_icone_grande(lado));

  return 0;
}
