// Fuzz target for the replay file (.vimba), the whole way --confere takes it: any bytes are refused
// with a reason or read whole, and a file read is written back as the very same bytes; then the
// check plays it frame by frame through the rules with the shipped vimba.dat and its report is
// printed. Never a crash, a hang, an allocation beyond the file's own size, a check that keeps
// anything, or a byte in the report that is not printable ASCII or a line's end.
//
// Built for libFuzzer with clang, and with gcc into the regression replay (repete_dados.cpp).
// The library runs on its null system driver: no display is needed.
#include "vimba.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs asking for more frames are only read here, not played, so that each input stays quick
// (a golden run of three minutes is under 4,000 frames).
constexpr uint32_t QUADROS_FUZZ = 20000;
constexpr int STATUS_IGUAL = 0;
// The name the report is given: control bytes in it, which the report must escape too.
constexpr char NOME_ENTRADA[] = "entrada\x1b]0;titulo\x07\x1b[2J.vimba";

// Stops the run with what went wrong; libFuzzer keeps the input.
[[noreturn]] void falha(const char *o_que) {
    std::fprintf(stderr, "fuzz_reproducao: %s\n", o_que);
    std::abort();
}

// The check's report for r, printed into memory: aborts unless every byte is printable ASCII or
// a newline; answers the report's exit status.
int relato_limpo(const vimba::Conferencia &r) {
    char *texto = nullptr;
    size_t tamanho = 0;
    FILE *f = open_memstream(&texto, &tamanho);
    if (f == nullptr) falha("open_memstream");
    const int status = vimba::relata_conferencia(NOME_ENTRADA, r, f, f);
    std::fclose(f);
    for (size_t i = 0; i < tamanho; i++) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c != '\n' && (c < 0x20 || c > 0x7e)) falha("a byte in the report that is not printable ASCII");
    }
    std::free(texto);
    return status;
}

// A check must leave nothing behind: no snake, no feed, the live mode back.
void nada_deixado() {
    if (vimba::inicio != nullptr || !vimba::gravada.eventos.empty() || vimba::modo != vimba::Modo::AO_VIVO)
        falha("the check left its snake, its feed or its mode");
}

}  // namespace

// The library on its null system driver and the shipped vimba.dat loaded and checked as --confere
// does ($VIMBA_FONTE/data/vimba.dat, else the source tree's the build was made from).
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) falha("install_allegro");
    set_color_depth(8);
    const char *fonte = std::getenv("VIMBA_FONTE");
    const std::string nome = std::string(fonte != nullptr ? fonte : VIMBA_FONTE_PADRAO) + "/data/vimba.dat";
    char erro[256];
    vimba::arquivo = vimba::confere_arquivo(nome.c_str()) ? load_datafile(nome.c_str()) : nullptr;
    if (vimba::arquivo == nullptr || !vimba::confere_objetos(vimba::arquivo, erro, sizeof erro))
        falha("the shipped vimba.dat cannot be loaded (VIMBA_FONTE?)");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    vimba::Partida p;
    char erro[256];
    erro[0] = '\0';
    if (!vimba::le_partida(dados, n, p, erro, sizeof erro)) {
        if (erro[0] == '\0' || std::strlen(erro) >= sizeof erro) std::abort();  // a reason, always
        // The check refuses it for the same reason, and says so escaped.
        const vimba::Conferencia r = vimba::confere_partida(dados, n, 0);
        if (r.veredito != vimba::Veredito::ILEGIVEL || r.motivo != erro) falha("the check and the reader disagree");
        if (relato_limpo(r) != vimba::STATUS_INUTIL) falha("a refused file's status");
        return 0;
    }
    const std::vector<uint8_t> de_novo = vimba::escreve_partida(p);
    if (de_novo.size() != n || std::memcmp(de_novo.data(), dados, n) != 0) std::abort();

    // Another vimba.dat: told without playing.
    vimba::Conferencia r = vimba::confere_partida(dados, n, ~p.dados);
    if (r.veredito != vimba::Veredito::OUTROS_DADOS || relato_limpo(r) != vimba::STATUS_INUTIL)
        falha("another data file not told");
    nada_deixado();
    if (p.quadros > QUADROS_FUZZ) return 0;

    // Played with the shipped data, whatever digest the file names, so that the fed inputs run
    // the rules: it agrees, or names a frame of the run where it leaves the file.
    r = vimba::confere_partida(dados, n, p.dados);
    nada_deixado();
    if (r.veredito != vimba::Veredito::IGUAL && r.veredito != vimba::Veredito::DIFERE) falha("a file read refused");
    if (r.quadros > p.quadros || r.divergencia > p.quadros) falha("frames beyond the file's last");
    if ((r.veredito == vimba::Veredito::IGUAL) != (r.motivo_divergencia == 0)) falha("a verdict without its reason");
    const int status = relato_limpo(r);
    if (status != (r.veredito == vimba::Veredito::IGUAL ? STATUS_IGUAL : vimba::STATUS_DIFERE)) falha("the status");
    return 0;
}
