// Loads data files the way start-up does and says whether the game would take them.
//
//   carrega_dados FILE         exit 0: accepted; 1: refused (the reason on stderr). A signal means
//                              the file crashed the checks or the library's loader.
//   carrega_dados --lote       reads file names from stdin, one a line, and checks each in a child
//                              process of its own, forked after the library has started once; prints
//                              one line per file: "0" accepted, "1" refused, "sinal N" (SIGALRM:
//                              the child ran past 20 s).
//   carrega_dados --mapa FILE  lists the top-level objects of an uncompressed data file, one a line:
//                              "index type start header data end" (byte offsets in the file: the
//                              object's first property, its type field, its data, the end of its data).
// Used by the damaged and unusable data-file tests.
#include "vimba.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Walks the raw bytes of a datafile written without compression; its own reader, apart from the
// game's checks, so the tests can find the object boundaries to cut and the fields to patch.
int mapa(const char *nome) {
    std::ifstream f(nome, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    bool ok = true;
    auto le32 = [&]() -> uint32_t {
        if (pos + 4 > b.size()) {
            ok = false;
            return 0;
        }
        uint32_t v = (uint32_t(b[pos]) << 24) | (uint32_t(b[pos + 1]) << 16) | (uint32_t(b[pos + 2]) << 8) | b[pos + 3];
        pos += 4;
        return v;
    };
    if (le32() != 0x736C682EU || le32() != static_cast<uint32_t>(DAT_MAGIC)) {
        std::fprintf(stderr, "%s: not an uncompressed data file\n", nome);
        return 1;
    }
    uint32_t quantos = le32();
    for (uint32_t i = 0; ok && i < quantos; i++) {
        size_t inicio = pos;
        uint32_t tipo;
        while (ok && (tipo = le32()) == static_cast<uint32_t>(DAT_PROPERTY)) {
            le32();
            pos += le32();
        }
        size_t cabecalho = pos - 4;
        uint32_t tamanho = le32();
        le32();
        size_t dados = pos;
        pos += tamanho;
        if (!ok || pos > b.size()) {
            std::fprintf(stderr, "%s: object %u runs past the end\n", nome, i);
            return 1;
        }
        std::string t{char(tipo >> 24), char(tipo >> 16), char(tipo >> 8), char(tipo)};
        std::printf("%u %s %zu %zu %zu %zu\n", i, t.c_str(), inicio, cabecalho, dados, pos);
    }
    return ok ? 0 : 1;
}

// Start-up's data-file steps on one file, the library already started: 0 accepted, 1 refused.
int confere(const char *nome) {
    if (!vimba::confere_arquivo(nome)) {
        std::fprintf(stderr, "%s: refused before loading\n", nome);
        return 1;
    }
    DATAFILE *d = load_datafile(nome);
    if (d == nullptr) {
        std::fprintf(stderr, "%s: refused by load_datafile\n", nome);
        return 1;
    }
    char erro[256];
    if (!vimba::confere_objetos(d, erro, sizeof erro)) {
        std::fprintf(stderr, "%s: refused after loading: %s\n", nome, erro);
        return 1;
    }
    return 0;
}

// Checks each named file in a forked child, so that a crash ends only that child and is seen.
int lote() {
    std::string nome;
    while (std::getline(std::cin, nome)) {
        std::fflush(stderr);
        pid_t filho = fork();
        if (filho < 0) return 2;
        if (filho == 0) {
            // A crash must end this child plainly: the library's own handlers would shut it down
            // first, talking to the X server over the connection the parent shares.
            for (int sinal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGQUIT})
                std::signal(sinal, SIG_DFL);
            alarm(20);
            int r = confere(nome.c_str());
            std::fflush(stderr);
            _exit(r);
        }
        int estado = 0;
        if (waitpid(filho, &estado, 0) != filho) return 2;
        if (WIFSIGNALED(estado))
            std::printf("sinal %d\n", WTERMSIG(estado));
        else
            std::printf("%d\n", WEXITSTATUS(estado));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

// Starts the library as the game does (8-bit colour before loading) and runs its data-file checks.
int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--mapa") return mapa(argv[2]);
    bool em_lote = argc == 2 && std::string(argv[1]) == "--lote";
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE | --lote | --mapa FILE\n", argv[0]);
        return 2;
    }
    if (allegro_init() != 0) {
        std::fprintf(stderr, "allegro_init failed (no X display?)\n");
        return 2;
    }
    set_color_depth(8);
    return em_lote ? lote() : confere(argv[1]);
}
