// After a run that entered a table, in the window: the prompt for the player's name, then the
// table screen, from which any entry's replay is watched.
#include "vimba.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace vimba {

constexpr int COR_TITULO = 25;           // palette index of the titles (the record's colour)
constexpr int COR_TEXTO = 45;            // of a table's lines (the points' colour)
constexpr int COR_NOVA = 35;             // of the run just played (the length's colour)
constexpr int COR_AJUDA = 55;            // of the help line (the time's colour)
constexpr int COR_ESCOLHA = 1;           // the chosen line's background
constexpr int ALTURA_LINHA = 12;         // a text line, pixels
constexpr int X_TABELA = 48;             // a table's left edge, pixels
constexpr int Y_GERAL = 40;              // the all-time table's title, pixels
constexpr int Y_DIARIA = 228;            // the daily table's title, pixels
constexpr int Y_AJUDA = 440;             // the help line, pixels
constexpr int Y_PEDIDO = 200;            // the name's prompt, pixels
constexpr int ESPERA_TELA = 20;          // between two looks at the keys, ms
constexpr int LARGURA_COLUNA_NOME = 14;  // the name's column, characters
constexpr char VARIAVEL_SEM_TELA[] = "VIMBA_SEM_TELA_TABELAS";  // "1": a run enters the tables under
                                                               //   the last name, nothing asked

// The background of these screens: the game's picture inside its walls.
static void fundo_da_tela() {
    BITMAP *muro = imagem(BMP_MURO);
    const int w = muro->w, h = muro->h;
    clear_bitmap(buffer);
    stretch_sprite(buffer, imagem(BMP_FUNDO), w, h, LARGURA_TELA - w, ALTURA_TELA - h);
    for (int yy = 0; yy <= ALTURA_TELA; yy += h) {
        draw_sprite(buffer, muro, 0, yy);
        draw_sprite(buffer, muro, LARGURA_TELA - w, yy);
    }
    for (int xx = 0; xx <= LARGURA_TELA; xx += w) {
        draw_sprite(buffer, muro, xx, 0);
        draw_sprite(buffer, muro, xx, ALTURA_TELA - h);
    }
}

