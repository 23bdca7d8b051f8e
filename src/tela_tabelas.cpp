// After a run that entered a table, in the window: the prompt for the player's name, then the
// table screen, from which any entry's replay is watched.
#include "vimba.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace vimba {

#ifndef ALLEGRO_WEB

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
constexpr int Y_AVISO = 24;              // what came of a send or a request, pixels
constexpr int Y_ONLINE = 36;             // the online tables' first title, pixels
constexpr int Y_PEDIDO = 200;            // the name's prompt, pixels
constexpr int ESPERA_TELA = 20;          // between two looks at the keys, ms
constexpr int LARGURA_COLUNA_NOME = 14;  // the name's column, characters
constexpr char VARIAVEL_SEM_TELA[] = "VIMBA_SEM_TELA_TABELAS";  // "1": a run enters the tables under
                                                               //   the last name, nothing asked

// The background of these screens: the game's picture inside its walls.
static void fundo_da_tela() {
    BITMAP *muro = imagem(BMP_MURO);
    clear_bitmap(buffer);
    stretch_sprite(buffer, imagem(BMP_FUNDO), muro->w, muro->h, LARGURA_TELA - muro->w, ALTURA_TELA - muro->h);
    desenha_muros(false);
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
    // A press in the buffer counts when the key was seen up at an earlier look: the repeats of a
    // key held as the screen opened may reach the buffer after it was emptied, with the key's
    // release, and are not a new press.
    bool nova(bool apertada_no_buffer) {
        const bool conta = apertada_no_buffer && solta;
        if (!key[codigo]) solta = true;
        return conta;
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
    bool titulado = false;  // the title says the prompt once its keys have had a first look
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
        if (!titulado) set_window_title(texto(TX_TITULO_NOME));  // what the tests wait for
        titulado = true;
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

// A line of a table as drawn: rank, name, length, food, time, when; marked for the run just played.
struct Linha {
    int pos = 0;
    std::string nome;
    int tamanho = 0, comidas = 0, segundos = 0;
    int64_t inicio = 0;
    bool marcada = false;
};

// The lines of a local table, the run just played marked.
static std::vector<Linha> linhas(const std::vector<const Entrada *> &v, const std::vector<uint8_t> &nova) {
    std::vector<Linha> r;
    for (size_t i = 0; i < v.size(); i++)
        r.push_back({static_cast<int>(i) + 1, v[i]->nome, v[i]->tamanho, v[i]->comidas, v[i]->segundos, v[i]->inicio,
                     v[i]->partida == nova});
    return r;
}

// The lines of an online table, the run sent marked (by its id).
static std::vector<Linha> linhas(const std::vector<EntradaOnline> &v, int64_t enviada) {
    std::vector<Linha> r;
    for (const EntradaOnline &e : v) r.push_back({e.posicao, e.nome, e.tamanho, e.comidas, e.segundos, e.inicio, e.id == enviada});
    return r;
}

// One line's text: rank, name, length, food, MM:SS and when (local), in the name's column padded
// by code points.
static std::string texto_da_linha(const Linha &l) {
    std::string nome = l.nome;
    for (int i = letras(nome); i < LARGURA_COLUNA_NOME; i++) nome += ' ';
    char t[160];
    std::snprintf(t, sizeof t, "%2d  %s %5d %6d  %02d:%02d  %s", l.pos, nome.c_str(), l.tamanho, l.comidas, l.segundos / 60,
                  l.segundos % 60, l.inicio > 0 ? hora_local(l.inicio).c_str() : "");
    return t;
}

// Draws one table from y: its title, the columns' names and its lines, the chosen one on a band
// and the run just played in its own colour. Answers the y below it.
static int desenha_tabela(int y, const std::string &titulo, const std::vector<Linha> &v, int primeira, int escolhida) {
    textout_ex(buffer, font, titulo.c_str(), X_TABELA, y, COR_TITULO, -1);
    textout_ex(buffer, font, texto(TX_COLUNAS_TABELA), X_TABELA, y + ALTURA_LINHA, COR_AJUDA, -1);
    for (size_t i = 0; i < v.size(); i++) {
        const int yy = y + static_cast<int>(i + 2) * ALTURA_LINHA;
        const bool esta = primeira + static_cast<int>(i) == escolhida;
        if (esta) rectfill(buffer, X_TABELA - 4, yy - 2, LARGURA_TELA - X_TABELA + 4, yy + ALTURA_LINHA - 3, COR_ESCOLHA);
        const std::string l = (v[i].marcada ? "> " : "  ") + texto_da_linha(v[i]);
        textout_ex(buffer, font, l.c_str(), X_TABELA - 16, yy, v[i].marcada ? COR_NOVA : COR_TEXTO, -1);
    }
    return y + static_cast<int>(v.size() + 2) * ALTURA_LINHA + ALTURA_LINHA / 2;
}

// Shows a kept run's bytes in the window with the viewer (its keys: P, V, Esc), then gives the
// screen back. A replay made with another vimba.dat cannot be shown and is left alone.
static void assiste_bytes(const std::vector<uint8_t> &bytes) {
    Partida p;
    char erro[256];
    if (!le_partida(bytes.data(), bytes.size(), p, erro, sizeof erro) || p.dados != digesto_arquivo(NOME_DADOS)) return;
    mostra_partida(p);
    clear_keybuf();
}

// The online part's state, filled by requests made beside the screen (a network that never
// answers never holds the window), read by the screen under its lock.
struct Online {
    std::mutex trava;
    bool ocupado = false;                // a request is under way
    bool lido = false, fora = false;     // the tables were read; the server could not be reached
    std::vector<EntradaOnline> geral, diaria, sua;  // the tables, and the run sent with its neighbours
    int64_t enviada = 0;                 // the id of the run sent, once taken
    std::string aviso;                   // what came of the last send, or the state of a request
    std::vector<uint8_t> para_ver;       // a replay fetched, for the screen to show
};
static Online online;
static std::vector<std::thread> pedidos;  // the requests made, joined at the end (each bounded by its timeouts)

// Starts a request beside the screen, unless one is under way; trabalho fills `online` itself.
template <typename F>
static void pede_ao_lado(const char *aviso, F trabalho) {
    {
        std::lock_guard<std::mutex> g(online.trava);
        if (online.ocupado) return;
        online.ocupado = true;
        online.aviso = aviso;
    }
    pedidos.emplace_back([trabalho] {
        trabalho();
        std::lock_guard<std::mutex> g(online.trava);
        online.ocupado = false;
    });
}

// Reads the online tables (all time, and the day's) into `online`.
static void le_online(int32_t hoje) {
    std::vector<EntradaOnline> g, d;
    const bool ok = le_tabela_online(-1, g) && le_tabela_online(hoje, d);
    std::lock_guard<std::mutex> trava(online.trava);
    online.lido = ok;
    online.fora = !ok;
    online.geral = g;
    online.diaria = d;
    online.aviso = ok ? "" : texto(TX_ONLINE_FORA);
}

// The table screen: the all-time table and today's daily one, the run just played marked; the
// arrows choose an entry, Enter watches it, Esc (or the close button, a signal) leaves. With an
// online table set: E sends the run (queued first, so nothing is lost while the server is away),
// Tab shows the online tables (all time, the day's, the run sent with its neighbours), whose
// entries are watched the same way, their replays fetched. Called by mostra_tabelas_fim.
static void tela_tabelas(const std::vector<uint8_t> &nova, const std::string &nome, int32_t dia_da_partida) {
    Tecla esc{KEY_ESC}, enter{KEY_ENTER};
    const bool com_placar = !endereco_placar().empty();
    const int32_t hoje = dia_utc(static_cast<int64_t>(std::time(nullptr)));
    const int32_t dia_online = dia_da_partida > 0 ? dia_da_partida : hoje;
    bool vendo_online = false;
    int escolhida = -1;
    Tabelas t;
    carrega_tabelas(t);
    clear_keybuf();
    bool titulado = false;  // as at the prompt: titled once the keys have had a first look
    for (;;) {
        if (sair.load(std::memory_order_relaxed) != 0 || fim_pelo_sistema()) return;
        // What the screen shows: the local tables, or the online ones as last read.
        std::vector<Linha> a, b, c;
        std::vector<int64_t> ids;  // online: each line's run, in the order of a, b, c
        std::string aviso;
        std::vector<uint8_t> para_ver;
        if (vendo_online) {
            std::lock_guard<std::mutex> g(online.trava);
            a = linhas(online.geral, online.enviada);
            b = linhas(online.diaria, online.enviada);
            c = linhas(online.sua, online.enviada);
            for (const auto *v : {&online.geral, &online.diaria, &online.sua})
                for (const EntradaOnline &e : *v) ids.push_back(e.id);
            aviso = online.aviso;
            para_ver.swap(online.para_ver);
        } else {
            a = linhas(tabela_geral(t), nova);
            b = linhas(tabela_do_dia(t, hoje), nova);
            std::lock_guard<std::mutex> g(online.trava);
            aviso = online.aviso;
        }
        if (!para_ver.empty()) {
            assiste_bytes(para_ver);
            esc.solta = enter.solta = false;
            titulado = false;
            continue;
        }
        const int total = static_cast<int>(a.size() + b.size() + c.size());
        if (escolhida < 0 || escolhida >= total) {
            escolhida = 0;
            int i = 0;
            for (const auto *v : {&a, &b, &c})
                for (const Linha &l : *v) {
                    if (l.marcada && escolhida == 0) escolhida = i;
                    i++;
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
            if (codigo == KEY_DOWN || codigo == KEY_S) escolhida = std::min(total - 1, escolhida + 1);
            if (com_placar && codigo == KEY_E)
                pede_ao_lado(texto(TX_ONLINE_ENVIANDO), [nova, nome] {
                    const Envio r = envia_ou_guarda(nova, nome);
                    std::vector<EntradaOnline> sua;
                    if (r.resultado == Envio::ACEITA) le_vizinhos_online(r.entrada.id, sua);
                    std::lock_guard<std::mutex> g(online.trava);
                    online.aviso = descreve_envio(r);
                    if (r.resultado == Envio::ACEITA) {
                        online.enviada = r.entrada.id;
                        online.sua = sua;
                    }
                });
            if (com_placar && codigo == KEY_TAB) {
                vendo_online = !vendo_online;
                escolhida = -1;
                if (vendo_online) pede_ao_lado(texto(TX_ONLINE_LENDO), [dia_online] { le_online(dia_online); });
            }
        }
        const bool sai = esc.nova(viu_esc), ve = enter.nova(viu_enter);
        if (!titulado) set_window_title(texto(TX_TITULO_TABELAS));
        titulado = true;
        if (sai) return;
        if (ve && total > 0) {
            if (!vendo_online) {
                const std::vector<const Entrada *> geral = tabela_geral(t), diaria = tabela_do_dia(t, hoje);
                const size_t k = static_cast<size_t>(escolhida);
                const Entrada *e = k < geral.size() ? geral[k] : diaria[k - geral.size()];
                const std::vector<uint8_t> bytes = e->partida;
                assiste_bytes(bytes);
                esc.solta = enter.solta = false;
                titulado = false;
                carrega_tabelas(t);
                continue;
            }
            const int64_t id = ids[static_cast<size_t>(escolhida)];
            pede_ao_lado(texto(TX_ONLINE_LENDO), [id] {
                std::vector<uint8_t> bytes;
                const bool ok = le_replay_online(id, bytes);
                std::lock_guard<std::mutex> g(online.trava);
                online.aviso = ok ? "" : texto(TX_ONLINE_FORA);
                if (ok) online.para_ver = bytes;
            });
        }
        fundo_da_tela();
        char titulo[96];
        if (vendo_online) {
            std::snprintf(titulo, sizeof titulo, texto(TX_ONLINE_DIARIA), data_do_dia(dia_online).c_str());
            int y = desenha_tabela(Y_ONLINE, texto(TX_ONLINE_GERAL), a, 0, escolhida);
            y = desenha_tabela(y, titulo, b, static_cast<int>(a.size()), escolhida);
            if (!c.empty()) desenha_tabela(y, texto(TX_ONLINE_SUA), c, static_cast<int>(a.size() + b.size()), escolhida);
        } else {
            std::snprintf(titulo, sizeof titulo, texto(TX_TABELA_DIARIA), data_do_dia(hoje).c_str());
            desenha_tabela(Y_GERAL, texto(TX_TABELA_GERAL), a, 0, escolhida);
            desenha_tabela(Y_DIARIA, titulo, b, static_cast<int>(a.size()), escolhida);
        }
        textout_centre_ex(buffer, font, texto(TX_AJUDA_TABELAS), LARGURA_TELA / 2, Y_AJUDA, COR_AJUDA, -1);
        if (com_placar) textout_centre_ex(buffer, font, texto(TX_ONLINE_AJUDA), LARGURA_TELA / 2, Y_AJUDA - ALTURA_LINHA, COR_AJUDA, -1);
        if (!aviso.empty()) textout_centre_ex(buffer, font, aviso.c_str(), LARGURA_TELA / 2, Y_AVISO, COR_NOVA, 0);
        mostra_quadro();
        rest(ESPERA_TELA);
    }
}

// After the end message of a live run that entered a table: the window again, the name asked
// (kept in the file when it changed), then the table screen. Nothing when the system ended the
// run (nobody to ask) or the window cannot be had. Called by shutdown, desktop only.
void mostra_tabelas_fim() {
    if (modo != Modo::AO_VIVO || !entrou_tabela || fim_pelo_sistema() || sair.load(std::memory_order_relaxed) != 0) return;
    const char *sem = std::getenv(VARIAVEL_SEM_TELA);
    if (sem != nullptr && std::strcmp(sem, "1") == 0) return;
    if (!abre_tela(zoom, tela_cheia) && !abre_tela(1, false)) return;
    set_palette(static_cast<RGB *>(arquivo[PALETA].dat));
    const std::vector<uint8_t> nova = partida_entrada;
    const std::string nome = pede_nome(nome_jogador);
    if (nome != nome_jogador) {
        renomeia_partida(nova, nome);
        nome_jogador = nome;
    }
    tela_tabelas(nova, nome_jogador, gravada.tipo == PARTIDA_DIARIA ? gravada.dia : 0);
}

// Waits for the table screen's requests still under way (each bounded by its timeouts); called
// by shutdown once the window is gone, so a server that never answers holds no window.
void espera_pedidos() {
    for (std::thread &p : pedidos) p.join();
    pedidos.clear();
}

#else  // the browser: the page asks for the name and shows the tables itself

void mostra_tabelas_fim() {}
void espera_pedidos() {}

#endif

}  // namespace vimba
