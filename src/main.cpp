// The program's entry: start-up, a new game, frames until Esc, the close button or a signal, shutdown;
// or the check of a kept run (--confere), or its showing in the window (--assiste).
#include "vimba.h"

#include <cstdlib>

#ifdef _WIN32
#include <winalleg.h>  // windows.h as the library needs it alongside its own headers
#include <shellapi.h>  // CommandLineToArgvW
#include <string>
#include <vector>

// The command line read again in wide characters, each argument in UTF-8: the library's WinMain
// splits it through the ANSI code page, where a name outside it (a replay's folder, from Explorer)
// arrives as question marks. The texts live as long as the program, since le_opcoes keeps
// pointers into them. Called by main; the library's own arguments where the wide ones cannot be had.
static char **argumentos_utf8(int &argc, char **argv) {
    static std::vector<std::string> textos;
    static std::vector<char *> ponteiros;
    int n = 0;
    LPWSTR *largos = CommandLineToArgvW(GetCommandLineW(), &n);
    if (largos == nullptr) return argv;
    for (int i = 0; i < n; i++) textos.push_back(vimba::utf8_de_largo(largos[i]));
    LocalFree(largos);
    for (std::string &t : textos) ponteiros.push_back(t.data());
    ponteiros.push_back(nullptr);
    argc = n;
    return ponteiros.data();
}
#endif

// Reads the command line and runs the game, or checks or shows a kept run; answers the exit
// status. Called by main alone.
static int roda(int argc, char *argv[]) {
    vimba::escolhe_idioma();
    const int status = vimba::le_opcoes(argc, argv);
    if (status != vimba::JOGAR) return status;
    if (vimba::pede_tabelas) return vimba::imprime_tabelas(stdout);
    if (vimba::arquivo_envia != nullptr) return vimba::envia_reproducao(vimba::arquivo_envia);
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
// The library's END_OF_MAIN supplies WinMain on Windows, whose arguments are taken again in UTF-8.
int main(int argc, char *argv[]) {
#ifdef _WIN32
    argv = argumentos_utf8(argc, argv);
#endif
    std::exit(roda(argc, argv));
}
END_OF_MAIN()
