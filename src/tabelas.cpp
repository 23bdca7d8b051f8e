// The tables of best runs (all time, and each day's daily run) and their file; the daily run's day
// and seed; the rules of a player's name.
#include "vimba.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace vimba {

int tipo_jogo = PARTIDA_LIVRE;
bool entrou_tabela = false;
std::string nome_jogador;
std::vector<uint8_t> partida_entrada;

constexpr char CABECALHO_TABELAS[] = "space-vimba tabelas 1";  // the file's first line: its version
constexpr char ETIQUETA_NOME[] = "nome";        // a line with the name last used
constexpr char ETIQUETA_PARTIDA[] = "partida";  // a line with a run
constexpr char TIPO_LIVRE[] = "livre";
constexpr char TIPO_DIARIA[] = "diaria";
constexpr char SUFIXO_DANIFICADO[] = ".danificado";  // a damaged file put aside under this name
constexpr int COPIAS_DANIFICADAS = 100;        // .danificado, .danificado.1 .. 99: then the last is reused
constexpr size_t LINHAS_MAXIMAS = 4096;        // a longer file is damaged (a writer keeps ~310 runs)
constexpr int64_t NUMERO_MAXIMO = 1000000000;  // a count in the file above this is damaged
constexpr uint64_t SPLITMIX_GAMA = 0x9e3779b97f4a7c15ULL;  // SplitMix64's constants
constexpr uint64_t SPLITMIX_M1 = 0xbf58476d1ce4e5b9ULL;
constexpr uint64_t SPLITMIX_M2 = 0x94d049bb133111ebULL;

// ---- Days and times -----------------------------------------------------------------------

// The UTC day of a time: whole days since 1970-01-01, rounded down (so a second before 1970 is
// day -1). Called by the daily run's start, the reader and the tables.
int32_t dia_utc(int64_t segundos) {
    int64_t d = segundos / SEGUNDOS_DIA;
    if (segundos % SEGUNDOS_DIA < 0) d--;
    return static_cast<int32_t>(d);
}

// The daily run's seed of a day: the first output of SplitMix64 whose state is the day's number
// (days since 1970-01-01 UTC, as a 64-bit two's complement word). The README gives it in full; the
// page and Windows run this same code.
uint64_t semente_do_dia(int32_t dia) {
    uint64_t z = static_cast<uint64_t>(static_cast<int64_t>(dia)) + SPLITMIX_GAMA;
    z = (z ^ (z >> 30)) * SPLITMIX_M1;
    z = (z ^ (z >> 27)) * SPLITMIX_M2;
    return z ^ (z >> 31);
}

// Year, month and day of a day number (the proleptic Gregorian calendar, in eras of 400 years).
static void civil(int32_t dia, int64_t &ano, int &mes, int &d) {
    const int64_t z = static_cast<int64_t>(dia) + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    ano = yoe + era * 400 + (mes <= 2 ? 1 : 0);
}

