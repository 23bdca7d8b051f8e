// Replays the data file fuzz target's regression corpus: every file of the folders given, through
// the same target, in a build with AddressSanitizer and UndefinedBehaviorSanitizer (any report
// ends the run). Run by ./check; the fuzzer itself needs clang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n);

// Leaks inside the library's sound start-up are not the game's to mend.
extern "C" const char *__asan_default_options() { return "detect_leaks=1:fast_unwind_on_malloc=0"; }
extern "C" const char *__lsan_default_suppressions() { return "leak:install_sound\nleak:play_midi\n"; }

// Each argument is a folder (every file in it, in name order) or a file.
int main(int argc, char **argv) {
    std::vector<std::filesystem::path> arquivos;
    for (int i = 1; i < argc; i++) {
        if (std::filesystem::is_directory(argv[i])) {
            for (const auto &e : std::filesystem::directory_iterator(argv[i]))
                if (e.is_regular_file()) arquivos.push_back(e.path());
        } else {
            arquivos.emplace_back(argv[i]);
        }
    }
    std::sort(arquivos.begin(), arquivos.end());
    if (arquivos.empty()) {
        std::fprintf(stderr, "usage: %s FOLDER|FILE...: no input found\n", argv[0]);
        return 2;
    }
    for (auto &a : arquivos) a = std::filesystem::absolute(a);  // the target works in its own folder
    LLVMFuzzerInitialize(&argc, &argv);
    for (const auto &a : arquivos) {
        std::ifstream f(a, std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (!f.eof() && f.fail()) {
            std::fprintf(stderr, "cannot read %s\n", a.c_str());
            return 2;
        }
        std::fprintf(stderr, "%s\n", a.filename().c_str());
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::printf("%zu inputs replayed, none crashed\n", arquivos.size());
    return 0;
}
