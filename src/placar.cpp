// The online score table's client on the desktop: the server's address (vimba.cfg), a run sent
// under the player's name with the answer, the runs waiting to go (fila/), the online tables and
// their replays read. HTTP by libcurl on Linux and WinHTTP on Windows; nothing in the browser,
// where the page speaks to the server itself.
#include "vimba.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#if defined(ALLEGRO_WEB)
#elif defined(_WIN32)
#include <winalleg.h>  // windows.h as the library needs it alongside its own headers
#include <winhttp.h>
#else
#include <curl/curl.h>
#endif

#ifndef ALLEGRO_WEB
#include <nlohmann/json.hpp>
#endif

namespace vimba {

#ifndef ALLEGRO_WEB

constexpr char PASTA_FILA[] = "fila";          // runs waiting to be sent, beside the replays
constexpr char SUFIXO_FILA[] = ".fila";        // a waiting run: its name, a line end, its replay
constexpr int FILA_MAXIMA = 100;               // runs kept waiting at most
constexpr int CONEXAO_MS = 3000;               // a server that does not answer the connection
constexpr int PEDIDO_MS = 8000;                // a whole request, the replay's download included
constexpr size_t RESPOSTA_MAXIMA = TAMANHO_MAXIMO_PARTIDA + 65536;  // bytes of an answer read at most
constexpr size_t ENDERECO_MAXIMO = 200;        // characters of the server's address
constexpr int LINHAS_ONLINE = 10;              // entries of an online table read

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The server's address from vimba.cfg as it may be used: https://HOST[:PORT][/PATH], or plain
// http:// to this machine alone (a server tried out here); no trailing slash. Empty when none is
// set or it is not such an address (nothing is then sent and no online control shows).
std::string endereco_placar() {
    std::string e = le_endereco_placar();
    if (e.size() > ENDERECO_MAXIMO) return "";
    for (char c : e)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f || c == '"' || c == '\\' || c == '#' ||
            c == '?')
            return "";
    while (!e.empty() && e.back() == '/') e.pop_back();
    static const char *const LOCAIS[] = {"http://127.0.0.1", "http://localhost", "http://[::1]"};
    bool local = false;
    for (const char *l : LOCAIS) {
        const size_t n = std::strlen(l);
        if (e.compare(0, n, l) == 0 && (e.size() == n || e[n] == ':' || e[n] == '/')) local = true;
    }
    if (!local && e.compare(0, 8, "https://") != 0) return "";
    if (e.size() <= 8) return "";
    return e;
}

// An answer of the server: its HTTP status (0 when none came) and body, or why none came.
struct Http {
    int status = 0;
    std::string corpo;
};

#ifdef _WIN32
// One request through WinHTTP (the system's TLS and certificates), with short timeouts.
static Http pede(const char *metodo, const std::string &url, const std::vector<uint8_t> *corpo) {
    Http r;
    const std::wstring largo = largo_de_utf8(url.c_str());
    URL_COMPONENTS partes{};
    partes.dwStructSize = sizeof partes;
    wchar_t host[256], caminho[2048];
    partes.lpszHostName = host;
    partes.dwHostNameLength = 256;
    partes.lpszUrlPath = caminho;
    partes.dwUrlPathLength = 2048;
    if (largo.empty() || !WinHttpCrackUrl(largo.c_str(), 0, 0, &partes)) return r;
    HINTERNET sessao = WinHttpOpen(L"SpaceVimba", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (sessao == nullptr) return r;
    WinHttpSetTimeouts(sessao, CONEXAO_MS, CONEXAO_MS, PEDIDO_MS, PEDIDO_MS);
    HINTERNET conexao = WinHttpConnect(sessao, host, partes.nPort, 0);
    HINTERNET pedido = nullptr;
    if (conexao != nullptr) {
        const std::wstring m = largo_de_utf8(metodo);
        pedido = WinHttpOpenRequest(conexao, m.c_str(), caminho, nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    partes.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
    }
    if (pedido != nullptr) {
        DWORD sem_redirecao = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(pedido, WINHTTP_OPTION_DISABLE_FEATURE, &sem_redirecao, sizeof sem_redirecao);
        const wchar_t *cabecalho = corpo != nullptr ? L"Content-Type: application/x-space-vimba-replay\r\n" : WINHTTP_NO_ADDITIONAL_HEADERS;
        void *dados = corpo != nullptr ? const_cast<uint8_t *>(corpo->data()) : WINHTTP_NO_REQUEST_DATA;
        const DWORD n = corpo != nullptr ? static_cast<DWORD>(corpo->size()) : 0;
        if (WinHttpSendRequest(pedido, cabecalho, corpo != nullptr ? static_cast<DWORD>(-1L) : 0, dados, n, n, 0) &&
            WinHttpReceiveResponse(pedido, nullptr)) {
            DWORD status = 0, t = sizeof status;
            WinHttpQueryHeaders(pedido, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &status,
                                &t, WINHTTP_NO_HEADER_INDEX);
            std::string b;
            char bloco[16384];
            DWORD lidos = 0;
            bool inteiro = true;
            while (WinHttpReadData(pedido, bloco, sizeof bloco, &lidos) && lidos > 0) {
                if (b.size() + lidos > RESPOSTA_MAXIMA) {
                    inteiro = false;
                    break;
                }
                b.append(bloco, lidos);
            }
            if (inteiro) {
                r.status = static_cast<int>(status);
                r.corpo = std::move(b);
            }
        }
        WinHttpCloseHandle(pedido);
    }
    if (conexao != nullptr) WinHttpCloseHandle(conexao);
    WinHttpCloseHandle(sessao);
    return r;
}
#else
// Collects an answer's body, refusing one over RESPOSTA_MAXIMA.
static size_t junta(char *b, size_t tamanho, size_t n, void *destino) {
    auto *s = static_cast<std::string *>(destino);
    if (s->size() + tamanho * n > RESPOSTA_MAXIMA) return 0;
    s->append(b, tamanho * n);
    return tamanho * n;
}

// One request through libcurl: http and https only, no redirects, short timeouts.
static Http pede(const char *metodo, const std::string &url, const std::vector<uint8_t> *corpo) {
    Http r;
    CURL *c = curl_easy_init();
    if (c == nullptr) return r;
    std::string b;
    curl_slist *cabecalhos = nullptr;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(CONEXAO_MS));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(PEDIDO_MS));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, junta);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &b);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "SpaceVimba");
    if (corpo != nullptr) {
        cabecalhos = curl_slist_append(cabecalhos, "Content-Type: application/x-space-vimba-replay");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, reinterpret_cast<const char *>(corpo->data()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo->size()));
    }
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo);
    if (curl_easy_perform(c) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        r.corpo = std::move(b);
    }
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(c);
    return r;
}
#endif

