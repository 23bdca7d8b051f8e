// The program's entry: start-up, a new game, frames until Esc, the close button or a signal, shutdown;
// or the check of a kept run (--confere), or its showing in the window (--assiste).
#include "vimba.h"

#include <cstdlib>

// Reads the command line and runs the game, or checks or shows a kept run; answers the exit
// status. Called by main alone.
static int roda(int argc, char *argv[]) {
    vimba::escolhe_idioma();
    const int status = vimba::le_opcoes(argc, argv);
    if (status != vimba::JOGAR) return status;
    if (vimba::arquivo_confere != nullptr) return vimba::confere_reproducao(vimba::arquivo_confere);
    if (vimba::arquivo_assiste != nullptr) return vimba::assiste_reproducao(vimba::arquivo_assiste);
    vimba::inicializa_allegro();
    // A signal during start-up ends the game without a run.
    if (!vimba::fim_pelo_sistema()) {
        vimba::inicializa_jogo();
        while (vimba::jogar()) {
        }
    }
    vimba::finaliza();
    return 0;
}

// Runs the game and ends through exit(): the web build's main is suspended and resumed while the
// game waits, and a return from the resumed main would hand the page status 0 whatever it was.
// The library's END_OF_MAIN supplies WinMain on Windows.
int main(int argc, char *argv[]) {
    std::exit(roda(argc, argv));
}
END_OF_MAIN()
