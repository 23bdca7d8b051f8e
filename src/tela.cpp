// The screen: the frame's scaled copy, window zoom and full screen, their keys, option and settings file.
#include "vimba.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef ALLEGRO_WITH_XWINDOWS
#include <xalleg.h>
#include <X11/Xatom.h>
#endif
#ifdef _WIN32
#include <winalleg.h>
#endif

namespace vimba {

int zoom = 1;
bool tela_cheia = false;
int escala = 1;
static int margem_x = 0;  // left edge of the picture on the screen, pixels
static int margem_y = 0;  // top edge of the picture on the screen, pixels
BITMAP *ampliado = nullptr;
int zoom_pedido = 0;
const char *arquivo_confere = nullptr;
const char *arquivo_assiste = nullptr;
bool pede_tabelas = false;
const char *arquivo_envia = nullptr;
static unsigned teclas_tela = 0;  // zoom and full-screen keys held at the last look, a bit each
static bool cheia_pedida = false;  // X11: the window the library maps next asks for full screen

static const char NOME_AJUSTES[] = "vimba.cfg";
static const char SECAO_AJUSTES[] = "tela";
static const char CHAVE_ZOOM[] = "zoom";
static const char CHAVE_CHEIA[] = "tela_cheia";
static const char SECAO_SOM[] = "som";
static const char CHAVE_MUDO[] = "mudo";
static const char SECAO_PLACAR[] = "placar";   // the online table: its address
static const char CHAVE_ENDERECO[] = "endereco";
static const char TITULO_JANELA[] = "Space Vimba";

#if defined(ALLEGRO_WEB)
// In the browser the page scales the canvas to the window and has its own full-screen button;
// F11 is the browser's. The game's screen stays the 640 x 480 canvas.
constexpr bool MUDA_DURANTE_JOGO = false;
#else
constexpr bool MUDA_DURANTE_JOGO = true;   // the keys reopen the screen between two frames
#endif
#ifdef _WIN32
constexpr int DPI_PADRAO = 96;          // Windows' display scale of 100 %, dots per inch
#endif
constexpr int TAMANHO_AJUSTES = 4096;   // a longer settings file is taken as damaged, bytes
constexpr int STATUS_USO = 2;           // exit status of a bad command line

// The keys read by confere_teclas_tela, one bit each in teclas_tela.
enum Acao { MAIS, MENOS, CHEIA };
struct Tecla {
    int codigo;    // the library's scancode
    bool com_alt;  // counts only with Alt held
    Acao acao;
};
static const Tecla TECLAS[] = {
    {KEY_EQUALS, false, MAIS},   {KEY_PLUS_PAD, false, MAIS},  {KEY_F10, false, MAIS},
    {KEY_MINUS, false, MENOS},   {KEY_MINUS_PAD, false, MENOS}, {KEY_F9, false, MENOS},
    {KEY_F11, false, CHEIA},     {KEY_ENTER, true, CHEIA},      {KEY_ENTER_PAD, true, CHEIA},
};

// The options that name a kept run: where each puts the file's name, and the text when it is missing.
struct OpcaoArquivo {
    const char *opcao;     // "--NAME", taken as "--NAME FILE" or "--NAME=FILE"
    const char **destino;  // where the file's name goes
    Texto sem_arquivo;     // the complaint when no name follows
};
static const OpcaoArquivo OPCOES_ARQUIVO[] = {
    {"--confere", &arquivo_confere, TX_CONFERE_SEM_ARQUIVO},
    {"--assiste", &arquivo_assiste, TX_ASSISTE_SEM_ARQUIVO},
    {"--envia", &arquivo_envia, TX_ENVIA_SEM_ARQUIVO},
};

// Reads "--zoom N" (or "--zoom=N") into zoom_pedido, "--confere FILE" into arquivo_confere and
// "--assiste FILE" into arquivo_assiste; a file named alone (a file manager's "open with", a replay
// dropped on vimba.exe) is watched as by --assiste, and "--" ends the options (a file whose name
// begins with "-" is then named alone). Called by main before anything else. Answers
// JOGAR, or the status main ends with: 0 after --help, 2 after anything it does not know.
int le_opcoes(int argc, char **argv) {
    bool so_arquivos = false;  // past "--": every word is a file's name, however it begins
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        const char *valor = nullptr;
        if (so_arquivos) {
            if (a[0] == '\0') {
                std::fprintf(stderr, texto(TX_ASSISTE_SEM_ARQUIVO), texto(TX_USO));
                return STATUS_USO;
            }
            arquivo_assiste = a;
            continue;
        }
        if (std::strcmp(a, "--") == 0) {
            so_arquivos = true;
            continue;
        }
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fputs(texto(TX_USO), stdout);
            return 0;
        }
        if (std::strcmp(a, "--diaria") == 0) {
            tipo_jogo = PARTIDA_DIARIA;
            continue;
        }
        if (std::strcmp(a, "--tabelas") == 0) {
            pede_tabelas = true;
            continue;
        }
        bool tomada = false;
        for (const OpcaoArquivo &o : OPCOES_ARQUIVO) {
            const size_t n = std::strlen(o.opcao);
            if (std::strncmp(a, o.opcao, n) != 0 || (a[n] != '\0' && a[n] != '=')) continue;
            const char *nome = a[n] == '=' ? a + n + 1 : (i + 1 < argc ? argv[++i] : nullptr);
            if (nome == nullptr || nome[0] == '\0') {
                std::fprintf(stderr, texto(o.sem_arquivo), texto(TX_USO));
                return STATUS_USO;
            }
            *o.destino = nome;
            tomada = true;
        }
        if (tomada) continue;
        if (a[0] != '-' && a[0] != '\0') {
            arquivo_assiste = a;
            continue;
        }
        if (std::strcmp(a, "--zoom") == 0) {
            if (i + 1 < argc) valor = argv[++i];
        } else if (std::strncmp(a, "--zoom=", 7) == 0) {
            valor = a + 7;
        } else {
            std::fprintf(stderr, texto(TX_OPCAO_DESCONHECIDA), escapa(a).c_str(), texto(TX_USO));
            return STATUS_USO;
        }
        // One digit from 1 to 4 and nothing else.
        if (valor == nullptr || valor[0] < '1' || valor[0] > '0' + ZOOM_MAXIMO || valor[1] != '\0') {
            std::fprintf(stderr, texto(TX_ZOOM_INVALIDO), ZOOM_MAXIMO, texto(TX_USO));
            return STATUS_USO;
        }
        zoom_pedido = valor[0] - '0';
    }
    return JOGAR;
}

