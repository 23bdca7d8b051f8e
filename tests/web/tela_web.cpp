// Test tool of the web tests: what a picture of the game shows, from the data file's own images.
//   tela_web cores vimba.dat                 the colours (as the canvas shows them, "R G B") that
//                                            only the segment, only the portal, and the stars have
//   tela_web placar SHOT.bmp vimba.dat N     status 0 when the score line's "Tamanho maximo" reads N
#include "vimba.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

using namespace vimba;

RGB *paleta = nullptr;

// The canvas's colour of palette index c: each 6-bit component widened to 8 bits, as on X11.
int cor_na_tela(int c) {
    auto oito = [](int v) { return (v << 2) | (v >> 4); };
    return makecol24(oito(paleta[c].r), oito(paleta[c].g), oito(paleta[c].b));
}

// The screen colours of an image's opaque pixels.
std::set<int> cores_de(BITMAP *b) {
    std::set<int> s;
    for (int j = 0; j < b->h; j++)
        for (int i = 0; i < b->w; i++)
            if (getpixel(b, i, j) != 0) s.insert(cor_na_tela(getpixel(b, i, j)));
    return s;
}

void escreve(const char *nome, int cor) {
    std::printf("%s %d %d %d\n", nome, getr24(cor), getg24(cor), getb24(cor));
}

// Colours of image `de` that no other image, score text, star or the black ground has.
void proprias(const char *nome, int de) {
    std::set<int> outras;
    for (int i : {BMP_MURO, BMP_SEGMENTO, BMP_COMIDA, BMP_FUNDO, BMP_PORTAL}) {
        if (i == de) continue;
        const std::set<int> s = cores_de(imagem(i));
        outras.insert(s.begin(), s.end());
    }
    for (int c : {0, 25, 35, 45, 55, COR_ESTRELA}) outras.insert(cor_na_tela(c));
    for (int c : cores_de(imagem(de)))
        if (!outras.count(c)) escreve(nome, c);
}

// The number field of "Tamanho maximo : %3d" (x = 40, y = 30, palette index 25 on black) drawn
// for n, against the shot: at most a few pixels may differ (a star crossing it).
int confere_placar(const char *arquivo_foto, int n) {
    set_color_conversion(COLORCONV_NONE);
    BITMAP *foto = load_bitmap(arquivo_foto, nullptr);
    if (foto == nullptr || bitmap_color_depth(foto) != 24) {
        std::fprintf(stderr, "tela_web: %s is not a 24-bit BMP picture\n", arquivo_foto);
        return 2;
    }
    char texto[64];
    std::snprintf(texto, sizeof texto, "Tamanho maximo : %3d", n);
    const int x0 = 40, y0 = 30, inicio_numero = x0 + text_length(font, "Tamanho maximo : ");
    BITMAP *esperado = create_bitmap_ex(8, LARGURA_TELA, ALTURA_TELA);
    clear_bitmap(esperado);
    textout_ex(esperado, font, texto, x0, y0, 25, 0);
    int diferentes = 0, total = 0;
    for (int y = y0; y < y0 + text_height(font); y++)
        for (int x = inicio_numero; x < x0 + text_length(font, texto); x++) {
            total++;
            diferentes += (getpixel(foto, x, y) & 0xFFFFFF) != cor_na_tela(getpixel(esperado, x, y));
        }
    std::printf("\"%s\": %d of the number's %d pixels differ\n", texto, diferentes, total);
    return diferentes <= 3 ? 0 : 1;
}

}  // namespace

// Loads the data file and runs the asked check.
int main(int argc, char **argv) {
    const bool cores = argc == 3 && std::strcmp(argv[1], "cores") == 0;
    const bool placar = argc == 5 && std::strcmp(argv[1], "placar") == 0;
    if (!cores && !placar) {
        std::fprintf(stderr, "usage: %s cores vimba.dat | placar SHOT.bmp vimba.dat N\n", argv[0]);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) return 2;
    set_color_depth(8);
    arquivo = load_datafile(argv[cores ? 2 : 3]);
    if (arquivo == nullptr) {
        std::fprintf(stderr, "tela_web: cannot load %s\n", argv[cores ? 2 : 3]);
        return 2;
    }
    paleta = static_cast<RGB *>(arquivo[PALETA].dat);
    if (placar) return confere_placar(argv[2], std::atoi(argv[4]));
    proprias("segmento", BMP_SEGMENTO);
    proprias("portal", BMP_PORTAL);
    escreve("estrela", cor_na_tela(COR_ESTRELA));
    return 0;
}
