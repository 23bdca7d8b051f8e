// The gamepad on Linux: the kernel's joystick device, read by the game one event at a time.
#include "vimba.h"

#if defined(__linux__) && !defined(ALLEGRO_WEB)
// Kept apart from the controls' file: the kernel's headers name their own KEY_ codes as macros,
// which would stand in for the library's keys.
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <initializer_list>

namespace vimba {

int pad_linux = -1;
JOYSTICK_INFO pad_lido = {};

constexpr int EIXOS_LIDOS = MAX_JOYSTICK_STICKS * MAX_JOYSTICK_AXIS;  // axes pad_lido can hold
constexpr int CURSO_KERNEL = 32767;      // the kernel's full travel of an axis
constexpr int CURSO_LIDO = 127;          //   and the library's

// Opens the first pad's joystick device (the library's setting [joystick] joystick_device, else
// /dev/input/js0, else /dev/js0) and lays pad_lido out as the library's Linux driver would (each
// pair of axes a stick, a lone last axis a one-axis throttle); false when there is none. Called
// by inicia_controles.
bool abre_pad_linux() {
    const char *escolhido = get_config_string("joystick", "joystick_device", nullptr);
    for (const char *caminho : {escolhido, "/dev/input/js0", "/dev/js0"}) {
        if (caminho == nullptr) continue;
        pad_linux = open(caminho, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (pad_linux >= 0 || escolhido != nullptr) break;
    }
    if (pad_linux < 0) return false;
    unsigned char eixos = 0, botoes = 0;
    if (ioctl(pad_linux, JSIOCGAXES, &eixos) < 0 || ioctl(pad_linux, JSIOCGBUTTONS, &botoes) < 0) {
        close(pad_linux);
        pad_linux = -1;
        return false;
    }
    const int n = eixos < EIXOS_LIDOS ? eixos : EIXOS_LIDOS;
    pad_lido.flags = JOYFLAG_ANALOGUE;
    int s = 0;
    for (int a = 0; s < MAX_JOYSTICK_STICKS && a < n; s++) {
        const bool sozinho = a == n - 1;
        pad_lido.stick[s].num_axis = sozinho ? 1 : 2;
        pad_lido.stick[s].flags = JOYFLAG_ANALOGUE | (sozinho ? JOYFLAG_UNSIGNED : JOYFLAG_SIGNED);
        a += pad_lido.stick[s].num_axis;
    }
    pad_lido.num_sticks = s;
    pad_lido.num_buttons = botoes < MAX_JOYSTICK_BUTTONS ? botoes : MAX_JOYSTICK_BUTTONS;
    return true;
}

// The axis of pad_lido that the kernel's axis n is; null past them.
static JOYSTICK_AXIS_INFO *eixo_lido(int n) {
    for (int s = 0, a = 0; s < pad_lido.num_sticks; a += pad_lido.stick[s].num_axis, s++)
        if (n < a + pad_lido.stick[s].num_axis) return &pad_lido.stick[s].axis[n - a];
    return nullptr;
}

// Applies the device's next waiting event to pad_lido; false when none is waiting (or the pad
// was pulled out: it then stays as it last was). Called by the controls' 5 ms look, once per
// event, so that each state the pad passes through is seen.
bool proximo_evento_pad() {
    js_event e;
    if (pad_linux < 0 || read(pad_linux, &e, sizeof e) != static_cast<ssize_t>(sizeof e)) return false;
    const int tipo = e.type & ~JS_EVENT_INIT;
    if (tipo == JS_EVENT_BUTTON && e.number < pad_lido.num_buttons) {
        pad_lido.button[e.number].b = e.value != 0;
    } else if (tipo == JS_EVENT_AXIS) {
        if (JOYSTICK_AXIS_INFO *eixo = eixo_lido(e.number)) eixo->pos = e.value * CURSO_LIDO / CURSO_KERNEL;
    }
    return true;
}

}  // namespace vimba
#endif