// Reads the settings file into texto when it is short plain text (printable ASCII, tabs, line
// ends): the library's parser is then safe on it. -1 when it cannot be read, -2 when damaged.
static int le_texto_ajustes(char (&texto)[TAMANHO_AJUSTES + 1]) {
    FILE *f = std::fopen(NOME_AJUSTES, "rb");
    if (f == nullptr) return -1;
    const size_t n = std::fread(texto, 1, sizeof texto, f);
    const bool erro = std::ferror(f) != 0;
    std::fclose(f);
    if (erro || n > TAMANHO_AJUSTES) return -2;
    for (size_t i = 0; i < n; i++) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        if (!(c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7f))) return -2;
    }
    texto[n] = '\0';
    return static_cast<int>(n);
}

// The window zoom of the display's scale: on Windows its DPI over 96 to the nearest whole (200 %
// gives 2), which the manifest's DPI awareness lets the game see; 1 elsewhere. Called by
// le_ajustes on the first start; start-up holds it to what the desktop has room for.
static int zoom_da_escala() {
#ifdef _WIN32
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return 1;
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    const int z = (dpi + DPI_PADRAO / 2) / DPI_PADRAO;
    return z < 1 ? 1 : z > ZOOM_MAXIMO ? ZOOM_MAXIMO : z;
#else
    return 1;
#endif
}

