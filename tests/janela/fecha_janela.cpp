// Test tool: presses a window's close button the way a window manager does, by sending it the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol. Usage: fecha_janela WINDOW_ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// Sends the close request to the window named on the command line; status 0 once it is sent.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW_ID\n", argv[0]);
        return 2;
    }
    const Window janela = std::strtoul(argv[1], nullptr, 0);
    Display *tela = XOpenDisplay(nullptr);
    if (tela == nullptr) {
        std::fprintf(stderr, "fecha_janela: no X display\n");
        return 1;
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = janela;
    ev.xclient.message_type = XInternAtom(tela, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(tela, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    const Status enviado = XSendEvent(tela, janela, False, NoEventMask, &ev);
    XSync(tela, False);
    XCloseDisplay(tela);
    if (enviado == 0) {
        std::fprintf(stderr, "fecha_janela: the message could not be sent to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
