// The replay's figures: how fast a kept run is checked, and how large a long run's file grows.
//
//   bench_reproducao FILE [N]   checks FILE N times (default 20) in this process, vimba.dat taken
//                               from the working folder as --confere takes it; prints the frames
//                               and the median milliseconds of one check (reading and playing)
//   bench_reproducao --hora S   plays S seconds (at 65 ms a frame) of a live run headless, the
//                               arrows typed into the key buffer by a steady stand-in player (one
//                               every 40 frames, the rate of the scripted player's three-minute
//                               run) and P every five minutes, the seconds ticking every 15.4
//                               frames; prints the bytes its file takes. Needs an X display (the
//                               keyboard).
// Run by bench/reproducao.sh, natively and (the first form) built with emcc under Node.
#include "vimba.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double MS_QUADRO = 65.0;        // a running frame's length on this machine, about
constexpr int QUADROS_SETA = 40;          // frames between two arrows of the stand-in player
constexpr int QUADROS_PAUSA = 4615;       // about five minutes of frames between two pauses
constexpr int QUADROS_EM_PAUSA = 200;     // frames a pause lasts (one second at the short wait)

int confere(const char *nome, int vezes) {
    std::ifstream f(nome, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) return 1;
    set_color_depth(8);
    vimba::arquivo = load_datafile(vimba::NOME_DADOS);
    if (vimba::arquivo == nullptr) {
        std::fprintf(stderr, "bench_reproducao: no vimba.dat here\n");
        return 1;
    }
    const uint64_t dados = vimba::digesto_arquivo(vimba::NOME_DADOS);
    std::vector<double> ms;
    uint32_t quadros = 0;
    for (int i = 0; i < vezes; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        const vimba::Conferencia r = vimba::confere_partida(b.data(), b.size(), dados);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (r.veredito != vimba::Veredito::IGUAL) {
            std::fprintf(stderr, "bench_reproducao: the run does not check (%s, frame %u)\n", r.motivo.c_str(), r.divergencia);
            return 1;
        }
        quadros = r.quadros;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("quadros %u ms %.3f\n", quadros, ms[ms.size() / 2]);
    return 0;
}

int hora(double segundos) {
    if (allegro_init() != 0) return 1;
    install_keyboard();
    set_color_depth(8);
    vimba::arquivo = load_datafile(vimba::NOME_DADOS);
    if (vimba::arquivo == nullptr) return 1;
    vimba::semeia_partida(2026);
    vimba::desenhando = false;
    vimba::inicializa_jogo();
    static const int SETAS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
    const int quadros = static_cast<int>(segundos * 1000 / MS_QUADRO);
    double tique = 0;
    for (int q = 1; q <= quadros; q++) {
        if (q % QUADROS_SETA == 0) simulate_keypress(SETAS[(q / QUADROS_SETA) % 4 == 0 ? 2 : (q * 7 / QUADROS_SETA) % 4] << 8);
        tique += MS_QUADRO / 1000;
        if (tique >= 1) {
            tique -= 1;
            vimba::segundos_pendentes.fetch_add(1);
        }
        const int na_pausa = q % QUADROS_PAUSA;
        key[KEY_P] = na_pausa == QUADROS_PAUSA - QUADROS_EM_PAUSA || na_pausa == 0;
        vimba::milesimos.store(vimba::milesimos.load() + static_cast<int>(MS_QUADRO));
        vimba::jogar();
    }
    vimba::gravada.quadros = vimba::quadro_atual;
    vimba::gravada.digesto_final = vimba::digesto_estado();
    const std::vector<uint8_t> b = vimba::escreve_partida(vimba::gravada);
    size_t eventos = 0, pos = 0;
    for (uint64_t v; vimba::le_varint(vimba::gravada.eventos.data(), vimba::gravada.eventos.size(), pos, v);) eventos++;
    std::printf("segundos %.0f quadros %u eventos %zu bytes %zu\n", segundos, vimba::quadro_atual, eventos, b.size());
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--hora") == 0) return hora(std::atof(argv[2]));
    if (argc >= 2) return confere(argv[1], argc >= 3 ? std::atoi(argv[2]) : 20);
    std::fprintf(stderr, "usage: bench_reproducao FILE [N] | --hora SECONDS\n");
    return 2;
}
END_OF_MAIN()