// Takes zoom and full screen from vimba.cfg; with no file (the first start) the window at the
// display's scale, and the defaults (zoom 1, window) when it is unreadable or damaged or holds a
// value out of range. Called by start-up once the library is up.
void le_ajustes() {
    zoom = 1;
    tela_cheia = false;
    static char texto[TAMANHO_AJUSTES + 1];
    const int n = le_texto_ajustes(texto);
    if (n == -1) zoom = zoom_da_escala();
    if (n < 0) return;
    push_config_state();
    set_config_data(texto, n);
    const int z = get_config_int(SECAO_AJUSTES, CHAVE_ZOOM, 1);
    const int c = get_config_int(SECAO_AJUSTES, CHAVE_CHEIA, 0);
    pop_config_state();
    if (z < 1 || z > ZOOM_MAXIMO || (c != 0 && c != 1)) return;
    zoom = z;
    tela_cheia = c == 1;
}

// The mute kept in vimba.cfg: true for "mudo = 1" in its section [som]; false when the file is
// missing, damaged or holds another value. Called by inicia_controles at start-up.
bool le_mudo() {
    static char texto[TAMANHO_AJUSTES + 1];
    const int n = le_texto_ajustes(texto);
    if (n < 0) return false;
    push_config_state();
    set_config_data(texto, n);
    const int m = get_config_int(SECAO_SOM, CHAVE_MUDO, 0);
    pop_config_state();
    return m == 1;
}

// The online table's address as vimba.cfg's section [placar] writes it (endereco = ...); empty
// when the file is missing or damaged or holds none. Checked by the client (placar.cpp).
std::string le_endereco_placar() {
    static char texto[TAMANHO_AJUSTES + 1];
    const int n = le_texto_ajustes(texto);
    if (n < 0) return "";
    push_config_state();
    set_config_data(texto, n);
    const char *e = get_config_string(SECAO_PLACAR, CHAVE_ENDERECO, "");
    std::string r = e != nullptr ? e : "";
    pop_config_state();
    return r;
}

// Writes zoom, full screen and the mute to vimba.cfg through the library; a damaged file is removed first
// (the parser is not given it). Nothing happens when the file cannot be written. Called after
// each change by the player's keys (the screen keys, M).
void grava_ajustes() {
    static char texto[TAMANHO_AJUSTES + 1];
    if (modo != Modo::AO_VIVO) return;  // watching a kept run writes nothing of the player's
    if (le_texto_ajustes(texto) == -2 && std::remove(NOME_AJUSTES) != 0) return;
    push_config_state();
    set_config_file(NOME_AJUSTES);
    set_config_int(SECAO_AJUSTES, CHAVE_ZOOM, zoom);
    set_config_int(SECAO_AJUSTES, CHAVE_CHEIA, tela_cheia ? 1 : 0);
    set_config_int(SECAO_SOM, CHAVE_MUDO, mudo ? 1 : 0);
    pop_config_state();  // writes the file
}

// The largest window zoom whose window, with room for its frame and the desktop's panels, fits
// the desktop; ZOOM_MAXIMO when the desktop's size is unknown. Called by abre_tela.
int zoom_maximo() {
    int w = 0, h = 0;
    if (get_desktop_resolution(&w, &h) != 0 || w <= 0 || h <= 0) return ZOOM_MAXIMO;
    int z = ZOOM_MAXIMO;
    while (z > 1 && (LARGURA_TELA * z > w - FOLGA_LARGURA || ALTURA_TELA * z > h - FOLGA_ALTURA)) z--;
    return z;
}

#ifdef ALLEGRO_WITH_XWINDOWS
static const char CLASSE_JANELA[] = "space-vimba";   // X11 WM_CLASS, named by the desktop entry
static void (*arruma_janela_biblioteca)() = nullptr;  // the library's own window defaults

