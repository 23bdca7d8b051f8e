// The game's own random generator: PCG32 (XSH-RR), the same sequence on every platform.
#include "vimba.h"

namespace vimba {

uint64_t estado_sorteio = 0;

constexpr uint64_t MULTIPLICADOR_PCG = 6364136223846793005ULL;  // the 64-bit LCG's multiplier
constexpr uint64_t FLUXO_PCG = 54;                                // the constant stream chosen
constexpr uint64_t INCREMENTO_PCG = (FLUXO_PCG << 1) | 1;         // the LCG's (odd) increment

// One step of a generator: the next 32-bit output, from the state before the step.
static uint32_t proximo(uint64_t &estado = estado_sorteio) {
    const uint64_t antes = estado;
    estado = antes * MULTIPLICADOR_PCG + INCREMENTO_PCG;
    const uint32_t mistura = static_cast<uint32_t>(((antes >> 18u) ^ antes) >> 27u);
    const uint32_t giro = static_cast<uint32_t>(antes >> 59u);
    return (mistura >> giro) | (mistura << ((32u - giro) & 31u));
}

// Seeds the generator as the reference's pcg32_srandom_r(semente, 54) does; called by start-up
// with the clock and by a replay with its file's seed.
void semeia(uint64_t semente) {
    estado_sorteio = 0;
    proximo();
    estado_sorteio += semente;
    proximo();
}

// The next draw, 0 to 2^31 - 1 (the output's top 31 bits); the rules and the star field take it
// modulo their range.
int sorteia() { return static_cast<int>(proximo() >> 1); }

// The next draw of a generator whose state the caller keeps (the star field's, split off the
// rules' at the new game), in the same range.
int sorteia(uint64_t &estado) { return static_cast<int>(proximo(estado) >> 1); }

}  // namespace vimba
