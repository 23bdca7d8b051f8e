// Watching a kept run in the window: its frames fed from the file at the game's pace, with the
// viewer's own pause, speed and stop, and nothing of the player's written.
#include "vimba.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#ifdef _WIN32
#include <winalleg.h>  // windows.h as the library needs it alongside its own headers
#endif

namespace vimba {

int velocidade = 1;
static bool assistindo_parado = false;  // the viewer stopped the showing (P)

#ifdef _WIN32
// A replay opened from the file manager starts the game in the file's folder: the game then works
// in its own folder (where vimba.dat lies) with the file's path made whole, in UTF-8 (caminho).
// The wide calls, so folders named outside the ANSI code page work. Called by assiste_reproducao
// before the library starts, when vimba.dat is not in the working folder.
static void vai_para_pasta_do_jogo(const char *&nome, std::string &caminho) {
    if (std::FILE *f = std::fopen(NOME_DADOS, "rb")) {
        std::fclose(f);
        return;
    }
    const std::wstring largo = largo_de_utf8(nome);
    if (largo.empty()) return;
    std::vector<wchar_t> inteiro(MAX_PATH * 4);
    const DWORD n = GetFullPathNameW(largo.c_str(), static_cast<DWORD>(inteiro.size()), inteiro.data(), nullptr);
    if (n == 0 || n >= inteiro.size()) return;
    caminho = utf8_de_largo(inteiro.data());
    nome = caminho.c_str();
    std::vector<wchar_t> exe(MAX_PATH * 4);
    const DWORD m = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (m == 0 || m >= exe.size()) return;
    wchar_t *barra = std::wcsrchr(exe.data(), L'\\');
    if (barra == nullptr) return;
    *barra = L'\0';
    SetCurrentDirectoryW(exe.data());
}
#endif

// Says why a kept run cannot be watched, on stderr and in a message box (a file manager may have
// started the game, with nobody to read stderr), the file's name and the reason escaped; answers
// the status to end with.
static int recusa(const char *formato, const char *nome, const char *motivo) {
    const std::string n = escapa(nome), m = escapa(motivo);
    std::fprintf(stderr, "vimba: ");
    std::fprintf(stderr, formato, n.c_str(), m.c_str());
    std::fputc('\n', stderr);
    if (allegro_init() == 0) allegro_message(formato, n.c_str(), m.c_str());
    return STATUS_INUTIL;
}

// Names the viewer's state in the window's title: playing, paused, or sped up.
static void mostra_estado() {
    char titulo[64];
    if (assistindo_parado)
        std::snprintf(titulo, sizeof titulo, "%s", texto(TX_TITULO_ASSISTE_PARADO));
    else if (velocidade > 1)
        std::snprintf(titulo, sizeof titulo, texto(TX_TITULO_ASSISTE_RAPIDO), velocidade);
    else
        std::snprintf(titulo, sizeof titulo, "%s", texto(TX_TITULO_ASSISTE));
    set_window_title(titulo);
}

// The viewer's keys, on new presses: P stops and resumes the showing, V goes 1x, 2x, 4x and back
// to 1x. True when the state changed.
static bool teclas_do_espectador() {
    static bool p_antes = false, v_antes = false;
    const bool p = key[KEY_P] != 0, v = key[KEY_V] != 0;
    bool mudou = false;
    if (p && !p_antes) {
        assistindo_parado = !assistindo_parado;
        mudou = true;
    }
    if (v && !v_antes) {
        velocidade = velocidade >= VELOCIDADE_MAXIMA ? 1 : velocidade * 2;
        mudou = true;
    }
    p_antes = p;
    v_antes = v;
    if (mudou) mostra_estado();
    return mudou;
}

// True when the viewer (or the system) asked the showing to end: Esc, the close button, a signal.
static bool fim_pedido() { return key[KEY_ESC] || sair.load(std::memory_order_relaxed) != 0; }

// The viewer's turn between two frames: its keys; while stopped, the picture stays as it is and
// only the keys are looked at (a frame drawn meanwhile would turn the portal and the segments and
// put the showing out of step); the viewer's typing never reaches the run. False once the showing
// is to end. Called by the loop before each frame of a kept run shown in the window.
bool olha_espectador() {
    teclas_do_espectador();
    while (assistindo_parado && !fim_pedido()) {
        rest(ESPERA_RAPIDA);
        atualiza_controles(milesimos.load(std::memory_order_relaxed));
        teclas_do_espectador();
    }
    clear_keybuf();
    return !fim_pedido();
}

// Shows a kept run, read into p, in the open window through the one loop: from its new game to
// its last frame, its first difference, the viewer's stop or a signal; then checks its end. The
// viewer's state starts afresh (1x, not stopped). Called by --assiste and by the table screen.
void mostra_partida(const Partida &p) {
    velocidade = 1;
    assistindo_parado = false;
    comeca_reproducao(p);
    mostra_estado();
    if (fim_pelo_sistema()) return;
    inicializa_jogo();
    if (p.quadros > 0)
        while (jogar()) {
        }
    if (quadro_atual >= p.quadros) confere_fim();
}

// Plays a kept run in the window as it was played (the same pictures frame by frame, music and
// effects), until its last frame, the first frame that leaves its file, Esc, the close button or a
// signal; then says what it reached, and where it left its file if it did. The record, the
// replays and the settings are left as they are. Called by main for --assiste; answers the exit
// status: 0, 1 when the run left its file (as --confere), 3 when the file or vimba.dat cannot be used.
int assiste_reproducao(const char *nome) {
#ifdef _WIN32
    std::string caminho;
    vai_para_pasta_do_jogo(nome, caminho);
#endif
    char erro[256];
    Partida p;
    std::vector<uint8_t> bytes;
    if (!le_arquivo(nome, bytes)) return recusa(texto(TX_ASSISTE_INUTIL), nome, std::strerror(errno));
    if (!le_partida(bytes.data(), bytes.size(), p, erro, sizeof erro)) return recusa(texto(TX_ASSISTE_INUTIL), nome, erro);
    std::vector<uint8_t>().swap(bytes);

    inicializa_allegro();
    if (digesto_arquivo(NOME_DADOS) != p.dados) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        std::fprintf(stderr, "vimba: ");
        const std::string mostrado = escapa(nome);
        std::fprintf(stderr, texto(TX_ASSISTE_OUTROS_DADOS), mostrado.c_str());
        std::fputc('\n', stderr);
        if (!fim_pelo_sistema()) allegro_message(texto(TX_ASSISTE_OUTROS_DADOS), mostrado.c_str());
        return STATUS_INUTIL;
    }
    mostra_partida(p);
    if (motivo_divergencia != 0) {
        std::fprintf(stderr, "vimba: ");
        std::fprintf(stderr, texto(TX_FIM_ASSISTE_DIFERE), divergencia, tamanho_execucao, alcance.comidas,
                     alcance.segundos / 60, alcance.segundos % 60);
        std::fputc('\n', stderr);
    }
    finaliza();
    return motivo_divergencia != 0 ? STATUS_DIFERE : 0;
}

}  // namespace vimba