// Sets or clears the EWMH full-screen state on the library's window as cheia_pedida says; the
// window manager reads it when the window is mapped. Called by arruma_janela and abre_tela.
static void estado_cheia() {
    Display *d = _xwin.display;
    if (d == nullptr || _xwin.wm_window == None) return;
    Atom estado = XInternAtom(d, "_NET_WM_STATE", False);
    if (cheia_pedida) {
        Atom cheia = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(d, _xwin.wm_window, estado, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&cheia), 1);
    } else {
        XDeleteProperty(d, _xwin.wm_window, estado);
    }
}

// Asks the window manager to put the mapped window into the full-screen state or take it out
// (the EWMH client message): the property alone may be dropped by a manager that saw the window
// withdrawn. Called by abre_tela once the library has mapped the window.
static void pede_cheia() {
    Display *d = _xwin.display;
    if (d == nullptr || _xwin.wm_window == None) return;
    constexpr long REMOVE = 0, ADD = 1, PEDIDO_DE_PROGRAMA = 1;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = _xwin.wm_window;
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = cheia_pedida ? ADD : REMOVE;
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    e.xclient.data.l[3] = PEDIDO_DE_PROGRAMA;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}

// Runs each time the library readies its (unmapped) window for the next mapping: its defaults,
// then the full-screen state asked or taken back.
static void arruma_janela() {
    arruma_janela_biblioteca();
    estado_cheia();
}

// X11: frames left before a FocusOut is judged; 0 when none is pending (set on the library's
// input thread).
static std::atomic<int> foco_perdido{0};

// The library's X11 driver calls its switch-out callbacks on every FocusOut of the window: also on
// the keyboard grabs of a window manager's Alt+Tab, when the window manager holds the focus
// itself while the window is made anew (a zoom key), and, with no window manager, whenever the
// pointer leaves the window (the focus follows it). So a FocusOut is only noted here, on the
// library's input thread, and confere_foco judges it a few frames later.
static void ao_perder_foco() { foco_perdido.store(QUADROS_FOCO, std::memory_order_relaxed); }

// The frames after a FocusOut: once they are over, asks for the pause when another window then
// holds the focus (not ours, not the pointer's root, not none, nor the window manager that held
// it while our window was made anew, since it gave it back). Called by confere_teclas_tela.
static void confere_foco() {
    int n = foco_perdido.load(std::memory_order_relaxed);
    if (n == 0) return;
    if (n > 1) {
        foco_perdido.compare_exchange_strong(n, n - 1, std::memory_order_relaxed);
        return;
    }
    foco_perdido.compare_exchange_strong(n, 0, std::memory_order_relaxed);
    Window foco = None;
    int volta = 0;
    XLOCK();
    if (_xwin.display != nullptr) XGetInputFocus(_xwin.display, &foco, &volta);
    const bool nossa = foco == _xwin.window || foco == _xwin.wm_window;
    XUNLOCK();
    if (foco != None && foco != PointerRoot && !nossa) pede_pausa();
}
#endif

// The callback the library calls when the player turns away: on X11 the filter above.
static void (*const ao_sair)() =
#ifdef ALLEGRO_WITH_XWINDOWS
    ao_perder_foco;
#else
    pede_pausa;
#endif

// Names the window's X11 class and hooks the full-screen state into the library's window set-up;
// called by start-up before the library starts (the window is made by allegro_init).
void prepara_janela() {
#ifdef ALLEGRO_WITH_XWINDOWS
    xwin_set_window_name(CLASSE_JANELA, CLASSE_JANELA);
    if (arruma_janela_biblioteca == nullptr) {
        arruma_janela_biblioteca = _xwin_window_defaultor;
        _xwin_window_defaultor = arruma_janela;
    }
#endif
}

#ifdef _WIN32
static long estilo_janela = 0;  // Windows: the window's framed style, kept while full screen