// The day number of a date (its reverse).
static int64_t dia_civil(int64_t ano, int mes, int d) {
    ano -= mes <= 2 ? 1 : 0;
    const int64_t era = (ano >= 0 ? ano : ano - 399) / 400;
    const int64_t yoe = ano - era * 400;
    const int64_t doy = (153 * (mes > 2 ? mes - 3 : mes + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// "YYYY-MM-DD" of a day; called by the file's writer, --tabelas and the table screen.
std::string data_do_dia(int32_t dia) {
    int64_t ano;
    int mes, d;
    civil(dia, ano, mes, d);
    char t[32];
    std::snprintf(t, sizeof t, "%04" PRId64 "-%02d-%02d", ano, mes, d);
    return t;
}

// Reads n decimal digits at s (exactly n, nothing else); false otherwise.
static bool digitos(std::string_view s, size_t n, int64_t &v) {
    if (s.size() != n) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// "YYYY-MM-DD" (years 1970..9999, a real date) to its day number; false for anything else.
bool dia_da_data(std::string_view s, int32_t &dia) {
    int64_t a, m, d;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !digitos(s.substr(0, 4), 4, a) || !digitos(s.substr(5, 2), 2, m) ||
        !digitos(s.substr(8, 2), 2, d))
        return false;
    if (a < 1970 || m < 1 || m > 12 || d < 1) return false;
    const int64_t n = dia_civil(a, static_cast<int>(m), static_cast<int>(d));
    int64_t a2;
    int m2, d2;
    civil(static_cast<int32_t>(n), a2, m2, d2);
    if (a2 != a || m2 != m || d2 != d) return false;  // 31 April, 29 February of a common year
    dia = static_cast<int32_t>(n);
    return true;
}

// "YYYY-MM-DDTHH:MM:SSZ" of a UTC time.
std::string instante_utc(int64_t segundos) {
    const int32_t dia = dia_utc(segundos);
    const int64_t resto = segundos - static_cast<int64_t>(dia) * SEGUNDOS_DIA;
    char t[48];
    std::snprintf(t, sizeof t, "%sT%02d:%02d:%02dZ", data_do_dia(dia).c_str(), static_cast<int>(resto / 3600),
                  static_cast<int>(resto / 60 % 60), static_cast<int>(resto % 60));
    return t;
}

// Its reverse: exactly that form, a real date and time; false for anything else.
bool instante_de_texto(std::string_view s, int64_t &segundos) {
    int32_t dia;
    int64_t h, m, sg;
    if (s.size() != 20 || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != 'Z' || !dia_da_data(s.substr(0, 10), dia) ||
        !digitos(s.substr(11, 2), 2, h) || !digitos(s.substr(14, 2), 2, m) || !digitos(s.substr(17, 2), 2, sg) || h > 23 ||
        m > 59 || sg > 59)
        return false;
    segundos = static_cast<int64_t>(dia) * SEGUNDOS_DIA + h * 3600 + m * 60 + sg;
    return true;
}

// ---- Names --------------------------------------------------------------------------------

// Whether a code point may be in a name: ASCII letters and digits, space, . - _ ', and the Latin
// letters of Latin-1 (but the multiplication and division signs) and Latin Extended-A.
bool letra_de_nome(uint32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c == ' ' || c == '.' || c == '-' || c == '_' || c == '\'') return true;
    if (c >= 0xc0 && c <= 0xff) return c != 0xd7 && c != 0xf7;
    return c >= 0x100 && c <= 0x17f;
}

// A name made safe to show and keep: the allowed code points of s in order (every other one,
// and every byte outside well-formed UTF-8, left out), spaces at both ends trimmed, cut to
// NOME_MAXIMO_JOGADOR code points. May come back empty. Called wherever a name is read or typed.
std::string limpa_nome(std::string_view s) {
    std::vector<uint32_t> pontos;
    const auto *b = reinterpret_cast<const uint8_t *>(s.data());
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = b[i];
        size_t t = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        uint32_t p = t == 1 ? c : t == 2 ? c & 0x1fu : t == 3 ? c & 0x0fu : c & 0x07u;
        bool inteiro = t > 0 && s.size() - i >= t;
        for (size_t k = 1; inteiro && k < t; k++) {
            inteiro = (b[i + k] & 0xc0) == 0x80;
            p = (p << 6) | (b[i + k] & 0x3fu);
        }
        static constexpr uint32_t menor[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!inteiro || p < menor[t]) {
            i++;
            continue;
        }
        if (letra_de_nome(p)) pontos.push_back(p);
        i += t;
    }
    size_t a = 0, z = pontos.size();
    while (a < z && pontos[a] == ' ') a++;
    if (z - a > static_cast<size_t>(NOME_MAXIMO_JOGADOR)) z = a + NOME_MAXIMO_JOGADOR;
    while (z > a && pontos[z - 1] == ' ') z--;
    std::string r;
    for (size_t k = a; k < z; k++) {
        const uint32_t p = pontos[k];
        if (p < 0x80) {
            r += static_cast<char>(p);
        } else {
            r += static_cast<char>(0xc0 | (p >> 6));
            r += static_cast<char>(0x80 | (p & 0x3f));
        }
    }
    return r;
}

// True for a name as it may be kept: not empty, and just as limpa_nome leaves it.
bool nome_valido(std::string_view s) { return !s.empty() && limpa_nome(s) == s; }

// The name of a player who has given none yet.
const char *nome_padrao() { return texto(TX_NOME_PADRAO); }

// ---- The tables' rules --------------------------------------------------------------------

constexpr char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard base64 with padding.
static std::string base64(const std::vector<uint8_t> &b) {
    std::string r;
    r.reserve((b.size() + 2) / 3 * 4);
    for (size_t i = 0; i < b.size(); i += 3) {
        const uint32_t v = static_cast<uint32_t>(b[i]) << 16 | (i + 1 < b.size() ? static_cast<uint32_t>(b[i + 1]) << 8 : 0) |
                           (i + 2 < b.size() ? b[i + 2] : 0);
        r += BASE64[v >> 18];
        r += BASE64[(v >> 12) & 63];
        r += i + 1 < b.size() ? BASE64[(v >> 6) & 63] : '=';
        r += i + 2 < b.size() ? BASE64[v & 63] : '=';
    }
    return r;
}

// Its reverse, strict: whole groups of four, padding only at the end, unused bits zero.
static bool de_base64(std::string_view s, std::vector<uint8_t> &b) {
    if (s.empty() || s.size() % 4 != 0) return false;
    b.clear();
    b.reserve(s.size() / 4 * 3);
    for (size_t i = 0; i < s.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; k++) {
            const char c = s[i + k];
            const char *p = c == '\0' ? nullptr : std::strchr(BASE64, c);
            if (c == '=' && i + 4 == s.size() && k >= 2) {
                pad++;
                v <<= 6;
                continue;
            }
            if (p == nullptr || pad > 0) return false;
            v = v << 6 | static_cast<uint32_t>(p - BASE64);
        }
        b.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2) b.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1) b.push_back(static_cast<uint8_t>(v));
        if ((pad == 1 && (v & 0xff)) || (pad == 2 && (v & 0xffff))) return false;
    }
    return true;
}

