// Scripted player: the game's look learnt from its data file, and the reading of a frame.
#include "visao.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace jogador {

namespace {

// Positions of the objects in the data file, as the game reads them.
constexpr int OBJ_MURO = 1, OBJ_SEGMENTO = 2, OBJ_COMIDA = 3, OBJ_FUNDO = 4, OBJ_PORTAL = 5, OBJ_PALETA = 9;
constexpr int OBJETOS = 11;
constexpr int CORES_TEXTO[] = {25, 35, 45, 55};   // the score line's colours
constexpr int COR_ESTRELAS = 255;
constexpr int LINHA_PLACAR = 30;                  // y of the score line

// Screen colour of a 6-bit palette entry, as the X window shows it.
uint32_t cor_tela(const RGB &c) {
    auto v = [](int x) { return static_cast<uint32_t>((x << 2) | (x >> 4)); };
    return (v(c.r) << 16) | (v(c.g) << 8) | v(c.b);
}

// Screen colours of an image's opaque pixels.
std::set<uint32_t> cores_de(BITMAP *b, const uint32_t *cor) {
    std::set<uint32_t> s;
    for (int yy = 0; yy < b->h; yy++)
        for (int xx = 0; xx < b->w; xx++) {
            int i = getpixel(b, xx, yy);
            if (i != 0) s.insert(cor[i]);
        }
    return s;
}

}  // namespace

// Cells of the frame that show a segment: the visible length of the snake.
int Leitura::celulas_cobra() const {
    return static_cast<int>(std::count(cobra.begin(), cobra.end(), 1));
}