// A name as a URL's query value (UTF-8, percent-encoded but letters, digits and - _ . ~).
static std::string codifica(const std::string &s) {
    std::string r;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            r += static_cast<char>(c);
        } else {
            char x[4];
            std::snprintf(x, sizeof x, "%%%02X", c);
            r += x;
        }
    }
    return r;
}

// An entry of the server's JSON, its name checked as every name read is; false when it lacks a
// field or holds one of another kind.
static bool entrada_online(const Json &j, EntradaOnline &e) {
    try {
        e.id = j.at("id").get<int64_t>();
        e.nome = limpa_nome(j.at("name").get<std::string>());
        if (e.nome.empty()) e.nome = "?";
        e.tamanho = j.at("length").get<int>();
        e.comidas = j.at("food").get<int>();
        e.segundos = j.at("time").get<int>();
        e.posicao = j.at("rank").get<int>();
        e.diaria = j.value("table", std::string()) == "daily";
        e.dia = j.value("day", std::string());
        if (e.dia.size() > 10) e.dia.clear();
        int64_t quando = 0;
        e.inicio = instante_de_texto(j.value("played_at", std::string()), quando) ? quando : 0;
        return true;
    } catch (const Json::exception &) {
        return false;
    }
}

// Sends a run under a name and says what came of it: taken (with its entry), refused (for good,
// with the reason in the player's language), or to wait (no answer, or the server busy).
Envio envia_partida(const std::vector<uint8_t> &bytes, const std::string &nome) {
    Envio r;
    const std::string endereco = endereco_placar();
    if (endereco.empty()) {
        r.resultado = Envio::ESPERA;
        return r;
    }
    const Http h = pede("POST", endereco + "/v1/runs?name=" + codifica(nome), &bytes);
    r.status = h.status;
    Json j = Json::parse(h.corpo, nullptr, false);
    if ((h.status == 200 || h.status == 201) && !j.is_discarded() && entrada_online(j, r.entrada)) {
        r.resultado = Envio::ACEITA;
        return r;
    }
    if (h.status == 0 || h.status == 429 || h.status == 408 || h.status >= 500 || h.status == 200 || h.status == 201) {
        r.resultado = Envio::ESPERA;
        return r;
    }
    r.resultado = Envio::RECUSADA;
    char t[160];
    if (h.status == 400)
        std::snprintf(t, sizeof t, "%s", texto(TX_ONLINE_RECUSA_NOME));
    else if (h.status == 413)
        std::snprintf(t, sizeof t, "%s", texto(TX_ONLINE_RECUSA_GRANDE));
    else if (h.status == 422)
        std::snprintf(t, sizeof t, "%s", texto(TX_ONLINE_RECUSA_CONFERE));
    else
        std::snprintf(t, sizeof t, texto(TX_ONLINE_RECUSA_OUTRA), h.status);
    r.motivo = t;
    return r;
}