// Whether run a ranks above run b: the longer snake; on a tie the earlier start; then the
// replay's base64 text (so every writer, the page too, orders the same runs the same way).
bool antes_na_tabela(const Entrada &a, const Entrada &b) {
    if (a.tamanho != b.tamanho) return a.tamanho > b.tamanho;
    if (a.inicio != b.inicio) return a.inicio < b.inicio;
    return base64(a.partida) < base64(b.partida);
}

// The first TABELA_TAMANHO runs (the file is kept in table order) that pass a test.
template <typename Teste>
static std::vector<const Entrada *> primeiras(const Tabelas &t, Teste teste) {
    std::vector<const Entrada *> r;
    for (const Entrada &e : t.partidas) {
        if (r.size() == static_cast<size_t>(TABELA_TAMANHO)) break;
        if (teste(e)) r.push_back(&e);
    }
    return r;
}

// The all-time table: the ten best of every run kept, daily runs too.
std::vector<const Entrada *> tabela_geral(const Tabelas &t) {
    return primeiras(t, [](const Entrada &) { return true; });
}

// A day's table: the ten best daily runs of that day.
std::vector<const Entrada *> tabela_do_dia(const Tabelas &t, int32_t dia) {
    return primeiras(t, [dia](const Entrada &e) { return e.tipo == PARTIDA_DIARIA && e.dia == dia; });
}