// Loads vimba.dat and derives from it the colours, the still background and the glyphs; called
// once by the player's start-up.
bool Referencia::carrega(const std::string &arquivo, std::string &erro) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        erro = "the library did not start";
        return false;
    }
    set_color_depth(8);
    DATAFILE *d = load_datafile(arquivo.c_str());
    if (d == nullptr) {
        erro = "cannot load " + arquivo;
        return false;
    }
    for (int i = 0; i < OBJETOS; i++) {
        if (d[i].type == DAT_END) {
            erro = arquivo + " holds fewer objects than the game reads";
            return false;
        }
    }
    for (int i : {OBJ_MURO, OBJ_SEGMENTO, OBJ_COMIDA, OBJ_FUNDO, OBJ_PORTAL}) {
        if (d[i].type != DAT_BITMAP) {
            erro = "object " + std::to_string(i) + " is no image";
            return false;
        }
    }
    RGB *paleta = static_cast<RGB *>(d[OBJ_PALETA].dat);
    for (int i = 0; i < 256; i++) cor_[i] = cor_tela(paleta[i]);

    BITMAP *muro = static_cast<BITMAP *>(d[OBJ_MURO].dat);
    BITMAP *segmento = static_cast<BITMAP *>(d[OBJ_SEGMENTO].dat);
    BITMAP *comida = static_cast<BITMAP *>(d[OBJ_COMIDA].dat);
    BITMAP *imagem_fundo = static_cast<BITMAP *>(d[OBJ_FUNDO].dat);
    BITMAP *portal = static_cast<BITMAP *>(d[OBJ_PORTAL].dat);
    muro_w = muro->w;
    muro_h = muro->h;
    portal_w = portal->w;
    portal_h = portal->h;

    // Colour roles: a segment colour is one that no other moving thing, wall or text uses; the
    // same for the portal. The background picture may share them: there the still background
    // tells them apart.
    std::set<uint32_t> outras = cores_de(muro, cor_);
    for (int c : CORES_TEXTO) outras.insert(cor_[c]);
    outras.insert(cor_[COR_ESTRELAS]);
    outras.insert(cor_[0]);
    auto c_seg = cores_de(segmento, cor_), c_com = cores_de(comida, cor_), c_por = cores_de(portal, cor_);
    classe_.assign(1u << 24, 0);
    for (uint32_t c : c_seg)
        if (!outras.count(c) && !c_com.count(c) && !c_por.count(c)) classe_[c] |= SEGMENTO;
    for (uint32_t c : c_por)
        if (!outras.count(c) && !c_com.count(c) && !c_seg.count(c)) classe_[c] |= PORTAL;
    for (uint32_t c : c_com) classe_[c] |= COMIDA;
    classe_[cor_[COR_ESTRELAS]] |= ESTRELA;

    // The still picture under everything: the stretched background and the walls.
    BITMAP *tela = create_bitmap_ex(8, LARGURA, ALTURA);
    clear_bitmap(tela);
    stretch_sprite(tela, imagem_fundo, muro_w, muro_h, LARGURA - muro_w, ALTURA - muro_h);
    for (int yy = 0; yy <= ALTURA; yy += muro_h) {
        draw_sprite(tela, muro, 0, yy);
        draw_sprite(tela, muro, LARGURA - muro_w, yy);
    }
    for (int xx = 0; xx <= LARGURA; xx += muro_w) {
        draw_sprite(tela, muro, xx, 0);
        draw_sprite(tela, muro, xx, ALTURA - muro_h);
    }
    fundo_.resize(LARGURA * ALTURA);
    for (int yy = 0; yy < ALTURA; yy++)
        for (int xx = 0; xx < LARGURA; xx++) fundo_[yy * LARGURA + xx] = cor_[getpixel(tela, xx, yy)];
    destroy_bitmap(tela);

    // A spinning segment always covers the disc round its cell's centre; how many of its pixels
    // there carry a segment colour, at the worst angle.
    for (int dy = 0; dy < CELULA; dy++)
        for (int dx = 0; dx < CELULA; dx++) {
            double ex = dx - 9.5, ey = dy - 9.5;
            if (ex * ex + ey * ey <= 7.5 * 7.5) disco_segmento_.push_back({dx, dy, 0});
        }
    BITMAP *giro = create_bitmap_ex(8, 2 * portal_w, 2 * portal_h);
    ref_segmento_ = 1 << 30;
    for (int a = 0; a < 256; a += 8) {
        clear_bitmap(giro);
        rotate_sprite(giro, segmento, 0, 0, itofix(a));
        int n = 0;
        for (const Ponto &p : disco_segmento_)
            if (classe_[cor_[getpixel(giro, p.dx, p.dy)]] & SEGMENTO) n++;
        ref_segmento_ = std::min(ref_segmento_, n);
    }
    if (ref_segmento_ < 10) {
        erro = "the segment image has too few colours of its own to be told apart";
        return false;
    }

    for (int yy = 0; yy < comida->h; yy++)
        for (int xx = 0; xx < comida->w; xx++) {
            int i = getpixel(comida, xx, yy);
            if (i != 0) molde_comida_.push_back({xx, yy, cor_[i]});
        }

    // The portal turns about its centre: count its own colours in a disc round that centre.
    const int raio = std::min(portal_w, portal_h) * 3 / 8;
    for (int dy = -raio; dy <= raio; dy++)
        for (int dx = -raio; dx <= raio; dx++)
            if (dx * dx + dy * dy <= raio * raio) disco_portal_.push_back({dx, dy, 0});
    ref_portal_ = 1 << 30;
    for (int a = 0; a < 256; a += 8) {
        clear_bitmap(giro);
        rotate_sprite(giro, portal, 0, 0, itofix(a));
        int n = 0;
        for (const Ponto &p : disco_portal_)
            if (classe_[cor_[getpixel(giro, portal_w / 2 + p.dx, portal_h / 2 + p.dy)]] & PORTAL) n++;
        ref_portal_ = std::min(ref_portal_, n);
    }
    destroy_bitmap(giro);
    if (ref_portal_ < 10) {
        erro = "the portal image has too few colours of its own to be told apart";
        return false;
    }

    // The built-in 8 x 8 font, for the digits of the score line.
    BITMAP *letra = create_bitmap_ex(8, 8, 8);
    const char letras[] = " 0123456789";
    for (const char *c = letras; *c; c++) {
        clear_bitmap(letra);
        textprintf_ex(letra, font, 0, 0, 1, 0, "%c", *c);
        auto &g = glifo_[static_cast<int>(*c)];
        g.resize(64);
        for (int i = 0; i < 64; i++) g[i] = static_cast<uint8_t>(getpixel(letra, i % 8, i / 8) != 0);
    }
    destroy_bitmap(letra);
    return true;
}

// True when a segment is drawn on the cell whose top-left corner is (x, y).
bool Referencia::segmento_em(const uint32_t *px, int x, int y) const {
    int n = 0;
    for (const Ponto &p : disco_segmento_) {
        int i = (y + p.dy) * LARGURA + x + p.dx;
        if ((classe_[px[i]] & SEGMENTO) && px[i] != fundo_[i]) n++;
    }
    return 2 * n >= ref_segmento_;
}

// True when the food image is drawn with its top-left corner at (x, y).
bool Referencia::comida_em(const uint32_t *px, int x, int y) const {
    int n = 0;
    for (const Ponto &p : molde_comida_)
        if (px[(y + p.dy) * LARGURA + x + p.dx] == p.cor) n++;
    return 10 * n >= 6 * static_cast<int>(molde_comida_.size());
}

