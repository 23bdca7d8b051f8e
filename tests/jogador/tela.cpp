// Scripted player: X11 side, the window's pixels and the key events sent with XTest.
#include "tela.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace jogador {

namespace {

// X errors (a window that has just closed) are answered by failed calls, not by exiting.
int ignora_erro(Display *, XErrorEvent *) { return 0; }

Display *d(void *p) { return static_cast<Display *>(p); }

// Depth-first search of the window tree for a window with the given title.
Window procura(Display *dpy, Window w, const std::string &titulo) {
    char *nome = nullptr;
    if (XFetchName(dpy, w, &nome) && nome) {
        bool igual = titulo == nome;
        XFree(nome);
        if (igual) return w;
    }
    Window raiz, pai, *filhos = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &raiz, &pai, &filhos, &n)) return 0;
    Window achada = 0;
    for (unsigned i = 0; i < n && !achada; i++) achada = procura(dpy, filhos[i], titulo);
    if (filhos) XFree(filhos);
    return achada;
}

}  // namespace

// Milliseconds on a steady clock, for the player's timing.
double agora_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Sleeps for `ms` milliseconds.
void dorme_ms(double ms) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

// Lets go of the shared image and the display.
Tela::~Tela() {
    if (shm_) {
        auto *info = static_cast<XShmSegmentInfo *>(shm_);
        XShmDetach(d(dpy_), info);
        XSync(d(dpy_), False);
        auto *im = static_cast<XImage *>(imagem_);
        im->data = nullptr;     // the shared segment and its record are not Xlib's to free
        im->obdata = nullptr;
        XDestroyImage(im);
        shmdt(info->shmaddr);
        delete info;
    }
    if (dpy_) XCloseDisplay(d(dpy_));
}

// Sets up a shared-memory image for the copies: ten times cheaper than XGetImage's socket.
bool Tela::prepara_shm() {
    Display *dpy = d(dpy_);
    if (!XShmQueryExtension(dpy)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, janela_, &a)) return false;
    auto *info = new XShmSegmentInfo{};
    XImage *im = XShmCreateImage(dpy, a.visual, a.depth, ZPixmap, nullptr, info, 640 * escala_, 480 * escala_);
    if (!im) {
        delete info;
        return false;
    }
    info->shmid = shmget(IPC_PRIVATE, im->bytes_per_line * im->height, IPC_CREAT | 0600);
    if (info->shmid < 0) {
        im->obdata = nullptr;
        XDestroyImage(im);
        delete info;
        return false;
    }
    void *memoria = shmat(info->shmid, nullptr, 0);
    shmctl(info->shmid, IPC_RMID, nullptr);   // freed once both sides let go
    if (memoria == reinterpret_cast<void *>(-1)) {
        im->obdata = nullptr;
        XDestroyImage(im);
        delete info;
        return false;
    }
    info->shmaddr = im->data = static_cast<char *>(memoria);
    info->readOnly = False;
    // A server that cannot reach our memory (another machine) fails the first copy.
    bool ligado = XShmAttach(dpy, info) && XShmGetImage(dpy, janela_, im, 0, 0, AllPlanes);
    XSync(dpy, False);
    if (!ligado) {
        XShmDetach(dpy, info);
        XSync(dpy, False);
        shmdt(info->shmaddr);
        im->data = nullptr;
        im->obdata = nullptr;
        XDestroyImage(im);
        delete info;
        return false;
    }
    imagem_ = im;
    shm_ = info;
    return true;
}

// Opens the display named by $DISPLAY; called once at start.
bool Tela::abre(std::string &erro) {
    XSetErrorHandler(ignora_erro);
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) {
        erro = "cannot open the X display";
        return false;
    }
    int ev, er, maior, menor;
    if (!XTestQueryExtension(d(dpy_), &ev, &er, &maior, &menor)) {
        erro = "the X server has no XTest extension";
        return false;
    }
    return true;
}