// UTF-8 of one code point below U+0800 (every letter a name may hold).
static void acrescenta_ponto(std::string &s, int c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else {
        s += static_cast<char>(0xc0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// Code points in a UTF-8 text.
static int letras(const std::string &s) {
    int n = 0;
    for (char c : s) n += (static_cast<uint8_t>(c) & 0xc0) != 0x80;
    return n;
}

// Follows a key held since the screen opened: a key counts only once it has been seen up (the
// Esc that ended the run, the Enter that closed the message box).
struct Tecla {
    int codigo;
    bool solta = false;
    bool nova(bool apertada_no_buffer) {
        if (!key[codigo]) solta = true;
        return apertada_no_buffer && solta;
    }
};

// Asks for the player's name, pre-filled: letters typed are added (those a name may hold, up to
// its length), Backspace takes the last one back, Enter or the pad's A keeps what is shown, Esc
// the pre-filled name; the close button or a signal keep the pre-filled one too. Answers the
// name to keep.
static std::string pede_nome(const std::string &pre) {
    std::string nome = pre;
    bool intocado = true;  // the pre-filled name, replaced by the first letter typed
    Tecla esc{KEY_ESC}, enter{KEY_ENTER};
    apelidos_das_setas(false);
    struct Religa {
        ~Religa() { apelidos_das_setas(true); }
    } religa;
    clear_keybuf();
    pad_confirmou();
    for (;;) {
        if (sair.load(std::memory_order_relaxed) != 0 || fim_pelo_sistema()) return pre;
        atualiza_controles(milesimos.load(std::memory_order_relaxed));
        bool confirma = pad_confirmou(), desiste = false;
        bool viu_esc = false, viu_enter = false;
        while (keypressed()) {
            int codigo = 0;
            const int c = ureadkey(&codigo);
            if (codigo == KEY_ESC) {
                viu_esc = true;
            } else if (codigo == KEY_ENTER || codigo == KEY_ENTER_PAD) {
                viu_enter = true;
            } else if (codigo == KEY_BACKSPACE) {
                intocado = false;
                while (!nome.empty() && (static_cast<uint8_t>(nome.back()) & 0xc0) == 0x80) nome.pop_back();
                if (!nome.empty()) nome.pop_back();
            } else if (c > 0 && letra_de_nome(static_cast<uint32_t>(c)) && (intocado || letras(nome) < NOME_MAXIMO_JOGADOR) &&
                       !(c == ' ' && (intocado || nome.empty()))) {
                if (intocado) nome.clear();
                intocado = false;
                acrescenta_ponto(nome, c);
            }
        }
        desiste = esc.nova(viu_esc);
        confirma = enter.nova(viu_enter) || confirma;
        if (desiste) return pre;
        if (confirma) {
            const std::string limpo = limpa_nome(nome);
            return limpo.empty() ? pre : limpo;
        }
        fundo_da_tela();
        textout_centre_ex(buffer, font, texto(TX_PEDE_NOME), LARGURA_TELA / 2, Y_PEDIDO, COR_TITULO, -1);
        const std::string mostrado = nome + "_";
        textout_centre_ex(buffer, font, mostrado.c_str(), LARGURA_TELA / 2, Y_PEDIDO + 2 * ALTURA_LINHA, COR_NOVA, 0);
        textout_centre_ex(buffer, font, texto(TX_AJUDA_NOME), LARGURA_TELA / 2, Y_AJUDA, COR_AJUDA, -1);
        mostra_quadro();
        rest(ESPERA_TELA);
    }
}

// One line of a table: rank, name, length, food, MM:SS and when (local), in the name's column
// padded by code points.
static std::string linha_da_tabela(int pos, const Entrada &e) {
    std::string nome = e.nome;
    for (int i = letras(nome); i < LARGURA_COLUNA_NOME; i++) nome += ' ';
    char t[128];
    std::snprintf(t, sizeof t, "%2d  %s %5d %6d  %02d:%02d  %s", pos, nome.c_str(), e.tamanho, e.comidas, e.segundos / 60,
                  e.segundos % 60, hora_local(e.inicio).c_str());
    return t;
}

// Draws one table from y: its title, the columns' names and its lines, the chosen one on a band
// and the run just played in its own colour.
static void desenha_tabela(int y, const char *titulo, const std::vector<const Entrada *> &v, int primeira, int escolhida,
                           const std::vector<uint8_t> &nova) {
    textout_ex(buffer, font, titulo, X_TABELA, y, COR_TITULO, -1);
    textout_ex(buffer, font, texto(TX_COLUNAS_TABELA), X_TABELA, y + ALTURA_LINHA, COR_AJUDA, -1);
    for (size_t i = 0; i < v.size(); i++) {
        const int yy = y + static_cast<int>(i + 2) * ALTURA_LINHA;
        const bool esta = primeira + static_cast<int>(i) == escolhida;
        if (esta) rectfill(buffer, X_TABELA - 4, yy - 2, LARGURA_TELA - X_TABELA + 4, yy + ALTURA_LINHA - 3, COR_ESCOLHA);
        const std::string l = (v[i]->partida == nova ? "> " : "  ") + linha_da_tabela(static_cast<int>(i) + 1, *v[i]);
        textout_ex(buffer, font, l.c_str(), X_TABELA - 16, yy, v[i]->partida == nova ? COR_NOVA : COR_TEXTO, -1);
    }
}

// Plays a table's entry in the window with the viewer (its keys: P, V, Esc), then gives the
// screen back. A replay made with another vimba.dat cannot be shown and is left alone.
static void assiste_entrada(const Entrada &e) {
    Partida p;
    char erro[256];
    if (!le_partida(e.partida.data(), e.partida.size(), p, erro, sizeof erro) || p.dados != digesto_arquivo(NOME_DADOS)) return;
    mostra_partida(p);
    clear_keybuf();
}

// The table screen: the all-time table and today's daily one, the run just played marked; the
// arrows choose an entry, Enter watches it, Esc (or the close button, a signal) leaves. Called
// by mostra_tabelas_fim.
static void tela_tabelas(const std::vector<uint8_t> &nova) {
    Tecla esc{KEY_ESC}, enter{KEY_ENTER};
    int escolhida = -1;
    clear_keybuf();
    for (;;) {
        if (sair.load(std::memory_order_relaxed) != 0 || fim_pelo_sistema()) return;
        Tabelas t;
        carrega_tabelas(t);
        const int32_t hoje = dia_utc(static_cast<int64_t>(std::time(nullptr)));
        const std::vector<const Entrada *> geral = tabela_geral(t), diaria = tabela_do_dia(t, hoje);
        std::vector<const Entrada *> todas = geral;
        todas.insert(todas.end(), diaria.begin(), diaria.end());
        if (todas.empty()) return;
        if (escolhida < 0 || escolhida >= static_cast<int>(todas.size())) {
            escolhida = 0;
            for (size_t i = 0; i < todas.size(); i++)
                if (todas[i]->partida == nova) {
                    escolhida = static_cast<int>(i);
                    break;
                }
        }
        atualiza_controles(milesimos.load(std::memory_order_relaxed));
        bool viu_esc = false, viu_enter = pad_confirmou();
        while (keypressed()) {
            int codigo = 0;
            ureadkey(&codigo);
            if (codigo == KEY_ESC) viu_esc = true;
            if (codigo == KEY_ENTER || codigo == KEY_ENTER_PAD) viu_enter = true;
            if (codigo == KEY_UP || codigo == KEY_W) escolhida = std::max(0, escolhida - 1);
            if (codigo == KEY_DOWN || codigo == KEY_S) escolhida = std::min(static_cast<int>(todas.size()) - 1, escolhida + 1);
        }
        if (esc.nova(viu_esc)) return;
        if (enter.nova(viu_enter)) {
            const Entrada vista = *todas[static_cast<size_t>(escolhida)];
            assiste_entrada(vista);
            esc.solta = enter.solta = false;
            poe_titulo();
            continue;
        }
        fundo_da_tela();
        desenha_tabela(Y_GERAL, texto(TX_TABELA_GERAL), geral, 0, escolhida, nova);
        char titulo[96];
        std::snprintf(titulo, sizeof titulo, texto(TX_TABELA_DIARIA), data_do_dia(hoje).c_str());
        desenha_tabela(Y_DIARIA, titulo, diaria, static_cast<int>(geral.size()), escolhida, nova);
        textout_centre_ex(buffer, font, texto(TX_AJUDA_TABELAS), LARGURA_TELA / 2, Y_AJUDA, COR_AJUDA, -1);
        mostra_quadro();
        rest(ESPERA_TELA);
    }
}

// After the end message of a live run that entered a table: the window again, the name asked
// (kept in the file when it changed), then the table screen. Nothing when the system ended the
// run (nobody to ask) or the window cannot be had. Called by shutdown, desktop only.
void mostra_tabelas_fim() {
#ifndef ALLEGRO_WEB
    if (modo != Modo::AO_VIVO || !entrou_tabela || fim_pelo_sistema() || sair.load(std::memory_order_relaxed) != 0) return;
    const char *sem = std::getenv(VARIAVEL_SEM_TELA);
    if (sem != nullptr && std::strcmp(sem, "1") == 0) return;
    if (!abre_tela(zoom, tela_cheia) && !abre_tela(1, false)) return;
    set_palette(static_cast<RGB *>(arquivo[PALETA].dat));
    poe_titulo();
    const std::vector<uint8_t> nova = partida_entrada;
    const std::string nome = pede_nome(nome_jogador);
    if (nome != nome_jogador) {
        renomeia_partida(nova, nome);
        nome_jogador = nome;
    }
    tela_tabelas(nova);
#endif
}

}  // namespace vimba
