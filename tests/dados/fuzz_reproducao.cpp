// Fuzz target for the replay file (.vimba): any bytes are refused with a reason or read whole, and
// a file read is written back as the very same bytes; never a crash, a hang or an allocation
// beyond the file's own size.
//
// Built for libFuzzer with clang, and with gcc into the regression replay (repete_dados.cpp).
#include "vimba.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    vimba::Partida p;
    char erro[256];
    erro[0] = '\0';
    if (!vimba::le_partida(dados, n, p, erro, sizeof erro)) {
        if (erro[0] == '\0' || std::strlen(erro) >= sizeof erro) std::abort();  // a reason, always
        return 0;
    }
    const std::vector<uint8_t> de_novo = vimba::escreve_partida(p);
    if (de_novo.size() != n || std::memcmp(de_novo.data(), dados, n) != 0) std::abort();
    return 0;
}