// Finds the game's window by its title, or checks the id given; called once at start.
bool Tela::acha_janela(const std::string &titulo, unsigned long id, double segundos) {
    const double fim = agora_ms() + segundos * 1000;
    do {
        if (id) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d(dpy_), id, &a) && a.map_state == IsViewable) janela_ = id;
        } else {
            janela_ = procura(d(dpy_), DefaultRootWindow(d(dpy_)), titulo);
        }
        if (janela_) {
            // A zoomed game window: every escala_-th pixel is the game's picture.
            XWindowAttributes a;
            if (XGetWindowAttributes(d(dpy_), janela_, &a) && a.width >= 1280 && a.width % 640 == 0 &&
                a.height == a.width / 640 * 480)
                escala_ = a.width / 640;
            prepara_shm();
            return true;
        }
        dorme_ms(100);
    } while (agora_ms() < fim);
    return false;
}

// Puts the pointer in the middle of the window.
void Tela::aponta() {
    Window filho;
    int x = 0, y = 0;
    XTranslateCoordinates(d(dpy_), janela_, DefaultRootWindow(d(dpy_)), 0, 0, &x, &y, &filho);
    XTestFakeMotionEvent(d(dpy_), -1, x + 320, y + 240, CurrentTime);
    XSync(d(dpy_), False);
}

// One copy of the window's contents.
bool Tela::captura(std::vector<uint32_t> &px) {
    if (imagem_) {
        if (!XShmGetImage(d(dpy_), janela_, static_cast<XImage *>(imagem_), 0, 0, AllPlanes)) return false;
        return converte(imagem_, px);
    }
    XImage *im = XGetImage(d(dpy_), janela_, 0, 0, 640 * escala_, 480 * escala_, AllPlanes, ZPixmap);
    if (!im) return false;
    converte(im, px);
    XDestroyImage(im);
    return true;
}

// The image's pixels as 0xRRGGBB.
bool Tela::converte(void *imagem, std::vector<uint32_t> &px) {
    XImage *im = static_cast<XImage *>(imagem);
    px.resize(640 * 480);
    if (im->bits_per_pixel == 32 && im->red_mask == 0xff0000 && im->green_mask == 0xff00 && im->blue_mask == 0xff) {
        for (int y = 0; y < 480; y++) {
            const uint32_t *linha = reinterpret_cast<const uint32_t *>(im->data + y * escala_ * im->bytes_per_line);
            for (int x = 0; x < 640; x++) px[y * 640 + x] = linha[x * escala_] & 0xffffff;
        }
    } else {
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                unsigned long p = XGetPixel(im, x * escala_, y * escala_);
                auto canal = [p](unsigned long m) {
                    if (!m) return 0ul;
                    int s = 0;
                    while (!((m >> s) & 1)) s++;
                    unsigned long v = (p & m) >> s, max = m >> s;
                    return v * 255 / max;
                };
                px[y * 640 + x] = static_cast<uint32_t>((canal(im->red_mask) << 16) | (canal(im->green_mask) << 8) |
                                                        canal(im->blue_mask));
            }
    }
    return true;
}

// A key going down or up through XTest.
static void evento_tecla(Display *dpy, const char *nome, bool baixo) {
    KeyCode k = XKeysymToKeycode(dpy, XStringToKeysym(nome));
    if (!k) return;
    XTestFakeKeyEvent(dpy, k, baixo ? True : False, CurrentTime);
    XFlush(dpy);
}

// A key down, released later by the caller with solta.
void Tela::aperta(const char *nome) { evento_tecla(d(dpy_), nome, true); }

// A key up.
void Tela::solta(const char *nome) { evento_tecla(d(dpy_), nome, false); }

// A key held for `ms` milliseconds: the steering arrows and Esc.
void Tela::tecla(const char *nome, int ms) {
    aperta(nome);
    dorme_ms(ms);
    solta(nome);
}

}  // namespace jogador
