// A gamepad stand-in for the tests, preloaded into the game (LD_PRELOAD): the game opening
// /dev/input/js0 gets the FIFO named by VIMBA_PAD_FIFO instead, and the joystick ioctls on it are
// answered as a pad with 8 axes and 11 buttons (an Xbox layout: the left
// stick on axes 0 and 1, the D-pad on 6 and 7; A is button 0, Back 6, Start 7). The test writes
// the kernel's 8-byte joystick events into the FIFO. Every other call goes on to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char DISPOSITIVO[] = "/dev/input/js0";
constexpr int VERSAO = 0x020100;    // the joystick API the driver asks for (2.1.0)
constexpr unsigned char EIXOS = 8;
constexpr unsigned char BOTOES = 11;

std::atomic<int> descritor{-1};     // the FIFO's descriptor in the game, once opened

using Abre = int (*)(const char *, int, ...);
using Controla = int (*)(int, unsigned long, ...);

// Opens the FIFO in place of the device; -1 for other paths (the caller goes on as usual).
int abre_pad(const char *caminho) {
    if (std::strcmp(caminho, DISPOSITIVO) != 0) return -1;
    const char *fifo = std::getenv("VIMBA_PAD_FIFO");
    if (fifo == nullptr) return -1;
    static const Abre original = reinterpret_cast<Abre>(dlsym(RTLD_NEXT, "open"));
    const int fd = original(fifo, O_RDONLY | O_NONBLOCK);
    descritor.store(fd);
    return fd;
}

// open's third argument, present when a file may be created.
int modo(int flags, va_list &resto) {
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(resto, int) : 0;
}

// The FIFO for the pad's path, else the C library's own function of that name; called by open
// and open64.
int abre(const char *simbolo, const char *caminho, int flags, int m) {
    const int fd = abre_pad(caminho);
    if (fd >= 0) return fd;
    const Abre original = reinterpret_cast<Abre>(dlsym(RTLD_NEXT, simbolo));
    return original(caminho, flags, m);
}

}  // namespace

extern "C" {

int open(const char *caminho, int flags, ...) {
    va_list resto;
    va_start(resto, flags);
    const int m = modo(flags, resto);
    va_end(resto);
    return abre("open", caminho, flags, m);
}

int open64(const char *caminho, int flags, ...) {
    va_list resto;
    va_start(resto, flags);
    const int m = modo(flags, resto);
    va_end(resto);
    return abre("open64", caminho, flags, m);
}

int ioctl(int fd, unsigned long pedido, ...) {
    va_list resto;
    va_start(resto, pedido);
    void *arg = va_arg(resto, void *);
    va_end(resto);
    if (fd >= 0 && fd == descritor.load()) {
        switch (pedido) {
            case JSIOCGVERSION: *static_cast<int *>(arg) = VERSAO; return 0;
            case JSIOCGAXES: *static_cast<unsigned char *>(arg) = EIXOS; return 0;
            case JSIOCGBUTTONS: *static_cast<unsigned char *>(arg) = BOTOES; return 0;
            default: break;
        }
    }
    static const Controla original = reinterpret_cast<Controla>(dlsym(RTLD_NEXT, "ioctl"));
    return original(fd, pedido, arg);
}

}  // extern "C"
