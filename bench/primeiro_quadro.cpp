// Start-up stopwatch: runs the game and times exec to the first non-black picture in its window.
//
// Usage: primeiro_quadro GAME [SECONDS]  (run in the folder the game should run in; needs DISPLAY)
// The window is black until the first frame is shown; the game shows that frame in its own colours
// before it darkens the palette for the fade-in, so the first non-black picture is the first frame.
// Prints the milliseconds, then ends the game (by its process id: SIGTERM, and SIGKILL if it is
// still there 5 s later, so a game hung on its way out cannot hang the bench) and exits 0; exits 1
// on failure.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

using relogio = std::chrono::steady_clock;

// Every window under `w`, depth first.
void janelas(Display *d, Window w, std::set<Window> &todas) {
    Window raiz, pai, *filhos = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &raiz, &pai, &filhos, &n)) return;
    for (unsigned i = 0; i < n; i++) {
        todas.insert(filhos[i]);
        janelas(d, filhos[i], todas);
    }
    if (filhos) XFree(filhos);
}

// True for a window named like the game (its title, or the program's name before the title is set).
bool do_jogo(Display *d, Window w) {
    char *nome = nullptr;
    if (!XFetchName(d, w, &nome) || nome == nullptr) return false;
    bool sim = std::strcmp(nome, "Space Vimba") == 0 || std::strcmp(nome, "vimba") == 0;
    XFree(nome);
    return sim;
}

// True when any pixel of the window's 640 x 480 picture is not black; false also while unreadable.
bool acesa(Display *d, Window w) {
    XImage *img = XGetImage(d, w, 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (img == nullptr) return false;
    bool sim = false;
    for (int y = 0; y < img->height && !sim; y++)
        for (int x = 0; x < img->width; x++)
            if ((XGetPixel(img, x, y) & 0xffffff) != 0) {
                sim = true;
                break;
            }
    XDestroyImage(img);
    return sim;
}

// A window that went away between the query and the read is not an error here.
int ignora_erro(Display *, XErrorEvent *) { return 0; }

constexpr int ESPERA_FIM_MS = 5000;  // longest wait for the game to end after SIGTERM
constexpr int PASSO_FIM_MS = 10;     // between two looks

// Ends the game by its process id: SIGTERM, then SIGKILL when it outlives ESPERA_FIM_MS; reaps it.
void termina(pid_t jogo) {
    kill(jogo, SIGTERM);
    for (int t = 0; t < ESPERA_FIM_MS; t += PASSO_FIM_MS) {
        if (waitpid(jogo, nullptr, WNOHANG) == jogo) return;
        usleep(PASSO_FIM_MS * 1000);
    }
    std::fprintf(stderr, "primeiro_quadro: the game outlived SIGTERM by %d ms; SIGKILL\n", ESPERA_FIM_MS);
    kill(jogo, SIGKILL);
    waitpid(jogo, nullptr, 0);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s GAME [SECONDS]\n", argv[0]);
        return 1;
    }
    const double limite = argc > 2 ? std::atof(argv[2]) : 20.0;
    Display *d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "primeiro_quadro: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignora_erro);
    std::set<Window> antes;
    janelas(d, DefaultRootWindow(d), antes);

    const auto inicio = relogio::now();
    const pid_t jogo = fork();
    if (jogo == 0) {
        execl(argv[1], argv[1], static_cast<char *>(nullptr));
        _exit(127);
    }
    if (jogo < 0) return 1;

    Window janela = 0;
    double ms = -1;
    while (std::chrono::duration<double>(relogio::now() - inicio).count() < limite) {
        if (waitpid(jogo, nullptr, WNOHANG) == jogo) {
            std::fprintf(stderr, "primeiro_quadro: the game ended before showing a frame\n");
            return 1;
        }
        if (janela == 0) {
            std::set<Window> agora;
            janelas(d, DefaultRootWindow(d), agora);
            for (Window w : agora)
                if (!antes.count(w) && do_jogo(d, w)) janela = w;
        } else if (acesa(d, janela)) {
            ms = std::chrono::duration<double, std::milli>(relogio::now() - inicio).count();
            break;
        }
    }
    termina(jogo);
    XCloseDisplay(d);
    if (ms < 0) {
        std::fprintf(stderr, "primeiro_quadro: no frame within %.0f s\n", limite);
        return 1;
    }
    std::printf("%.1f\n", ms);
    return 0;
}
