// The program's entry: start-up, a new game, frames until Esc, the close button or a signal, shutdown;
// or the check of a kept run (--confere), or its showing in the window (--assiste).
#include "vimba.h"

// Reads the command line and runs the game; the library's END_OF_MAIN supplies WinMain on Windows.
int main(int argc, char *argv[]) {
    vimba::escolhe_idioma();
    const int status = vimba::le_opcoes(argc, argv);
    if (status != vimba::JOGAR) return status;
    if (vimba::arquivo_confere != nullptr) return vimba::confere_reproducao(vimba::arquivo_confere);
    if (vimba::arquivo_assiste != nullptr) return vimba::assiste_reproducao(vimba::arquivo_assiste);
    vimba::inicializa_allegro();
    // A signal during start-up ends the game without a run.
    if (!vimba::fim_pelo_sistema()) {
        vimba::inicializa_jogo();
        do {
            vimba::jogar();
        } while (!vimba::fim_do_quadro());
    }
    vimba::finaliza();
    return 0;
}
END_OF_MAIN()
