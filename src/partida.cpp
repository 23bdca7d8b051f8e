// The replay file (.vimba): a run's header and input streams, written and read byte by byte.
#include "vimba.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vimba {

constexpr char MAGICA[] = "SVIMBAR\x1a";                 // the file's first 8 bytes
constexpr size_t TAMANHO_MAGICA = sizeof MAGICA - 1;
constexpr size_t NOME_MAXIMO = 255;                      // a name or version: one length byte
constexpr int BYTES_VARINT = 10;                         // a 64-bit varint takes at most this many
constexpr uint64_t FNV_PRIMO = 0x100000001b3ULL;         // FNV-1a 64's prime
constexpr size_t NOME_MOSTRADO = 40;                     // bytes of a refused name shown in the reason
constexpr uint8_t PRIMEIRO_IMPRIMIVEL = 0x20;            // printable ASCII: space ..
constexpr uint8_t ULTIMO_IMPRIMIVEL = 0x7e;              //   .. tilde
constexpr uint32_t PRIMEIRO_DEPOIS_C1 = 0xa0;            // the first code point after the C1 controls

// FNV-1a 64 of n bytes, continuing from h; called for the data file, the state and the tests.
uint64_t fnv1a(const void *bytes, size_t n, uint64_t h) {
    const auto *b = static_cast<const uint8_t *>(bytes);
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * FNV_PRIMO;
    return h;
}

// Text from a file or the command line made safe to print on a terminal or in a message box:
// every control byte (C0, DEL), every C1 control written in UTF-8 and every byte outside
// well-formed UTF-8 becomes \xNN, and with so_ascii every byte outside printable ASCII; the rest
// stays as it is (backslashes too, so paths read as they are and escaping twice changes nothing).
// Called by the reader's reasons (so_ascii), --confere's report and --assiste's refusals.
std::string escapa(std::string_view s, bool so_ascii) {
    std::string r;
    r.reserve(s.size());
    const auto *b = reinterpret_cast<const uint8_t *>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t c = b[i];
        if (c >= PRIMEIRO_IMPRIMIVEL && c <= ULTIMO_IMPRIMIVEL) {
            r += static_cast<char>(c);
            i++;
            continue;
        }
        // A UTF-8 sequence: its length and code point, checked byte by byte (no overlong forms,
        // no surrogates, nothing past U+10FFFF).
        size_t t = 0;
        uint32_t ponto = 0;
        if (c >= 0xc2 && c <= 0xdf) t = 2, ponto = c & 0x1f;
        else if (c >= 0xe0 && c <= 0xef) t = 3, ponto = c & 0x0f;
        else if (c >= 0xf0 && c <= 0xf4) t = 4, ponto = c & 0x07;
        bool inteira = t > 0 && n - i >= t;
        for (size_t k = 1; inteira && k < t; k++) {
            inteira = (b[i + k] & 0xc0) == 0x80;
            ponto = (ponto << 6) | (b[i + k] & 0x3f);
        }
        static constexpr uint32_t menor[] = {0, 0, 0x80, 0x800, 0x10000};  // shortest form's least, by length
        inteira = inteira && ponto >= menor[t] && ponto <= 0x10ffff && (ponto < 0xd800 || ponto > 0xdfff);
        if (inteira && ponto >= PRIMEIRO_DEPOIS_C1 && !so_ascii) {
            r.append(s.data() + i, t);
            i += t;
            continue;
        }
        char x[5];
        std::snprintf(x, sizeof x, "\\x%02x", c);
        r += x;
        i++;
    }
    return r;
}

// True when every byte is printable ASCII; the reader asks it of the version and the generator.
static bool imprimivel(const std::string &s) {
    for (char c : s)
        if (static_cast<uint8_t>(c) < PRIMEIRO_IMPRIMIVEL || static_cast<uint8_t>(c) > ULTIMO_IMPRIMIVEL) return false;
    return true;
}

