// Test tool: one steering event of a kept run removed or turned, the rest of the file as it was.
//
//   muda_evento IN OUT tira N    the N-th arrow (from 0) removed, its frames given to the next event
//   muda_evento IN OUT troca N   the N-th arrow turned a quarter (left to up, up to left, right to
//                                down, down to right)
// Prints the frame of that arrow. Exit 0, or 2 when the file cannot be read or has no such arrow.
#include "vimba.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 5 || (std::strcmp(argv[3], "tira") != 0 && std::strcmp(argv[3], "troca") != 0)) {
        std::fprintf(stderr, "usage: muda_evento IN OUT tira|troca N\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    vimba::Partida p;
    char erro[256];
    if (!vimba::le_partida(b.data(), b.size(), p, erro, sizeof erro)) {
        std::fprintf(stderr, "muda_evento: %s\n", erro);
        return 2;
    }
    // The events as (frames since the previous, kind), changed, then encoded again.
    std::vector<std::pair<uint64_t, int>> eventos;
    size_t pos = 0;
    for (uint64_t v; vimba::le_varint(p.eventos.data(), p.eventos.size(), pos, v);) eventos.emplace_back(v >> 3, int(v & 7));
    const bool tira = std::strcmp(argv[3], "tira") == 0;
    long alvo = std::atol(argv[4]);
    uint64_t quadro = 0;
    for (size_t i = 0; i < eventos.size(); i++) {
        quadro += eventos[i].first;
        if (eventos[i].second >= vimba::EVENTO_PAUSA || alvo-- > 0) continue;
        std::printf("%llu\n", static_cast<unsigned long long>(quadro));
        if (tira) {
            if (i + 1 < eventos.size()) eventos[i + 1].first += eventos[i].first;
            eventos.erase(eventos.begin() + static_cast<long>(i));
        } else {
            static const int QUARTO[] = {vimba::CIMA, vimba::BAIXO, vimba::ESQUERDA, vimba::DIREITA};
            eventos[i].second = QUARTO[eventos[i].second];
        }
        p.eventos.clear();
        for (auto [d, k] : eventos) vimba::acrescenta_varint(p.eventos, (d << 3) | static_cast<unsigned>(k));
        const std::vector<uint8_t> saida = vimba::escreve_partida(p);
        std::ofstream o(argv[2], std::ios::binary);
        o.write(reinterpret_cast<const char *>(saida.data()), static_cast<std::streamsize>(saida.size()));
        return o.good() ? 0 : 2;
    }
    std::fprintf(stderr, "muda_evento: no arrow %s\n", argv[4]);
    return 2;
}