// Ours merged into the stored tables: runs the stored ones lack are added (a run in both keeps
// its stored form, a rename made there included); our last name, if we have one; then the runs
// ordered and kept only while in the all-time table or in their day's table of the last
// DIAS_GUARDADOS days (hoje, the UTC day of the write, and the 29 before). Called by every writer
// of the file; the page merges by the same rules.
void mescla_tabelas(Tabelas &guardadas, const Tabelas &nossas, int32_t hoje) {
    for (const Entrada &e : nossas.partidas) {
        const bool tem = std::any_of(guardadas.partidas.begin(), guardadas.partidas.end(),
                                     [&e](const Entrada &g) { return g.partida == e.partida; });
        if (!tem) guardadas.partidas.push_back(e);
    }
    if (!nossas.ultimo_nome.empty()) guardadas.ultimo_nome = nossas.ultimo_nome;
    std::vector<Entrada> &v = guardadas.partidas;
    std::stable_sort(v.begin(), v.end(), antes_na_tabela);
    // Duplicates in a file (read as they stand) go: the first of the same replay stays.
    std::vector<Entrada> mantidas;
    std::vector<std::pair<int32_t, int>> por_dia;  // a day's runs kept so far
    int gerais = 0;
    for (Entrada &e : v) {
        if (std::any_of(mantidas.begin(), mantidas.end(), [&e](const Entrada &m) { return m.partida == e.partida; })) continue;
        bool fica = gerais < TABELA_TAMANHO;
        if (e.tipo == PARTIDA_DIARIA && e.dia >= hoje - (DIAS_GUARDADOS - 1)) {
            auto it = std::find_if(por_dia.begin(), por_dia.end(), [&e](const auto &p) { return p.first == e.dia; });
            if (it == por_dia.end()) it = por_dia.insert(por_dia.end(), {e.dia, 0});
            if (it->second < TABELA_TAMANHO) {
                fica = true;
                it->second++;
            }
        }
        gerais++;
        if (fica) mantidas.push_back(std::move(e));
    }
    v = std::move(mantidas);
}

// ---- The file -----------------------------------------------------------------------------

// Reads a non-negative decimal count (no sign, no leading zeros but "0", at most NUMERO_MAXIMO).
static bool numero(std::string_view s, int &v) {
    if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return false;
    int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n > NUMERO_MAXIMO) return false;
    v = static_cast<int>(n);
    return true;
}

// The fields of a line, split at each tab.
static std::vector<std::string_view> campos(std::string_view linha) {
    std::vector<std::string_view> r;
    size_t i = 0;
    for (;;) {
        const size_t t = linha.find('\t', i);
        r.push_back(linha.substr(i, t == std::string_view::npos ? std::string_view::npos : t - i));
        if (t == std::string_view::npos) return r;
        i = t + 1;
    }
}

// Parses the file (format in the README) into t; false with the reason for a damaged one: a
// wrong first line, an unknown line, a bad field, a name that is not as it may be kept, or a
// replay that does not read or is not of the kind and day the line says.
bool le_tabelas(const uint8_t *b, size_t n, Tabelas &t, std::string &erro) {
    t = Tabelas{};
    const std::string_view texto(reinterpret_cast<const char *>(b), n);
    size_t i = 0, linha_n = 0;
    while (i < texto.size()) {
        size_t f = texto.find('\n', i);
        if (f == std::string_view::npos) f = texto.size();
        const std::string_view linha = texto.substr(i, f - i);
        i = f + 1;
        if (++linha_n > LINHAS_MAXIMAS) return erro = "linhas demais", false;
        char onde[32];
        std::snprintf(onde, sizeof onde, "linha %zu: ", linha_n);
        if (linha_n == 1) {
            if (linha != CABECALHO_TABELAS) return erro = "nao e' um arquivo de tabelas do Space Vimba", false;
            continue;
        }
        const std::vector<std::string_view> c = campos(linha);
        if (c[0] == ETIQUETA_NOME && c.size() == 2) {
            if (!nome_valido(c[1])) return erro = std::string(onde) + "nome invalido", false;
            t.ultimo_nome = std::string(c[1]);
            continue;
        }
        if (c[0] != ETIQUETA_PARTIDA || c.size() != 9) return erro = std::string(onde) + "linha desconhecida", false;
        Entrada e;
        if (!instante_de_texto(c[1], e.inicio)) return erro = std::string(onde) + "inicio invalido", false;
        if (c[2] == TIPO_LIVRE && c[3] == "-") {
            e.tipo = PARTIDA_LIVRE;
        } else if (c[2] == TIPO_DIARIA && dia_da_data(c[3], e.dia)) {
            e.tipo = PARTIDA_DIARIA;
        } else {
            return erro = std::string(onde) + "tipo ou dia invalido", false;
        }
        if (!numero(c[4], e.tamanho) || !numero(c[5], e.comidas) || !numero(c[6], e.segundos))
            return erro = std::string(onde) + "numero invalido", false;
        if (!nome_valido(c[7])) return erro = std::string(onde) + "nome invalido", false;
        e.nome = std::string(c[7]);
        if (!de_base64(c[8], e.partida)) return erro = std::string(onde) + "partida mal codificada", false;
        Partida p;
        char motivo[256];
        if (!le_partida(e.partida.data(), e.partida.size(), p, motivo, sizeof motivo))
            return erro = std::string(onde) + "partida ilegivel: " + motivo, false;
        if (p.tipo != e.tipo || p.dia != e.dia) return erro = std::string(onde) + "partida de outro tipo ou dia", false;
        t.partidas.push_back(std::move(e));
    }
    if (linha_n == 0) return erro = "arquivo vazio", false;
    return true;
}