// The waiting runs' files, oldest first.
static std::vector<fs::path> na_fila() {
    std::vector<fs::path> v;
    std::error_code erro;
    for (fs::directory_iterator it(PASTA_FILA, erro), fim; !erro && it != fim; it.increment(erro))
        if (it->path().extension() == SUFIXO_FILA) v.push_back(it->path());
    std::sort(v.begin(), v.end());
    return v;
}

// Runs waiting to go.
int tamanho_fila() { return static_cast<int>(na_fila().size()); }

// Keeps a run to send later (its name, a line end, its replay), under a name that sorts by when
// it came; false when the queue is full or it cannot be written.
static bool guarda_na_fila(const std::vector<uint8_t> &bytes, const std::string &nome) {
    if (tamanho_fila() >= FILA_MAXIMA) return false;
    std::error_code erro;
    fs::create_directory(PASTA_FILA, erro);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    char arquivo[96];
    std::snprintf(arquivo, sizeof arquivo, "%s/%015lld-%016llx%s", PASTA_FILA, static_cast<long long>(ms.count()),
                  static_cast<unsigned long long>(fnv1a(bytes.data(), bytes.size())), SUFIXO_FILA);
    std::string conteudo = nome + "\n";
    conteudo.append(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    return substitui_arquivo(arquivo, conteudo.data(), conteudo.size());
}

// Sends the waiting runs in order until one must wait again: a taken or refused one leaves the
// queue (the server answers a repeat with the same entry, so a run is counted once however often
// it goes). Answers the last answer had, for the one just queued when it is the last.
Envio esvazia_fila() {
    Envio ultima;
    ultima.resultado = Envio::ESPERA;
    if (endereco_placar().empty()) return ultima;
    for (const fs::path &p : na_fila()) {
        std::vector<uint8_t> b;
        if (!le_arquivo(p.string().c_str(), b)) continue;
        const auto fim = std::find(b.begin(), b.end(), static_cast<uint8_t>('\n'));
        if (fim == b.end()) {
            std::error_code erro;
            fs::remove(p, erro);
            continue;
        }
        const std::string nome(b.begin(), fim);
        const std::vector<uint8_t> partida(fim + 1, b.end());
        ultima = envia_partida(partida, nome_valido(nome) ? nome : std::string(nome_padrao()));
        if (ultima.resultado == Envio::ESPERA) break;
        std::error_code erro;
        fs::remove(p, erro);
    }
    return ultima;
}

// Sends a run the player chose to send: queued first, so that nothing is lost when the server is
// away, then the queue sent in order. Called by the table screen (E) and --envia.
Envio envia_ou_guarda(const std::vector<uint8_t> &bytes, const std::string &nome) {
    if (!guarda_na_fila(bytes, nome)) {
        Envio r = envia_partida(bytes, nome);
        if (r.resultado == Envio::ESPERA) r.fila_cheia = true;
        return r;
    }
    const Envio r = esvazia_fila();
    return r;
}

// An online table, in order: the all-time one, or a day's (dia >= 0). False when it cannot be had.
bool le_tabela_online(int32_t dia, std::vector<EntradaOnline> &v) {
    v.clear();
    const std::string endereco = endereco_placar();
    if (endereco.empty()) return false;
    const std::string url = endereco + (dia < 0 ? std::string("/v1/tables/all-time") : "/v1/tables/daily/" + data_do_dia(dia)) +
                            "?n=" + std::to_string(LINHAS_ONLINE);
    const Http h = pede("GET", url, nullptr);
    if (h.status != 200) return false;
    const Json j = Json::parse(h.corpo, nullptr, false);
    if (j.is_discarded() || !j.contains("entries") || !j["entries"].is_array()) return false;
    for (const Json &e : j["entries"]) {
        EntradaOnline o;
        if (entrada_online(e, o)) v.push_back(o);
    }
    return true;
}

// A run's place with its neighbours above and below (the entry itself among them), in order.
bool le_vizinhos_online(int64_t id, std::vector<EntradaOnline> &v) {
    v.clear();
    const std::string endereco = endereco_placar();
    if (endereco.empty()) return false;
    const Http h = pede("GET", endereco + "/v1/runs/" + std::to_string(id), nullptr);
    if (h.status != 200) return false;
    const Json j = Json::parse(h.corpo, nullptr, false);
    if (j.is_discarded()) return false;
    EntradaOnline o;
    for (const char *lado : {"above", "entry", "below"}) {
        if (!j.contains(lado)) continue;
        if (j[lado].is_array()) {
            for (const Json &e : j[lado])
                if (entrada_online(e, o)) v.push_back(o);
        } else if (entrada_online(j[lado], o)) {
            v.push_back(o);
        }
    }
    return true;
}

// An online entry's replay; false when it cannot be had.
bool le_replay_online(int64_t id, std::vector<uint8_t> &bytes) {
    const std::string endereco = endereco_placar();
    if (endereco.empty()) return false;
    const Http h = pede("GET", endereco + "/v1/runs/" + std::to_string(id) + "/replay", nullptr);
    if (h.status != 200 || h.corpo.empty() || h.corpo.size() > TAMANHO_MAXIMO_PARTIDA) return false;
    bytes.assign(h.corpo.begin(), h.corpo.end());
    return true;
}

static std::thread fila_ao_iniciar;  // the queue sent at start-up, beside the game

// Starts sending the runs left waiting by an earlier session, beside the game, when a server is
// set; called by start-up. The library's HTTP is readied first, on this thread.
void inicia_placar() {
#ifndef _WIN32
    curl_global_init(CURL_GLOBAL_DEFAULT);
#endif
    if (endereco_placar().empty() || tamanho_fila() == 0) return;
    fila_ao_iniciar = std::thread([] { esvazia_fila(); });
}

// Waits for the start-up's sending (bounded by its timeouts); called by shutdown.
void termina_placar() {
    if (fila_ao_iniciar.joinable()) fila_ao_iniciar.join();
}

// --envia: a kept run sent under the last name used. Exit status: 0 once the server has it, 1
// when it refused it, 3 when the file cannot be read, no server is set or the server is away
// (the run then waits in the queue for the next start).
int envia_reproducao(const char *arquivo) {
    std::vector<uint8_t> bytes;
    char erro[256];
    Partida p;
    if (!le_arquivo(arquivo, bytes) || !le_partida(bytes.data(), bytes.size(), p, erro, sizeof erro)) {
        std::fprintf(stderr, texto(TX_ENVIA_INUTIL), escapa(arquivo).c_str());
        return STATUS_INUTIL;
    }
    if (endereco_placar().empty()) {
        std::fputs(texto(TX_ENVIA_SEM_PLACAR), stderr);
        return STATUS_INUTIL;
    }
#ifndef _WIN32
    curl_global_init(CURL_GLOBAL_DEFAULT);
#endif
    Tabelas t;
    carrega_tabelas(t);
    const std::string nome = t.ultimo_nome.empty() ? nome_padrao() : t.ultimo_nome;
    const Envio r = envia_ou_guarda(bytes, nome);
    const std::string mostrado = escapa(arquivo);
    switch (r.resultado) {
        case Envio::ACEITA:
            std::printf("%s: %s\n", mostrado.c_str(), descreve_envio(r).c_str());
            return 0;
        case Envio::RECUSADA: std::fprintf(stderr, "vimba: %s: %s\n", mostrado.c_str(), r.motivo.c_str()); return STATUS_DIFERE;
        case Envio::ESPERA: break;
    }
    std::fprintf(stderr, "vimba: %s: %s\n", mostrado.c_str(), descreve_envio(r).c_str());
    return STATUS_INUTIL;
}

#else  // the browser: the page sends and reads

std::string endereco_placar() { return ""; }
Envio envia_partida(const std::vector<uint8_t> &, const std::string &) { return Envio{}; }
Envio esvazia_fila() { return Envio{}; }
Envio envia_ou_guarda(const std::vector<uint8_t> &, const std::string &) { return Envio{}; }
int tamanho_fila() { return 0; }
bool le_tabela_online(int32_t, std::vector<EntradaOnline> &) { return false; }
bool le_vizinhos_online(int64_t, std::vector<EntradaOnline> &) { return false; }
bool le_replay_online(int64_t, std::vector<uint8_t> &) { return false; }
void inicia_placar() {}
void termina_placar() {}
int envia_reproducao(const char *) { return STATUS_INUTIL; }

#endif

// What came of a send, in the player's language, for the table screen and --envia.
std::string descreve_envio(const Envio &r) {
    char t[200];
    switch (r.resultado) {
        case Envio::ACEITA:
            if (r.entrada.diaria)
                std::snprintf(t, sizeof t, texto(TX_ONLINE_ACEITA_DIARIA), r.entrada.posicao, r.entrada.dia.c_str());
            else
                std::snprintf(t, sizeof t, texto(TX_ONLINE_ACEITA), r.entrada.posicao);
            return t;
        case Envio::RECUSADA: return r.motivo;
        case Envio::ESPERA: break;
    }
    if (r.fila_cheia) return texto(TX_ONLINE_FILA_CHEIA);
    std::snprintf(t, sizeof t, texto(TX_ONLINE_ESPERA), tamanho_fila());
    return t;
}

}  // namespace vimba
