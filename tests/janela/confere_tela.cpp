// Test tool: checks a screenshot of the running game against the images of its data file: walls on
// all four sides, the entrance gap open, ten food items and the fixed words of the score line.
// Usage: confere_tela SCREENSHOT.bmp vimba.dat   (status 0 when all holds; findings on stdout)
#include "vimba.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace vimba;

RGB *paleta = nullptr;
BITMAP *foto = nullptr;
bool tudo_certo = true;

void relata(bool certo, const char *o_que, int valor) {
    std::printf("%s: %s (%d)\n", certo ? "ok" : "FALHA", o_que, valor);
    if (!certo) tudo_certo = false;
}

// The screenshot's colour of palette index c: each 6-bit component widened to 8 bits.
int cor_na_foto(int c) {
    auto oito = [](int v) { return (v << 2) | (v >> 4); };
    return makecol24(oito(paleta[c].r), oito(paleta[c].g), oito(paleta[c].b));
}

int na_foto(int x, int y) { return getpixel(foto, x, y) & 0xFFFFFF; }

// Share (0..1) of the opaque pixels of image b that the screenshot shows unchanged with b's
// top-left corner at (x, y); only the part inside the window counts. -1 when nothing is visible.
double parecenca(BITMAP *b, int x, int y) {
    int opacos = 0, iguais = 0;
    for (int j = 0; j < b->h; j++)
        for (int i = 0; i < b->w; i++) {
            const int c = getpixel(b, i, j);
            if (c == 0 || x + i < 0 || y + j < 0 || x + i >= LARGURA_TELA || y + j >= ALTURA_TELA) continue;
            opacos++;
            iguais += na_foto(x + i, y + j) == cor_na_foto(c);
        }
    return opacos == 0 ? -1 : static_cast<double>(iguais) / opacos;
}

// Every wall tile but the entrance shows (nothing but the snake's corners may lie on a wall).
void confere_muros(BITMAP *muro) {
    const int w = muro->w, h = muro->h;
    struct Lugar {
        int x, y;
    };
    std::vector<Lugar> lugares;
    for (int yy = 0; yy <= ALTURA_TELA; yy += h) {
        if (yy != LINHA_ENTRADA * h) lugares.push_back({0, yy});
        lugares.push_back({LARGURA_TELA - w, yy});
    }
    for (int xx = 0; xx <= LARGURA_TELA; xx += w) {
        lugares.push_back({xx, 0});
        lugares.push_back({xx, ALTURA_TELA - h});
    }
    int faltam = 0;
    for (const Lugar &l : lugares) {
        const double p = parecenca(muro, l.x, l.y);
        if (p >= 0 && p < 0.9) {
            std::printf("  wall tile at (%d, %d) matches %.0f%%\n", l.x, l.y, 100 * p);
            faltam++;
        }
    }
    relata(faltam == 0, "wall tiles on all four sides; tiles not showing", faltam);
}

// The entrance gap shows only the black of cleared pixels and white stars: no wall, no snake.
void confere_entrada(BITMAP *muro) {
    const int y0 = LINHA_ENTRADA * muro->h;
    int outras = 0;
    for (int y = y0; y < y0 + muro->h; y++)
        for (int x = 0; x < muro->w; x++) {
            const int c = na_foto(x, y);
            outras += c != cor_na_foto(0) && c != cor_na_foto(COR_ESTRELA);
        }
    relata(outras == 0, "entrance gap open and empty; other pixels there", outras);
}

// Food items sit on the 20-pixel grid; count the grid places that show the food image.
void confere_comida(BITMAP *c) {
    int achadas = 0;
    for (int y = 0; y + c->h <= ALTURA_TELA; y += GRADE)
        for (int x = 0; x + c->w <= LARGURA_TELA; x += GRADE)
            if (parecenca(c, x, y) >= 0.8) achadas++;
    relata(achadas == NUM_COMIDAS, "food items found on the grid", achadas);
}

// The fixed words of the four texts of the score line, in their colours on an opaque black ground
// (single stars may lie over them).
void confere_placar() {
    struct Texto {
        int x, cor;
        const char *palavras;
    };
    const Texto textos[] = {
        {40, 25, "Tamanho maximo : "}, {220, 35, "Tamanho atual : "}, {390, 45, "Pontos : "}, {500, 55, "Tempo : "}};
    BITMAP *esperado = create_bitmap_ex(8, LARGURA_TELA, ALTURA_TELA);
    for (const Texto &t : textos) {
        clear_bitmap(esperado);
        textout_ex(esperado, font, t.palavras, t.x, 30, t.cor, 0);
        int diferentes = 0, total = 0;
        for (int y = 30; y < 30 + text_height(font); y++)
            for (int x = t.x; x < t.x + text_length(font, t.palavras); x++) {
                total++;
                diferentes += na_foto(x, y) != cor_na_foto(getpixel(esperado, x, y));
            }
        std::printf("  \"%s\" at x = %d: %d of %d pixels differ\n", t.palavras, t.x, diferentes, total);
        relata(diferentes * 20 <= total, "score line text in its colour", t.cor);
    }
    destroy_bitmap(esperado);
}

}  // namespace

// Loads both files and runs every check; the status tells whether all of them held.
int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.bmp vimba.dat\n", argv[0]);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) return 2;
    set_color_depth(8);
    arquivo = load_datafile(argv[2]);
    if (arquivo == nullptr) {
        std::fprintf(stderr, "confere_tela: cannot load %s\n", argv[2]);
        return 2;
    }
    paleta = static_cast<RGB *>(arquivo[PALETA].dat);
    set_color_conversion(COLORCONV_NONE);
    foto = load_bitmap(argv[1], nullptr);
    if (foto == nullptr || bitmap_color_depth(foto) != 24) {
        std::fprintf(stderr, "confere_tela: %s is not a 24-bit BMP picture\n", argv[1]);
        return 2;
    }
    relata(foto->w == LARGURA_TELA && foto->h == ALTURA_TELA, "screenshot of 640 x 480; width", foto->w);
    if (!tudo_certo) return 1;
    confere_muros(imagem(BMP_MURO));
    confere_entrada(imagem(BMP_MURO));
    confere_comida(imagem(BMP_COMIDA));
    confere_placar();
    return tudo_certo ? 0 : 1;
}
