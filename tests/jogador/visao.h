// Scripted player: what the game's pictures look like, and the reading of one frame of its window.
#ifndef JOGADOR_VISAO_H
#define JOGADOR_VISAO_H

#include <cstdint>
#include <string>
#include <vector>

namespace jogador {

constexpr int LARGURA = 640;             // the game's window
constexpr int ALTURA = 480;
constexpr int CELULA = 20;               // the grid the snake and the food live on
constexpr int COLUNAS = LARGURA / CELULA;
constexpr int LINHAS = ALTURA / CELULA;

// One grid cell, by its top-left corner in pixels.
struct Celula {
    int x = 0, y = 0;
    bool operator==(const Celula &o) const { return x == o.x && y == o.y; }
    bool operator!=(const Celula &o) const { return !(*this == o); }
    int indice() const { return (y / CELULA) * COLUNAS + x / CELULA; }
    bool na_tela() const { return x >= 0 && y >= 0 && x < LARGURA && y < ALTURA; }
};

// What one frame shows, as far as the player needs it.
struct Leitura {
    std::vector<char> cobra;     // COLUNAS * LINHAS: a snake segment is drawn on the cell
    std::vector<char> comida;    // a food item is drawn on the cell
    bool tem_portal = false;
    int portal_cx = 0, portal_cy = 0;   // the portal's centre, pixels
    int tamanho_atual = -1;      // the score line's numbers; -1 where something covers them
    int tamanho_maximo = -1;
    int celulas_cobra() const;
};

// The look of the game, learnt from its data file: palette, images, the still background.
class Referencia {
public:
    // Loads the data file (the library started without a display); false with the reason.
    bool carrega(const std::string &arquivo, std::string &erro);

    // Reads a frame of the window: 640 x 480 pixels, 0xRRGGBB.
    Leitura le(const uint32_t *px) const;

    // True once the fade-in is over: the walls show in the palette's own colours.
    bool cores_prontas(const uint32_t *px) const;

    // Star pixels (the stars' white) at places where one frame has them and the other not,
    // away from the snake and the portal that `l` found.
    int estrelas_diferentes(const uint32_t *a, const uint32_t *b, const Leitura &l) const;

    // Geometry from the images: wall tile, portal, and the cell where every life starts.
    int muro_w = 20, muro_h = 20;
    int portal_w = 40, portal_h = 40;
    Celula entrada() const { return Celula{0, 12 * muro_h}; }
    // The head's cell when it comes out of a portal centred at (cx, cy).
    static Celula saida_portal(int cx, int cy) { return Celula{cx - 9, cy - 9}; }

private:
    enum : uint8_t { SEGMENTO = 1, COMIDA = 2, PORTAL = 4, ESTRELA = 8 };
    struct Ponto {
        int dx, dy;
        uint32_t cor;
    };
    std::vector<uint8_t> classe_;        // 2^24 entries: the roles of each screen colour
    std::vector<uint32_t> fundo_;        // background picture and walls, as drawn
    std::vector<Ponto> disco_segmento_;  // offsets within a cell that a spinning segment always covers
    int ref_segmento_ = 0;               // segment-coloured pixels of the image in that disc
    std::vector<Ponto> molde_comida_;    // the food image's opaque pixels
    std::vector<Ponto> disco_portal_;    // offsets round the portal's centre
    int ref_portal_ = 0;
    uint32_t cor_[256] = {};             // screen colour of each palette index
    std::vector<uint8_t> glifo_[128];    // 8 x 8 glyphs of the built-in font

    bool segmento_em(const uint32_t *px, int x, int y) const;
    bool comida_em(const uint32_t *px, int x, int y) const;
    int numero(const uint32_t *px, int x, int y, int cor, int max_chars) const;
};

}  // namespace jogador

#endif