// The number printed in colour `cor` from (x, y) on, at most max_chars characters of the font;
// -1 when a segment covers the place or no digit is there. Stars drawn over it are skipped.
int Referencia::numero(const uint32_t *px, int x, int y, int cor, int max_chars) const {
    for (int yy = y - 2; yy < y + 10; yy++)
        for (int xx = x - 140; xx < x + 8 * max_chars; xx++)
            if (xx >= 0 && (classe_[px[yy * LARGURA + xx]] & SEGMENTO)) return -1;
    const uint32_t tinta = cor_[cor], papel = cor_[0], estrela = cor_[COR_ESTRELAS];
    int valor = 0, digitos = 0;
    for (int k = 0; k < max_chars; k++) {
        char achado = 0;
        for (const char *c = " 0123456789"; *c && !achado; c++) {
            const auto &g = glifo_[static_cast<int>(*c)];
            bool igual = true;
            for (int i = 0; i < 64 && igual; i++) {
                uint32_t p = px[(y + i / 8) * LARGURA + x + 8 * k + i % 8];
                if (p != estrela && p != (g[i] ? tinta : papel)) igual = false;
            }
            if (igual) achado = *c;
        }
        if (achado == 0 || (achado == ' ' && digitos > 0)) break;
        if (achado != ' ') {
            valor = valor * 10 + (achado - '0');
            digitos++;
        }
    }
    return digitos > 0 ? valor : -1;
}

// Reads where the snake, the food and the portal are drawn, and the lengths in the score line.
Leitura Referencia::le(const uint32_t *px) const {
    Leitura l;
    l.cobra.assign(COLUNAS * LINHAS, 0);
    l.comida.assign(COLUNAS * LINHAS, 0);
    for (int y = 0; y < ALTURA; y += CELULA)
        for (int x = 0; x < LARGURA; x += CELULA) {
            Celula c{x, y};
            if (segmento_em(px, x, y)) l.cobra[c.indice()] = 1;
            if (x >= muro_w && y >= muro_h && x + CELULA <= LARGURA - muro_w && y + CELULA <= ALTURA - muro_h &&
                comida_em(px, x, y))
                l.comida[c.indice()] = 1;
        }

    // The portal: its own colours, off the still background, counted round each centre it can
    // have (its centre less 9 lies on the grid).
    std::vector<uint8_t> marca(LARGURA * ALTURA, 0);
    for (int i = 0; i < LARGURA * ALTURA; i++)
        marca[i] = static_cast<uint8_t>((classe_[px[i]] & PORTAL) && px[i] != fundo_[i]);
    int melhor = 0;
    const int margem = std::max(portal_w, portal_h) / 2;
    for (int cy = 9; cy < ALTURA; cy += CELULA) {
        if (cy - margem < 0 || cy + margem >= ALTURA) continue;
        for (int cx = 9; cx < LARGURA; cx += CELULA) {
            if (cx - margem < 0 || cx + margem >= LARGURA) continue;
            int n = 0;
            for (const Ponto &p : disco_portal_) n += marca[(cy + p.dy) * LARGURA + cx + p.dx];
            if (n > melhor) {
                melhor = n;
                l.portal_cx = cx;
                l.portal_cy = cy;
            }
        }
    }
    l.tem_portal = 100 * melhor >= 35 * ref_portal_;

    l.tamanho_maximo = numero(px, 40 + 8 * 17, LINHA_PLACAR, 25, 5);
    l.tamanho_atual = numero(px, 220 + 8 * 16, LINHA_PLACAR, 35, 5);
    return l;
}

// The fade-in is over once the top wall shows exactly the colours of the still picture.
bool Referencia::cores_prontas(const uint32_t *px) const {
    int iguais = 0, total = 0;
    for (int yy = 0; yy < muro_h; yy++)
        for (int xx = 0; xx < LARGURA; xx++, total++) iguais += px[yy * LARGURA + xx] == fundo_[yy * LARGURA + xx];
    return 100 * iguais >= 95 * total;
}

// Counts star pixels that one frame has and the other has not, away from the snake and the
// portal (their spinning pictures may hold the same white).
int Referencia::estrelas_diferentes(const uint32_t *a, const uint32_t *b, const Leitura &l) const {
    const uint32_t estrela = cor_[COR_ESTRELAS];
    std::vector<char> longe(COLUNAS * LINHAS, 1);
    for (int i = 0; i < COLUNAS * LINHAS; i++) {
        if (!l.cobra[i]) continue;
        int cx = i % COLUNAS, cy = i / COLUNAS;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (cx + dx >= 0 && cx + dx < COLUNAS && cy + dy >= 0 && cy + dy < LINHAS)
                    longe[(cy + dy) * COLUNAS + cx + dx] = 0;
    }
    int n = 0;
    for (int yy = 0; yy < ALTURA; yy++)
        for (int xx = 0; xx < LARGURA; xx++) {
            int i = yy * LARGURA + xx;
            if (!longe[(yy / CELULA) * COLUNAS + xx / CELULA]) continue;
            if (l.tem_portal && std::abs(xx - l.portal_cx) <= portal_w && std::abs(yy - l.portal_cy) <= portal_h) continue;
            if (fundo_[i] != estrela && ((a[i] == estrela) != (b[i] == estrela))) n++;
        }
    return n;
}

}  // namespace jogador