// The file's text: its first line, the last name, then the runs as they stand (in table order).
std::string escreve_tabelas(const Tabelas &t) {
    std::string r = CABECALHO_TABELAS;
    r += '\n';
    if (!t.ultimo_nome.empty()) r += std::string(ETIQUETA_NOME) + '\t' + t.ultimo_nome + '\n';
    for (const Entrada &e : t.partidas) {
        char numeros[64];
        std::snprintf(numeros, sizeof numeros, "%d\t%d\t%d", e.tamanho, e.comidas, e.segundos);
        r += std::string(ETIQUETA_PARTIDA) + '\t' + instante_utc(e.inicio) + '\t' +
             (e.tipo == PARTIDA_DIARIA ? std::string(TIPO_DIARIA) + '\t' + data_do_dia(e.dia) : std::string(TIPO_LIVRE) + "\t-") +
             '\t' + numeros + '\t' + e.nome + '\t' + base64(e.partida) + '\n';
    }
    return r;
}

// Puts a damaged file aside under the first free name of vimba.tab.danificado, .danificado.1 ..
// (the last one reused once all are taken), so a player's runs are never silently lost.
static void poe_de_lado() {
    char nome[64];
    for (int k = 0; k < COPIAS_DANIFICADAS; k++) {
        if (k == 0)
            std::snprintf(nome, sizeof nome, "%s%s", NOME_TABELAS, SUFIXO_DANIFICADO);
        else
            std::snprintf(nome, sizeof nome, "%s%s.%d", NOME_TABELAS, SUFIXO_DANIFICADO, k);
        std::FILE *f = std::fopen(nome, "rb");
        if (f == nullptr) break;
        std::fclose(f);
    }
    std::remove(nome);  // Windows' rename does not replace
    std::rename(NOME_TABELAS, nome);
}

// Reads the tables' file into t: empty when there is none; a damaged one (or one too big to
// read) is put aside and t starts empty, answering false. Called by every writer and reader.
bool carrega_tabelas(Tabelas &t) {
    t = Tabelas{};
    std::vector<uint8_t> bytes;
    if (!le_arquivo(NOME_TABELAS, bytes)) return errno == ENOENT;
    std::string erro;
    if (bytes.size() <= TAMANHO_MAXIMO_PARTIDA && le_tabelas(bytes.data(), bytes.size(), t, erro)) return true;
    t = Tabelas{};
    poe_de_lado();
    return false;
}

// Writes the tables with the record's safe write.
static bool grava_tabelas(const Tabelas &t) {
    const std::string texto = escreve_tabelas(t);
    return substitui_arquivo(NOME_TABELAS, texto.data(), texto.size());
}

// Whether a run is in one of its tables.
static bool na_tabela(const Tabelas &t, const std::vector<uint8_t> &partida, int tipo, int32_t dia) {
    auto tem = [&partida](const std::vector<const Entrada *> &v) {
        return std::any_of(v.begin(), v.end(), [&partida](const Entrada *e) { return e->partida == partida; });
    };
    return tem(tabela_geral(t)) || (tipo == PARTIDA_DIARIA && tem(tabela_do_dia(t, dia)));
}

