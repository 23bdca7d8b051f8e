// Stand-ins for the tables' helpers until the game's own land in the core library: weak, so the
// core's definitions take their place once they exist.
#include "vimba.h"

#include <ctime>

namespace vimba {

// Rounds down rather than toward zero, so seconds before 1970 land in the right day: 86399 gives
// 0, -1 gives -(86400 / 86400) = -1, and -86401 gives -(172800 / 86400) = -2.
__attribute__((weak)) int32_t dia_utc(int64_t s) { return static_cast<int32_t>(s >= 0 ? s / 86400 : -((-s + 86399) / 86400)); }
// julga compares a daily run's seed with this result, so a change to any constant or shift turns
// away runs seeded the old way. The unsigned products wrap, which C++ defines.
__attribute__((weak)) uint64_t semente_do_dia(int32_t dia) {
    uint64_t z = static_cast<uint64_t>(static_cast<int64_t>(dia)) + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
__attribute__((weak)) std::string instante_utc(int64_t s) {
    const std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return b;
}
__attribute__((weak)) std::string data_do_dia(int32_t dia) { return instante_utc(static_cast<int64_t>(dia) * 86400).substr(0, 10); }
__attribute__((weak)) bool dia_da_data(std::string_view s, int32_t &dia) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    std::tm tm{};
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    tm.tm_year = std::stoi(std::string(s.substr(0, 4))) - 1900;
    tm.tm_mon = std::stoi(std::string(s.substr(5, 2))) - 1;
    tm.tm_mday = std::stoi(std::string(s.substr(8, 2)));
    const std::time_t t = timegm(&tm);
    dia = dia_utc(t);
    // timegm carries impossible dates over instead of refusing them: 2023-02-30 becomes 2 March,
    // prints as 2023-03-02, differs from s and gives false. dia is already written by then, so
    // callers must heed the result.
    return data_do_dia(dia) == s;
}
__attribute__((weak)) bool nome_valido(std::string_view s) {
    if (s.empty() || s.size() > 48 || s.front() == ' ' || s.back() == ' ') return false;
    for (unsigned char c : s)
        if (c < 0x80 && !(std::isalnum(c) || c == ' ' || c == '.' || c == '-' || c == '_' || c == '\'')) return false;
    return true;
}

}  // namespace vimba
