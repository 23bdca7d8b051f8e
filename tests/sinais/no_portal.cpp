// Test hook for the game built as vimba_sinal_no_portal: at the first frame of a portal transit
// (the head off the field) the process sends itself SIGTERM, a real signal at that exact moment,
// and writes the time it did so (ns since the epoch) to "sinal.txt". The frame's wait, rest(), is
// wrapped at link time (-Wl,--wrap=rest); the game is otherwise the real one.
#include "vimba.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

extern "C" void __real_rest(unsigned int ms);

// Every wait of the game passes here; sends the signal once, on the first transit frame.
extern "C" void __wrap_rest(unsigned int ms) {
    static bool enviado = false;
    if (!enviado && vimba::inicio != nullptr &&
        (vimba::inicio->x == vimba::MARCA_FORA || vimba::inicio->y == vimba::MARCA_FORA)) {
        enviado = true;
        timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        if (FILE *f = std::fopen("sinal.txt", "w")) {
            std::fprintf(f, "%lld%09ld\n", static_cast<long long>(t.tv_sec), t.tv_nsec);
            std::fclose(f);
        }
        kill(getpid(), SIGTERM);
    }
    __real_rest(ms);
}