// Offers a run to the tables under a name: the file read as it is now, the run merged in, and the
// file written when the run entered a table (else left as it is). True when it did. Called when
// a live run ends; two windows ending at once each merge against what the other wrote.
bool registra_partida(const Entrada &e, const std::string &nome, int32_t hoje) {
    Tabelas t, nossa;
    carrega_tabelas(t);
    nossa.partidas.push_back(e);
    nossa.partidas.back().nome = nome;
    mescla_tabelas(t, nossa, hoje);
    if (!na_tabela(t, e.partida, e.tipo, e.dia)) return false;
    return grava_tabelas(t);
}

// Names a run in the file (found by its replay) and keeps the name as the last used; the rest of
// the file as it is now. Called by the name's prompt.
bool renomeia_partida(const std::vector<uint8_t> &partida, const std::string &nome) {
    if (!nome_valido(nome)) return false;
    Tabelas t;
    carrega_tabelas(t);
    for (Entrada &e : t.partidas)
        if (e.partida == partida) e.nome = nome;
    t.ultimo_nome = nome;
    return grava_tabelas(t);
}

// A live run that ended, offered to the tables under the name last used (or the default): the
// replay just kept, what it reached and when it began. Sets entrou_tabela and nome_jogador for
// the prompt that may follow. Called by guarda_partida once the run has ended.
void entra_nas_tabelas(const std::vector<uint8_t> &partida) {
    Tabelas t;
    carrega_tabelas(t);
    nome_jogador = t.ultimo_nome.empty() ? nome_padrao() : t.ultimo_nome;
    Entrada e;
    e.inicio = gravada.inicio;
    e.tipo = gravada.tipo;
    e.dia = gravada.dia;
    e.tamanho = tamanho_execucao;
    e.comidas = alcance.comidas;
    e.segundos = alcance.segundos;
    e.partida = partida;
    partida_entrada = partida;
    entrou_tabela = registra_partida(e, nome_jogador, dia_utc(static_cast<int64_t>(std::time(nullptr))));
}

// Local date and time of a UTC time, "YYYY-MM-DD HH:MM".
std::string hora_local(int64_t segundos) {
    const std::time_t t = static_cast<std::time_t>(segundos);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0) return instante_utc(segundos);
#else
    if (localtime_r(&t, &local) == nullptr) return instante_utc(segundos);
#endif
    char r[32];
    std::strftime(r, sizeof r, "%Y-%m-%d %H:%M", &local);
    return r;
}

// One table's lines for --tabelas: its name, then a line per run, fields apart by tabs.
static void imprime_tabela(FILE *saida, const char *titulo, const std::vector<const Entrada *> &v) {
    std::fprintf(saida, "%s\n", titulo);
    int pos = 0;
    for (const Entrada *e : v)
        std::fprintf(saida, "%d\t%s\t%d\t%d\t%02d:%02d\t%s\n", ++pos, e->nome.c_str(), e->tamanho, e->comidas,
                     e->segundos / 60, e->segundos % 60, hora_local(e->inicio).c_str());
}

// --tabelas: the all-time table and today's daily table on saida, for scripts (a title line
// each, then rank, name, length, food, time and when, local); a damaged file is put aside and
// said on stderr. Exit status: 0.
int imprime_tabelas(FILE *saida) {
    Tabelas t;
    if (!carrega_tabelas(t)) std::fprintf(stderr, texto(TX_TABELAS_DANIFICADAS), NOME_TABELAS, NOME_TABELAS, SUFIXO_DANIFICADO);
    const int32_t hoje = dia_utc(static_cast<int64_t>(std::time(nullptr)));
    imprime_tabela(saida, texto(TX_TABELA_GERAL), tabela_geral(t));
    char titulo[96];
    std::snprintf(titulo, sizeof titulo, texto(TX_TABELA_DIARIA), data_do_dia(hoje).c_str());
    imprime_tabela(saida, titulo, tabela_do_dia(t, hoje));
    return 0;
}

}  // namespace vimba
