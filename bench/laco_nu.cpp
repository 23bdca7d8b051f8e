// The bare game loop, the reference for the game's CPU figure: same window, timers and pace, no game.
// Runs for the seconds given (60 by default) and ends by itself.
#include <allegro.h>

#include <cstdlib>

namespace {

volatile int segundos = 0;
volatile int milesimos = 0;

// The two timer callbacks the game installs: a second count and a millisecond count.
void conta_segundo() { segundos = segundos + 1; }
void conta_milesimo() { milesimos = milesimos + 1; }

}  // namespace

// Opens the 640 x 480 8-bit window and shows a cleared buffer every frame, then rests 60 ms.
int main(int argc, char **argv) {
    const int duracao = argc > 1 ? std::atoi(argv[1]) : 60;
    if (allegro_init() != 0) return 1;
    install_keyboard();
    install_timer();
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) return 1;
    set_window_title("laco nu");
    BITMAP *buffer = create_bitmap(640, 480);
    install_int(conta_segundo, 1000);
    install_int(conta_milesimo, 1);
    while (segundos < duracao && !key[KEY_ESC]) {
        blit(buffer, screen, 0, 0, 0, 0, 640, 480);
        clear_bitmap(buffer);
        rest(60);
    }
    destroy_bitmap(buffer);
    allegro_exit();
    return 0;
}