// Windows: takes the frame off the window before the library sizes it (so the desktop-sized
// client area fits), or puts the frame back. Called by abre_tela.
static void moldura(bool com) {
    HWND janela = win_get_window();
    if (!com && estilo_janela == 0) {
        estilo_janela = GetWindowLong(janela, GWL_STYLE);
        SetWindowLong(janela, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    } else if (com && estilo_janela != 0) {
        SetWindowLong(janela, GWL_STYLE, estilo_janela);
        estilo_janela = 0;
    }
}
#endif

// The window's title: the game's name, and the day in the daily run. Called by abre_tela and by
// the screens that give the window back after showing a kept run.
void poe_titulo() {
    if (tipo_jogo != PARTIDA_DIARIA) {
        set_window_title(TITULO_JANELA);
        return;
    }
    char titulo[64];
    std::snprintf(titulo, sizeof titulo, texto(TX_TITULO_DIARIA), data_do_dia(gravada.dia).c_str());
    set_window_title(titulo);
}

// (Re)opens the screen: the window at zoom z, or (cheia) the whole desktop at its own resolution
// with the picture at the largest whole scale that fits, centred on black. Keeps the palette
// shown, the title and the close button. False, with nothing changed but the screen possibly
// closed, when the library refuses the size. Called at start-up and by the keys, between frames.
bool abre_tela(int z, bool cheia) {
    int w = LARGURA_TELA * z, h = ALTURA_TELA * z, n = z;
    if (cheia) {
        if (get_desktop_resolution(&w, &h) != 0 || w < LARGURA_TELA || h < ALTURA_TELA) return false;
        n = 1;
        while (LARGURA_TELA * (n + 1) <= w && ALTURA_TELA * (n + 1) <= h) n++;
    }
    PALETTE cores;
    get_palette(cores);
    cheia_pedida = cheia;
#ifdef ALLEGRO_WITH_XWINDOWS
    // The first window is made unmapped by allegro_init; later ones get it through arruma_janela.
    XLOCK();
    estado_cheia();
    XUNLOCK();
#endif
#ifdef _WIN32
    // Closing a screen gives the window back the style it had at start-up (the library's
    // restore_window_style): the screen before is closed first, then the frame taken off or put back.
    if (screen != nullptr) set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    moldura(!cheia);
#endif
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) != 0) return false;
#ifdef ALLEGRO_WITH_XWINDOWS
    XLOCK();
    pede_cheia();
    XUNLOCK();
#endif
#ifdef _WIN32
    // The library places the window inside the work area; full screen covers the whole monitor.
    if (cheia) SetWindowPos(win_get_window(), HWND_TOP, 0, 0, w, h, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    // Reopened, the window may be left inactive, and the library reads no keys for an inactive
    // window (under Wine with openbox the first key after a change was now and then lost).
    SetForegroundWindow(win_get_window());
#endif
    set_palette(cores);
    poe_titulo();
    set_close_button_callback(fechar_janela);
    // The player turning away asks for the game's pause: the web platform reports the page hidden
    // or unfocused, Windows the window deactivated, the X11 driver every focus change (filtered
    // above). In the browser it also stores the record and the run's replay reached so far, since a hidden page may be
    // discarded without notice; the browser calls it on the game's own thread, between two frames.
    remove_display_switch_callback(ao_sair);
    set_display_switch_callback(SWITCH_OUT, ao_sair);
#ifdef ALLEGRO_WEB
    remove_display_switch_callback(guarda_ao_esconder);
    set_display_switch_callback(SWITCH_OUT, guarda_ao_esconder);
#endif
    clear_bitmap(screen);

    if (ampliado != nullptr) destroy_bitmap(ampliado);
    ampliado = n > 1 ? create_bitmap(LARGURA_TELA * n, ALTURA_TELA * n) : nullptr;
    if (n > 1 && ampliado == nullptr) n = 1;  // no memory: the picture unscaled, still centred
    escala = n;
    margem_x = (w - LARGURA_TELA * n) / 2;
    margem_y = (h - ALTURA_TELA * n) / 2;
    tela_cheia = cheia;
    if (!cheia) zoom = z;
    return true;
}

