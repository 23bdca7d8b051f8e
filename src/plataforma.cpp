// Presentation and platform: the library brought up and down, and each frame drawn and paced.
#include "vimba.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifdef ALLEGRO_UNIX
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#elif defined(_WIN32)
#include <winalleg.h>  // windows.h as the library needs it alongside its own headers
#endif

#ifdef ALLEGRO_WITH_XWINDOWS
// The library's X11 window icon; it has no declaration in the headers. On Windows the icon is
// the resource in vimba.rc.
extern "C" void *allegro_icon;
#endif

namespace vimba {

#ifdef ALLEGRO_WITH_XWINDOWS
#include "icone.xpm"
#endif

DATAFILE *arquivo = nullptr;
BITMAP *buffer = nullptr;
BITMAP *fundo[2] = {nullptr, nullptr};
int y[2] = {0, 0};
std::atomic<int> sair{0};
// 1 once shutdown has stored the record (Windows' end of session waits for it).
static std::atomic<int> recorde_guardado{0};
static FILE *rastro_imagens = nullptr;  // VIMBA_IMAGENS: each frame's picture digest written here

// The signal handler writes sair, so it must not hide a lock.
static_assert(std::atomic<int>::is_always_lock_free, "sair is written by a signal handler");

static const char VARIAVEL_IMAGENS[] = "VIMBA_IMAGENS";  // each frame's picture digest to this file

// The score line.
constexpr int LINHA_PLACAR = 30;     // y of its four texts (at X_PLACAR), pixels
constexpr int COR_RECORDE = 25;      // palette index of "Tamanho maximo"
constexpr int COR_TAMANHO = 35;      //   of "Tamanho atual"
constexpr int COR_PONTOS = 45;       //   of "Pontos"
constexpr int COR_TEMPO = 55;        //   of "Tempo"
constexpr int COR_FUNDO_TEXTO = 0;   // opaque text background, as the old text mode drew it

// A coordinate this far out can show no part of any sprite; such draws are skipped, which also
// keeps the transit trail's large values away from the library's fixed-point arithmetic.
constexpr int LONGE = 4000;

// True once a signal (on Windows, the end of the session) asked the run to end; called by main
// after start-up and by shutdown, which then plays nothing more and shows no message box.
bool fim_pelo_sistema() { return sair.load(std::memory_order_relaxed) > 0; }

// Asks the main loop to end, unless the system already did; the library calls it on its own
// thread when the window's close button is pressed.
void fechar_janela() {
    int ninguem = 0;
    sair.compare_exchange_strong(ninguem, -1, std::memory_order_relaxed);
}

#ifdef ALLEGRO_UNIX

// The signals that end the run through the game's own shutdown, and those given back the
// system's default action (a core and an honest status) after the library put its handler on them.
constexpr int SINAIS_DE_FIM[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int SINAIS_DO_SISTEMA[] = {SIGQUIT, SIGSEGV, SIGFPE, SIGILL, SIGABRT};
constexpr int CASAS_PID = 20;  // room for the digits of a process id

// Ends the game's child processes, found in the main thread's list of them (Linux's /proc), with
// calls that are safe in a signal handler. The only children are the library's message boxes
// (xmessage), which the main thread waits for; each listed id ends in a space, and an unreaped
// child's id cannot have been reused. Called by the signal handler.
static void fecha_caixas() {
    static const char PASTA_TAREFAS[] = "/proc/self/task/";
    char caminho[64];
    int fim = 0;
    for (const char *c = PASTA_TAREFAS; *c != '\0'; c++) caminho[fim++] = *c;
    char digitos[CASAS_PID];
    int n = 0;
    for (long pid = getpid(); pid > 0 && n < CASAS_PID; pid /= 10) digitos[n++] = static_cast<char>('0' + pid % 10);
    while (n > 0) caminho[fim++] = digitos[--n];
    for (const char *resto = "/children"; *resto != '\0'; resto++) caminho[fim++] = *resto;
    caminho[fim] = '\0';
    const int fd = open(caminho, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char lista[256];
    const ssize_t lidos = read(fd, lista, sizeof lista);
    close(fd);
    pid_t filho = 0;
    for (ssize_t i = 0; i < lidos; i++) {
        if (lista[i] >= '0' && lista[i] <= '9') {
            filho = filho * 10 + (lista[i] - '0');
        } else {
            if (filho > 0) kill(filho, SIGTERM);
            filho = 0;
        }
    }
}

// The handler of SIGTERM, SIGINT and SIGHUP: the first asks the run to end as the close button
// does and ends a message box that may be up; the second of the same kind ends the process at
// once by that signal's default action (delivered when the handler returns).
static void ao_sinal(int sinal) {
    const int erro = errno;
    if (sair.exchange(sinal, std::memory_order_relaxed) == sinal) {
        struct sigaction padrao = {};
        padrao.sa_handler = SIG_DFL;
        sigaction(sinal, &padrao, nullptr);
        raise(sinal);
    } else {
        fecha_caixas();
    }
    errno = erro;
}

// Puts ao_sinal on the signals that end the run; called by start-up before and after the library.
static void toma_sinais() {
    struct sigaction acao = {};
    acao.sa_handler = ao_sinal;
    acao.sa_flags = SA_RESTART;
    sigemptyset(&acao.sa_mask);
    for (int s : SINAIS_DE_FIM) sigaddset(&acao.sa_mask, s);
    for (int s : SINAIS_DE_FIM) sigaction(s, &acao, nullptr);
}

// Starts the library with the signals in order. Its X11 driver puts a handler on SIGTERM, SIGINT,
// SIGQUIT and the crash signals that takes the library down inside the handler, which hangs the
// process when the signal lands in malloc or while another thread holds the library's lock. So
// ours is in place before (the library keeps it and puts it back in allegro_exit), the ending
// signals are held back while the library's handler is in place, ours goes back over it and the
// others get their default action back; a signal held meanwhile then reaches ours.
static int inicia_biblioteca() {
    sigset_t retidos, antes;
    sigemptyset(&retidos);
    for (int s : SINAIS_DE_FIM) sigaddset(&retidos, s);
    sigaddset(&retidos, SIGQUIT);
    toma_sinais();
    pthread_sigmask(SIG_BLOCK, &retidos, &antes);
    const int resultado = allegro_init();
    toma_sinais();
    struct sigaction padrao = {};
    padrao.sa_handler = SIG_DFL;
    for (int s : SINAIS_DO_SISTEMA) sigaction(s, &padrao, nullptr);
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    return resultado;
}

#elif defined(_WIN32)

constexpr DWORD ESPERA_SESSAO = 4000;  // longest the end of the session is held for the record, ms
constexpr DWORD PASSO_SESSAO = 10;     // between two looks at whether it is stored, ms

// On the library's window thread, before the library sees the message: at the end of the session
// (WM_ENDSESSION with wParam TRUE) Windows may end the process as soon as the window answers, so
// the run is asked to end as by a signal and the answer held until the main thread has stored the
// record (at most 4 s). Every other message goes on to the library (1).
static int ao_fim_da_sessao(HWND, UINT mensagem, WPARAM terminando, LPARAM, int *resposta) {
    if (mensagem != WM_ENDSESSION || !terminando) return 1;
    sair.store(SIGTERM, std::memory_order_relaxed);
    for (DWORD t = 0; t < ESPERA_SESSAO && recorde_guardado.load(std::memory_order_acquire) == 0; t += PASSO_SESSAO)
        Sleep(PASSO_SESSAO);
    *resposta = 0;
    return 0;
}

// Starts the library with the end of the session watched; Windows sends no signals to a windowed
// program.
static int inicia_biblioteca() {
    win_set_msg_pre_proc(ao_fim_da_sessao);
    return allegro_init();
}

#else

static int inicia_biblioteca() { return allegro_init(); }

#endif

// Ends start-up when the graphics system cannot be had: no window means no message box.
[[noreturn]] static void sem_tela(const char *motivo) {
    std::fprintf(stderr, "Space Vimba: %s%s%s\n", motivo, allegro_error[0] ? ": " : "", allegro_error);
    std::exit(1);
}

// Leaves graphics mode, shows why the data file cannot be used (unless the system asked the run
// to end: nobody may be there to dismiss it) and ends the run with status 1.
[[noreturn]] static void dados_inutilizaveis(const char *mensagem) {
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    if (!fim_pelo_sistema()) allegro_message("%s", mensagem);
    std::exit(1);
}

// Starts the library, opens the window, reads the record and loads vimba.dat; called first by main.
// Does not return when the display or the data file cannot be used. A signal meanwhile is kept
// for main, which then plays nothing.
void inicializa_allegro() {
    semeia_do_relogio(static_cast<int64_t>(std::time(nullptr)));
    le_score();
#ifdef ALLEGRO_WITH_XWINDOWS
    allegro_icon = vimba_icone;
#endif
    prepara_janela();
    if (inicia_biblioteca() != 0) sem_tela(texto(TX_SEM_BIBLIOTECA));
    install_keyboard();
    install_timer();
    // The screen the player chose last (or asked for on the command line), the plain 640 x 480
    // window when that cannot be had.
    le_ajustes();
    if (zoom_pedido != 0) {
        zoom = zoom_pedido;
        tela_cheia = false;
    }
    if (zoom > zoom_maximo()) zoom = zoom_maximo();
    set_color_depth(8);
    if (!abre_tela(zoom, tela_cheia) && !abre_tela(1, false))
        sem_tela(texto(TX_SEM_JANELA));
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
    buffer = create_bitmap(LARGURA_TELA, ALTURA_TELA);
    for (BITMAP *&camada : fundo) {
        camada = create_bitmap(LARGURA_TELA, ALTURA_TELA);
        clear_bitmap(camada);
    }
    clear_bitmap(buffer);
    clear_bitmap(screen);

    if (!confere_arquivo(NOME_DADOS)) dados_inutilizaveis(texto(TX_SEM_DADOS));
    arquivo = load_datafile(NOME_DADOS);
    if (arquivo == nullptr) dados_inutilizaveis(texto(TX_SEM_DADOS));
    char erro[256];
    if (!confere_objetos(arquivo, erro, sizeof erro)) dados_inutilizaveis(erro);

    set_palette(static_cast<RGB *>(arquivo[PALETA].dat));
    inicia_controles();  // sets the volume: the game's own, or none when muted
    play_midi(static_cast<MIDI *>(arquivo[MUSICA].dat), -1);
    install_int(tempo_jogo, 1000);
    install_int(milesimos_passados, 1);
    inicia_placar();
    const char *imagens = std::getenv(VARIAVEL_IMAGENS);
    if (imagens != nullptr && imagens[0] != '\0') rastro_imagens = std::fopen(imagens, "w");
}

// Fades out, stores the record and the run's replay, shows how the run compares with the record
// and takes the library down; called last by main. When the system asked the run to end there is
// no fade and no message box, and a run that never began (asked during start-up) leaves the
// record file alone and keeps no replay. The record is stored before the window goes, so that the end of a session, which may end the process at
// any moment after, and a box never dismissed cannot lose it.
void finaliza() {
    if (!fim_pelo_sistema()) fade_out(2);
    remove_int(tempo_jogo);
    stop_midi();
    guarda_partida();
    recorde_guardado.store(1, std::memory_order_release);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    avisa_pagina_fim(tamanho_execucao, maximo_pontos, alcance.comidas, alcance.segundos,
                     modo == Modo::AO_VIVO && tamanho_execucao == maximo_pontos);
    if (!fim_pelo_sistema()) {
        if (modo == Modo::REPRODUZ && motivo_divergencia != 0)
            allegro_message(texto(TX_FIM_ASSISTE_DIFERE), divergencia, tamanho_execucao, alcance.comidas,
                            alcance.segundos / 60, alcance.segundos % 60);
        else if (modo == Modo::REPRODUZ)
            allegro_message(texto(TX_FIM_ASSISTE), tamanho_execucao, alcance.comidas, alcance.segundos / 60,
                            alcance.segundos % 60);
        else if (tamanho_execucao == maximo_pontos)
            allegro_message(texto(TX_MSG_RECORDE), maximo_pontos);
        else
            allegro_message(texto(TX_MSG_FIM), tamanho_execucao, maximo_pontos);
    }
    mostra_tabelas_fim();
    allegro_exit();
    espera_pedidos();
    termina_placar();
}

// Scatters the white stars of both layers, from the generator the new game split off for them,
// and rewinds their scroll; called by the new game's first frame when it is drawn.
void semeia_estrelas() {
    uint64_t estado = semente_estrelas;
    for (int i = 0; i < 2; i++) {
        for (int n = 0; n < ESTRELAS - MENOS_ESTRELAS * i; n++) {
            int sx = sorteia(estado) % LARGURA_TELA;
            int sy = sorteia(estado) % ALTURA_TELA;
            if (fundo[i] != nullptr) putpixel(fundo[i], sx, sy, COR_ESTRELA);
        }
        y[i] = 0;
    }
}

// Draws one text of the score line; called by atualiza. It is formatted on the stack because the
// library's own printf allocates on every call.
__attribute__((format(printf, 3, 4))) static void placar(int x, int cor, const char *formato, ...) {
    char texto[64];
    va_list valores;
    va_start(valores, formato);
    std::vsnprintf(texto, sizeof texto, formato, valores);
    va_end(valores);
    textout_ex(buffer, font, texto, x, LINHA_PLACAR, cor, COR_FUNDO_TEXTO);
}

// True when a sprite at (x, y) lies so far off the window that nothing of it can show.
static bool longe(int x, int yy) {
    return x > LONGE || yy > LONGE || x < -LONGE || yy < -LONGE;
}

// Writes the frame's number, a digest of its picture (the back buffer's pixels) and what it shows
// (the snake's length, the meals, the head's place) to VIMBA_IMAGENS' file, so a
// test can set a kept run's showing beside its recording; called by atualiza before the picture
// goes to the screen.
static void escreve_imagem() {
    uint64_t h = fnv1a(nullptr, 0);
    for (int linha = 0; linha < ALTURA_TELA; linha++) h = fnv1a(buffer->line[linha], LARGURA_TELA, h);
    std::fprintf(rastro_imagens, "%u %016llx %d %d %d %d\n", quadro_atual, static_cast<unsigned long long>(h),
                 tamanho_vimba, pontos, inicio->x, inicio->y);
    std::fflush(rastro_imagens);
}

// Draws the arena's four walls into the back buffer, the left one with its entrance open or not;
// called by atualiza and by the screens after a run.
void desenha_muros(bool entrada_aberta) {
    BITMAP *muro = imagem(BMP_MURO);
    const int w = muro->w, h = muro->h;
    for (int yy = 0; yy <= ALTURA_TELA; yy += h) {
        if (!(yy == LINHA_ENTRADA * h && entrada_aberta)) draw_sprite(buffer, muro, 0, yy);
        draw_sprite(buffer, muro, LARGURA_TELA - w, yy);
    }
    for (int xx = 0; xx <= LARGURA_TELA; xx += w) {
        draw_sprite(buffer, muro, xx, 0);
        draw_sprite(buffer, muro, xx, ALTURA_TELA - h);
    }
}

// Draws the whole frame into the back buffer, shows it (scaled) and waits the time the loop
// asks (60 ms, 5 ms while paused or in portal transit, less while a kept run is shown faster);
// called by the loop every frame and once by the new game.
void atualiza(int espera) {
    static int angulo1 = 10;
    static int angulo2 = 1;
    BITMAP *muro = imagem(BMP_MURO);
    const int w = muro->w, h = muro->h;

    stretch_sprite(buffer, imagem(BMP_FUNDO), w, h, LARGURA_TELA - w, ALTURA_TELA - h);

    const int segundos = tempo.load(std::memory_order_relaxed);
    placar(X_PLACAR[0], COR_RECORDE, texto(TX_PLACAR_RECORDE), maximo_pontos);
    placar(X_PLACAR[1], COR_TAMANHO, texto(TX_PLACAR_TAMANHO), tamanho_vimba);
    placar(X_PLACAR[2], COR_PONTOS, texto(TX_PLACAR_PONTOS), pontos);
    placar(X_PLACAR[3], COR_TEMPO, texto(TX_PLACAR_TEMPO), segundos / 60, segundos % 60);

    for (int i = 0; i < 2; i++) {
        draw_sprite(buffer, fundo[i], 0, y[i]);
        draw_sprite(buffer, fundo[i], 0, y[i] - ALTURA_TELA);
        y[i] += i + 1;
        if (y[i] > ALTURA_TELA) y[i] -= ALTURA_TELA;
    }

    desenha_muros(tempo.load(std::memory_order_relaxed) <= 1);

    // Both angles only fall; they are kept in 0..255, the library's full turn.
    angulo1 = (angulo1 - GIRO_PORTAL + 256) % 256;
    rotate_sprite(buffer, imagem(BMP_PORTAL), portal.x, portal.y, itofix(angulo1));

    for (const coordenada &c : comida) draw_sprite(buffer, imagem(BMP_COMIDA), c.x, c.y);

    BITMAP *seg = imagem(BMP_SEGMENTO);
    for (segmento *s = inicio; s != nullptr; s = s->proximo) {
        if (!longe(s->x, s->y)) rotate_sprite(buffer, seg, s->x, s->y, itofix(angulo2));
        angulo2 = (angulo2 + 255) % 256;
    }

    if (rastro_imagens != nullptr) escreve_imagem();
    mostra_quadro();
    clear_bitmap(buffer);

    rest(espera);
}

}  // namespace vimba
