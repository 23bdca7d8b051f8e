// The program's entry: start-up, a new game, frames until Esc or the close button, shutdown.
#include "vimba.h"

// Runs the game; the library's END_OF_MAIN supplies WinMain on Windows.
int main() {
    vimba::inicializa_allegro();
    vimba::inicializa_jogo();
    do {
        vimba::jogar();
    } while (!key[KEY_ESC] && vimba::sair.load(std::memory_order_relaxed) == 0);
    vimba::finaliza();
    return 0;
}
END_OF_MAIN()