// The first NOME_MOSTRADO bytes of a name, every byte outside printable ASCII escaped, with "..."
// when it goes on; for the reader's reasons.
static std::string mostra_nome(const std::string &s) {
    return escapa(std::string_view(s).substr(0, NOME_MOSTRADO), true) + (s.size() > NOME_MOSTRADO ? "..." : "");
}

// Appends v as an unsigned LEB128 varint: 7 bits a byte, low first, the top bit set on all but
// the last. Called by the recorder and the writer.
void acrescenta_varint(std::vector<uint8_t> &b, uint64_t v) {
    while (v >= 0x80) {
        b.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    b.push_back(static_cast<uint8_t>(v));
}

// Reads one varint at pos (moved past it); false when the bytes end first or it runs past 64 bits.
bool le_varint(const uint8_t *b, size_t n, size_t &pos, uint64_t &v) {
    v = 0;
    for (int i = 0; i < BYTES_VARINT; i++) {
        if (pos >= n) return false;
        const uint8_t c = b[pos++];
        if (i == BYTES_VARINT - 1 && c > 1) return false;
        v |= static_cast<uint64_t>(c & 0x7f) << (7 * i);
        if ((c & 0x80) == 0) return true;
    }
    return false;
}

// Little-endian fixed-size fields.
static void poe(std::vector<uint8_t> &b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A length-prefixed name: one byte of length, then the bytes.
static void poe_nome(std::vector<uint8_t> &b, const std::string &s) {
    const size_t n = s.size() < NOME_MAXIMO ? s.size() : NOME_MAXIMO;
    b.push_back(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(s[i]));
}

// The whole file for a run (the format is in the README), in the version the run has (a run read
// from a version-1 file is written back as the same bytes); called when a run is kept.
std::vector<uint8_t> escreve_partida(const Partida &p) {
    std::vector<uint8_t> b;
    b.reserve(64 + p.segundos.size() + p.eventos.size() + 4 * p.marcos.size());
    for (size_t i = 0; i < TAMANHO_MAGICA; i++) b.push_back(static_cast<uint8_t>(MAGICA[i]));
    poe(b, static_cast<uint64_t>(p.formato), 2);
    poe_nome(b, NOME_GERADOR);
    poe(b, p.semente, 8);
    poe(b, static_cast<uint32_t>(p.recorde), 4);
    poe(b, p.dados, 8);
    poe_nome(b, p.versao);
    poe(b, p.quadros, 4);
    poe(b, static_cast<uint8_t>(p.fim), 1);
    poe(b, p.digesto_final, 8);
    if (p.formato >= VERSAO_FORMATO) {
        poe(b, static_cast<uint8_t>(p.tipo), 1);
        poe(b, static_cast<uint32_t>(p.dia), 4);
        poe(b, static_cast<uint64_t>(p.inicio), 8);
    }
    poe(b, p.segundos.size(), 4);
    for (uint8_t c : p.segundos) b.push_back(c);
    poe(b, p.eventos.size(), 4);
    for (uint8_t c : p.eventos) b.push_back(c);
    poe(b, p.marcos.size(), 4);
    for (uint32_t m : p.marcos) poe(b, m, 4);
    return b;
}

// Reads a file's bytes one field at a time, never past its end.
struct Leitura {
    const uint8_t *b;
    size_t n;
    size_t pos = 0;

    bool fixo(uint64_t &v, int bytes) {
        if (n - pos < static_cast<size_t>(bytes)) return false;
        v = 0;
        for (int i = 0; i < bytes; i++) v |= static_cast<uint64_t>(b[pos + i]) << (8 * i);
        pos += static_cast<size_t>(bytes);
        return true;
    }
    bool nome(std::string &s) {
        uint64_t t;
        if (!fixo(t, 1) || n - pos < t) return false;
        s.assign(reinterpret_cast<const char *>(b + pos), t);
        pos += t;
        return true;
    }
    // A stream: a u32 length, then that many bytes, which must all be there.
    bool bloco(std::vector<uint8_t> &v) {
        uint64_t t;
        if (!fixo(t, 4) || n - pos < t) return false;
        v.assign(b + pos, b + pos + t);
        pos += t;
        return true;
    }
};

// Formats the reason a file is refused into erro; answers false for the caller to return.
__attribute__((format(printf, 3, 4))) static bool recusa(char *erro, int tamanho_erro, const char *formato, ...) {
    va_list valores;
    va_start(valores, formato);
    std::vsnprintf(erro, static_cast<size_t>(tamanho_erro), formato, valores);
    va_end(valores);
    return false;
}

// Walks a stream of frame deltas (ticks: delta; events: delta << 3 | kind) and checks that it
// decodes whole, each kind is known and no entry lies past the run's last frame.
static bool confere_fluxo(const std::vector<uint8_t> &f, bool com_tipo, uint32_t quadros, char *erro, int tamanho_erro) {
    const char *qual = com_tipo ? "eventos" : "segundos";
    uint64_t q = 0;
    size_t pos = 0;
    while (pos < f.size()) {
        uint64_t v;
        if (!le_varint(f.data(), f.size(), pos, v))
            return recusa(erro, tamanho_erro, "a lista de %s esta cortada ou mal formada", qual);
        if (com_tipo && (v & 7) >= TIPOS_EVENTO)
            return recusa(erro, tamanho_erro, "evento de tipo desconhecido (%d)", static_cast<int>(v & 7));
        // Compared before it is added: a gap near 2^64 would wrap the sum back under the last frame.
        const uint64_t d = com_tipo ? v >> 3 : v;
        if (d > quadros - q)
            return recusa(erro, tamanho_erro, "a lista de %s passa do ultimo quadro (%u)", qual, quadros);
        q += d;
    }
    return true;
}

// Reads and checks a whole file into p: format, generator, sizes and streams. False, with the
// reason in erro, for anything that cannot be played back as it stands. Never reads past n nor
// allocates more than the file holds.
bool le_partida(const uint8_t *b, size_t n, Partida &p, char *erro, int tamanho_erro) {
    if (n > TAMANHO_MAXIMO_PARTIDA)
        return recusa(erro, tamanho_erro, "arquivo grande demais (%llu bytes; o limite e' %llu)",
                      static_cast<unsigned long long>(n), static_cast<unsigned long long>(TAMANHO_MAXIMO_PARTIDA));
    Leitura l{b, n};
    if (n < TAMANHO_MAGICA || std::memcmp(b, MAGICA, TAMANHO_MAGICA) != 0)
        return recusa(erro, tamanho_erro, "nao e' uma partida do Space Vimba");
    l.pos = TAMANHO_MAGICA;
    uint64_t v;
    if (!l.fixo(v, 2)) return recusa(erro, tamanho_erro, "arquivo cortado no cabecalho");
    if (v != VERSAO_FORMATO && v != VERSAO_FORMATO_ANTIGA)
        return recusa(erro, tamanho_erro, "versao de formato %u; este jogo le da %d a %d", static_cast<unsigned>(v),
                      VERSAO_FORMATO_ANTIGA, VERSAO_FORMATO);
    const uint64_t versao = v;
    p.formato = static_cast<int>(v);
    std::string gerador;
    uint64_t recorde = 0, quadros = 0, fim = 0;
    if (!l.nome(gerador) || !l.fixo(p.semente, 8) || !l.fixo(recorde, 4) || !l.fixo(p.dados, 8) ||
        !l.nome(p.versao) || !l.fixo(quadros, 4) || !l.fixo(fim, 1) || !l.fixo(p.digesto_final, 8))
        return recusa(erro, tamanho_erro, "arquivo cortado no cabecalho");
    if (!imprimivel(gerador))
        return recusa(erro, tamanho_erro, "gerador \"%s\" nao e' texto ASCII imprimivel", mostra_nome(gerador).c_str());
    if (gerador != NOME_GERADOR)
        return recusa(erro, tamanho_erro, "gerador \"%s\"; este jogo usa o %s", mostra_nome(gerador).c_str(), NOME_GERADOR);
    if (!imprimivel(p.versao))
        return recusa(erro, tamanho_erro, "versao do jogo \"%s\" nao e' texto ASCII imprimivel", mostra_nome(p.versao).c_str());
    p.recorde = static_cast<int32_t>(static_cast<uint32_t>(recorde));
    if (p.recorde < 0) return recusa(erro, tamanho_erro, "recorde inicial negativo (%d)", p.recorde);
    if (quadros > MAXIMO_QUADROS)
        return recusa(erro, tamanho_erro, "quadros demais (%llu; o limite e' %u)", static_cast<unsigned long long>(quadros),
                      MAXIMO_QUADROS);
    p.quadros = static_cast<uint32_t>(quadros);
    if (fim > FIM_MAXIMO) return recusa(erro, tamanho_erro, "fim de partida desconhecido (%d)", static_cast<int>(fim));
    p.fim = static_cast<int>(fim);
    p.tipo = PARTIDA_LIVRE;
    p.dia = 0;
    p.inicio = 0;
    if (versao >= 2) {
        uint64_t tipo, dia, inicio;
        if (!l.fixo(tipo, 1) || !l.fixo(dia, 4) || !l.fixo(inicio, 8))
            return recusa(erro, tamanho_erro, "arquivo cortado no cabecalho");
        if (tipo != PARTIDA_LIVRE && tipo != PARTIDA_DIARIA)
            return recusa(erro, tamanho_erro, "tipo de partida desconhecido (%d)", static_cast<int>(tipo));
        p.tipo = static_cast<int>(tipo);
        p.dia = static_cast<int32_t>(static_cast<uint32_t>(dia));
        p.inicio = static_cast<int64_t>(inicio);
        // A daily run is its day's: the seed and the start are checked, so a table of a day holds
        // only runs of that day's arena.
        if (p.tipo == PARTIDA_DIARIA && (p.semente != semente_do_dia(p.dia) || dia_utc(p.inicio) != p.dia))
            return recusa(erro, tamanho_erro, "partida diaria cuja semente ou inicio nao e' do seu dia (%d)",
                          static_cast<int>(p.dia));
        if (p.tipo == PARTIDA_LIVRE && p.dia != 0)
            return recusa(erro, tamanho_erro, "partida livre com dia (%d)", static_cast<int>(p.dia));
    }
    if (!l.bloco(p.segundos)) return recusa(erro, tamanho_erro, "a lista de segundos esta cortada");
    if (!l.bloco(p.eventos)) return recusa(erro, tamanho_erro, "a lista de eventos esta cortada");
    uint64_t marcos;
    if (!l.fixo(marcos, 4) || marcos > (n - l.pos) / 4) return recusa(erro, tamanho_erro, "a lista de marcos esta cortada");
    if (marcos != p.quadros / QUADROS_POR_MARCO)
        return recusa(erro, tamanho_erro, "%llu marcos para %u quadros (deveriam ser %u)", static_cast<unsigned long long>(marcos),
                      p.quadros, p.quadros / QUADROS_POR_MARCO);
    p.marcos.resize(marcos);
    for (uint32_t &m : p.marcos) {
        l.fixo(v, 4);
        m = static_cast<uint32_t>(v);
    }
    if (l.pos != n)
        return recusa(erro, tamanho_erro, "%llu bytes a mais depois dos marcos", static_cast<unsigned long long>(n - l.pos));
    return confere_fluxo(p.segundos, false, p.quadros, erro, tamanho_erro) &&
           confere_fluxo(p.eventos, true, p.quadros, erro, tamanho_erro);
}

}  // namespace vimba