// Goes to the asked screen and remembers it; when the library refuses, back to the one before.
// Called by confere_teclas_tela.
static void muda_tela(int z, bool cheia) {
    const int z_antes = zoom;
    const bool cheia_antes = tela_cheia;
    if (abre_tela(z, cheia)) {
        grava_ajustes();
        return;
    }
    if (abre_tela(z_antes, cheia_antes) || abre_tela(1, false)) return;
    // No screen at all any more: keep the record and the run (a live one's only) and stop.
    guarda_partida();
    std::fprintf(stderr, "Space Vimba: a janela nao pode ser reaberta%s%s\n", allegro_error[0] ? ": " : "",
                 allegro_error);
    std::exit(1);
}

// Looks at the zoom and full-screen keys once per frame and acts on a key just pressed: + or F10
// zooms in, - or F9 out (in the window, up to what the desktop has room for), F11 or Alt+Enter
// goes to full screen and back (not in the browser: see MUDA_DURANTE_JOGO); on X11 it also judges
// a lost focus. Called by atualiza before it draws.
void confere_teclas_tela() {
#ifdef ALLEGRO_WITH_XWINDOWS
    confere_foco();
#endif
    if (!MUDA_DURANTE_JOGO) return;
    const bool alt = key[KEY_ALT] || key[KEY_ALTGR];
    unsigned agora = 0;
    for (unsigned i = 0; i < sizeof TECLAS / sizeof TECLAS[0]; i++)
        if (key[TECLAS[i].codigo] && (!TECLAS[i].com_alt || alt)) agora |= 1u << i;
    const unsigned novas = agora & ~teclas_tela;
    teclas_tela = agora;
    if (novas == 0) return;
    bool mais = false, menos = false, cheia = false;
    for (unsigned i = 0; i < sizeof TECLAS / sizeof TECLAS[0]; i++) {
        if (!(novas & (1u << i))) continue;
        mais |= TECLAS[i].acao == MAIS;
        menos |= TECLAS[i].acao == MENOS;
        cheia |= TECLAS[i].acao == CHEIA;
    }
    if (cheia)
        muda_tela(zoom, !tela_cheia);
    else if (!tela_cheia && mais && !menos && zoom < zoom_maximo())
        muda_tela(zoom + 1, false);
    else if (!tela_cheia && menos && !mais && zoom > 1)
        muda_tela(zoom - 1, false);
}

// Copies an 8-bit memory bitmap into one n times its size, each pixel an n x n square: one
// widened line, then copies of it. Called by mostra_quadro (and the tests).
void amplia(BITMAP *origem, BITMAP *destino, int n) {
    const int w = origem->w;
    for (int yy = 0; yy < origem->h; yy++) {
        const unsigned char *de = origem->line[yy];
        unsigned char *para = destino->line[yy * n];
        switch (n) {
            case 2:
                for (int x = 0; x < w; x++) para[2 * x] = para[2 * x + 1] = de[x];
                break;
            case 3:
                for (int x = 0; x < w; x++) para[3 * x] = para[3 * x + 1] = para[3 * x + 2] = de[x];
                break;
            default:
                for (int x = 0; x < w; x++) std::memset(para + n * x, de[x], n);
        }
        for (int k = 1; k < n; k++) std::memcpy(destino->line[yy * n + k], para, static_cast<size_t>(w) * n);
    }
}

// Shows the back buffer: straight at scale 1, else through the scaled copy; called by atualiza.
void mostra_quadro() {
    if (escala == 1) {
        blit(buffer, screen, 0, 0, margem_x, margem_y, LARGURA_TELA, ALTURA_TELA);
        return;
    }
    amplia(buffer, ampliado, escala);
    blit(ampliado, screen, 0, 0, margem_x, margem_y, ampliado->w, ampliado->h);
}

}  // namespace vimba
