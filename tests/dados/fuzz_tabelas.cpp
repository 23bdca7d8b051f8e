// Fuzz target for the tables' file (vimba.tab): any bytes are refused with a reason or read whole;
// a file read is written back as text that reads again to the same tables and the same text, with
// every name as a name may be kept; merged with itself it keeps at most the tables' runs. Never a
// crash, a hang or an allocation beyond the file's own size.
//
// Built for libFuzzer with clang, and with gcc into the regression replay (repete_dados.cpp).
#include "vimba.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Stops the run with what went wrong; libFuzzer keeps the input.
[[noreturn]] void falha(const char *o_que) {
    std::fprintf(stderr, "fuzz_tabelas: %s\n", o_que);
    std::abort();
}

constexpr int32_t HOJE = 20805;  // the day the merge keeps tables for

}  // namespace

// Nothing to set up: the reader needs no library and no data file.
extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    vimba::Tabelas t;
    std::string erro;
    if (!vimba::le_tabelas(dados, n, t, erro)) {
        if (erro.empty()) falha("refused without a reason");
        return 0;
    }
    for (const vimba::Entrada &e : t.partidas)
        if (!vimba::nome_valido(e.nome)) falha("a name that may not be kept was read");
    if (!t.ultimo_nome.empty() && !vimba::nome_valido(t.ultimo_nome)) falha("a last name that may not be kept was read");
    const std::string texto = vimba::escreve_tabelas(t);
    vimba::Tabelas de_novo;
    if (!vimba::le_tabelas(reinterpret_cast<const uint8_t *>(texto.data()), texto.size(), de_novo, erro))
        falha("the tables written back do not read");
    if (vimba::escreve_tabelas(de_novo) != texto) falha("written twice, the text differs");
    vimba::Tabelas mescladas = t;
    vimba::mescla_tabelas(mescladas, t, HOJE);
    if (mescladas.partidas.size() > t.partidas.size()) falha("a merge with itself added runs");
    if (vimba::tabela_geral(mescladas).size() > static_cast<size_t>(vimba::TABELA_TAMANHO)) falha("a table over ten");
    return 0;
}
