// Fuzz target for the record file: any bytes read as strtol would, and the store decides right.
#include "vimba.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace vimba {
int maximo_pontos = 0;  // the only game state the record file touches
}

namespace {

// What the file's bytes should read as: strtol's number, clamped to int.
int esperado(const std::string &bytes) {
    long n = std::strtol(bytes.c_str(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

void grava(const uint8_t *dados, size_t n) {
    FILE *f = std::fopen("vimba.hi", "wb");
    if (f == nullptr || std::fwrite(dados, 1, n, f) != n || std::fclose(f) != 0) std::abort();
}

std::string le() {
    std::string s;
    FILE *f = std::fopen("vimba.hi", "rb");
    if (f == nullptr) std::abort();
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) s += static_cast<char>(c);
    std::fclose(f);
    return s;
}

// Number of names in the working folder besides "." and ".." (a left temporary file counts).
int entradas() {
    DIR *d = opendir(".");
    int n = 0;
    while (dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) n++;
    }
    closedir(d);
    return n;
}


// In memory where there is such a folder: every store syncs the file to disk.
std::string pasta;

// Removes the scratch folder when the fuzzer ends.
void limpa() {
    std::remove("vimba.hi");
    rmdir(pasta.c_str());
}

}  // namespace

// Works in a scratch folder of its own.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    pasta = access("/dev/shm", W_OK) == 0 ? "/dev/shm/vimba-fuzz-XXXXXX" : "/tmp/vimba-fuzz-XXXXXX";
    if (mkdtemp(pasta.data()) == nullptr || chdir(pasta.c_str()) != 0) std::abort();
    std::atexit(limpa);
    return 0;
}

// The first four bytes are the run's record, the rest the file as found. Any file reads as
// strtol's number held to the int range; the store then keeps the file byte for byte or
// replaces it by exactly the record's digits, leaving nothing else behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < 4) return 0;
    int32_t recorde;
    std::memcpy(&recorde, dados, 4);
    std::string arquivo(reinterpret_cast<const char *>(dados + 4), n - 4);

    grava(dados + 4, n - 4);
    vimba::maximo_pontos = 12345;
    vimba::le_score();
    if (vimba::maximo_pontos != esperado(arquivo)) std::abort();

    vimba::maximo_pontos = recorde;
    vimba::grava_score();
    std::string depois = le();
    if (recorde > esperado(arquivo) ? depois != std::to_string(recorde) : depois != arquivo) std::abort();
    if (entradas() != 1) std::abort();
    return 0;
}
