// The HTTP side: the API under /v1, the health check, CORS for the page's origins, the limit of
// runs a minute from one address, and the writer that stores checked runs in batches.
#include "servidor.h"

#include "vimba.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <unordered_map>

namespace vimba::placar {

using Json = nlohmann::ordered_json;

// ---- Runs a minute from one address ------------------------------------------------------------

// A window of a minute from an address's first run in it. The map is bounded: past its size the
// windows already over are dropped, and if that is not enough the newcomers wait for a minute.
bool Limitador::permite(const std::string &origem, int64_t agora, int &espera) {
    // A limit of zero or less turns the limiter off before the lock is taken or a window is made.
    if (por_minuto_ <= 0) return true;
    constexpr int64_t MINUTO = 60000;
    constexpr size_t MAXIMO = 100000;
    std::lock_guard<std::mutex> g(m_);
    auto i = janelas_.find(origem);
    if (i == janelas_.end()) {
        if (janelas_.size() >= MAXIMO) {
            // erase returns the iterator after the removed window, which keeps the loop valid
            // while it deletes.
            for (auto j = janelas_.begin(); j != janelas_.end();)
                j = agora - j->second.first >= MINUTO ? janelas_.erase(j) : std::next(j);
            if (janelas_.size() >= MAXIMO) {
                espera = 60;
                return false;
            }
        }
        // The count starts at 0 because the newcomer goes on through the same test and increment
        // as a known address.
        i = janelas_.emplace(origem, std::make_pair(agora, 0)).first;
    }
    auto &[comeco, contagem] = i->second;
    // The window is fixed, not sliding: the first request at least 60000 ms after its start opens
    // a new one with a full allowance.
    if (agora - comeco >= MINUTO) {
        comeco = agora;
        contagem = 0;
    }
    // A refused request isn't counted and doesn't move the window, so retrying early never
    // lengthens the wait. The wait is rounded up to whole seconds: with 1500 ms left, (1500 + 999)
    // / 1000 gives 2. At least 1 ms is left here, so it is never 0.
    if (contagem >= por_minuto_) {
        espera = static_cast<int>((comeco + MINUTO - agora + 999) / 1000);
        return false;
    }
    contagem++;
    return true;
}

// ---- The writer: checked runs stored in batches, each batch one durable transaction ----------

Escritor::Escritor(Banco &banco) : banco_(banco), linha_([this] { laco(); }) {}

// The flag is set under the mutex so that laco can't miss it between testing its condition and
// going to sleep. The join then lasts until laco has emptied the queue, so runs already queued are
// still written.
Escritor::~Escritor() {
    {
        std::lock_guard<std::mutex> g(m_);
        parando_ = true;
    }
    cv_.notify_all();
    linha_.join();
}

// Stores p (or finds the run already there); throws ErroBanco when the batch failed.
void Escritor::grava(NovaPartida &p) {
    // The request lives on the caller's stack and the queue holds only its address. The wait on
    // the future at the end keeps it in place until laco answers, so this function must not return
    // earlier once the request is queued.
    Pedido pedido{&p, {}};
    auto f = pedido.feito.get_future();
    {
        std::lock_guard<std::mutex> g(m_);
        fila_.push_back(&pedido);
    }
    cv_.notify_one();
    // Rethrows in the caller's thread whatever laco caught while storing the batch.
    f.get();
}

// The one thread that calls banco_.grava. linha_ is the last member of Escritor, so the mutex, the
// queue and the flag are built before this loop starts; a member added after it would not be.
void Escritor::laco() {
    constexpr size_t LOTE = 256;
    for (;;) {
        std::vector<Pedido *> lote;
        {
            std::unique_lock<std::mutex> g(m_);
            cv_.wait(g, [this] { return parando_ || !fila_.empty(); });
            // An empty queue here means the stop was asked for. With requests still waiting the
            // loop carries on, even while stopping.
            if (fila_.empty()) return;
            // Takes what is waiting, up to 256: 300 queued runs go as 256 and then the other 44
            // with any that came meanwhile. The lock is let go before the database write, so
            // callers can queue the next batch during it.
            while (!fila_.empty() && lote.size() < LOTE) {
                lote.push_back(fila_.front());
                fila_.pop_front();
            }
        }
        // The runs are passed by pointer, so what the storage fills in, such as the nova and
        // gravado that envia reads, lands in the waiting caller's own object.
        std::vector<NovaPartida *> partidas;
        for (Pedido *p : lote) partidas.push_back(p->partida);
        try {
            banco_.grava(partidas);
            for (Pedido *p : lote) p->feito.set_value();
        } catch (...) {
            // One failure is handed to every caller of the batch, whichever run caused it.
            for (Pedido *p : lote) p->feito.set_exception(std::current_exception());
        }
    }
}

// ---- The API ------------------------------------------------------------------------------

namespace {

constexpr int N_PADRAO = 10;             // entries of a table unless ?n= says
constexpr int N_MAXIMO = 100;            // most entries a table read returns
constexpr int VIZINHOS = 2;              // neighbours shown above and below a run
constexpr int64_t FOLGA_INICIO = 300;    // a header's start up to this far ahead of our clock is believed, s
constexpr size_t CABECALHOS_MAXIMO = 100;  // header fields of a request
constexpr char TIPO_REPLAY[] = "application/x-space-vimba-replay";

void responde(httplib::Response &res, int status, const Json &j) {
    res.status = status;
    // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw, and a
    // name's bytes from 0x80 up aren't checked by nome_valido.
    res.set_content(j.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void erro(httplib::Response &res, int status, const std::string &texto) { responde(res, status, Json{{"error", texto}}); }

std::string nome_tabela(int tipo) { return tipo == TABELA_DIARIA ? "daily" : "all-time"; }

// The rank comes from the caller, since a record doesn't carry its own.
Json entrada(const Registro &r, int posicao) {
    Json j;
    j["id"] = r.id;
    j["name"] = r.nome;
    j["length"] = r.tamanho;
    j["food"] = r.comidas;
    j["time"] = r.segundos;
    // inicio is 0 when envia didn't believe the header's start; the time of arrival, kept in
    // milliseconds, then stands in for it.
    j["played_at"] = instante_utc(r.inicio > 0 ? r.inicio : r.recebida / 1000);
    j["table"] = nome_tabela(r.tipo);
    if (r.tipo == TABELA_DIARIA) j["day"] = data_do_dia(r.dia);
    j["rank"] = posicao;
    return j;
}

// A whole decimal number from 1 to maximo; false for anything else.
bool numero(const std::string &s, int64_t maximo, int64_t &v) {
    // Eighteen digits always fit in an int64_t, so stoll can't throw. Signs and spaces are
    // refused, leading zeros are not: "007" gives 7. v is overwritten even when the range test
    // then fails.
    if (s.empty() || s.size() > 18 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    v = std::stoll(s);
    return v >= 1 && v <= maximo;
}

const char *motivo_diferenca(int m) {
    switch (m) {
    case DIVERGE_EVENTO: return "the run leaves its file: an event it could not take";
    case DIVERGE_MARCO: return "the run leaves its file: a checkpoint's state differs";
    default: return "the run leaves its file: the last frame's state differs";
    }
}

}  // namespace

// The address a request came from: the peer's, or the one a trusted proxy says it forwarded
// (the last of X-Forwarded-For: the one that proxy added).
std::string Servidor::endereco(const httplib::Request &req) const {
    // The header is read only when the peer is the configured proxy; from anyone else it could
    // name any address and so dodge the limit.
    if (!config_.proxy.empty() && req.remote_addr == config_.proxy && req.has_header("X-Forwarded-For")) {
        std::string v = req.get_header_value("X-Forwarded-For");
        const auto virgula = v.rfind(',');
        if (virgula != std::string::npos) v = v.substr(virgula + 1);
        // For a value of blanks alone both searches give npos: the first erase clears the string,
        // npos + 1 wraps to 0 for the second, and the peer's address is used. From "a, b" the
        // result is "b".
        v.erase(0, v.find_first_not_of(" \t"));
        v.erase(v.find_last_not_of(" \t") + 1);
        if (!v.empty() && v.size() <= 64) return v;
    }
    return req.remote_addr;
}

// The judgement of a check's answer: empty when the run counts, else why not (and its frame).
std::string Servidor::julga(const Laudo &l, int64_t recebida, uint32_t &quadro) const {
    // Stays 0 except for a run that differs from its file; envia adds "frame" to its answer only
    // when this is above 0.
    quadro = 0;
    switch (l.veredito) {
    // The text fields of a Laudo are fixed arrays that may fill up without a final zero, hence
    // strnlen with the array's size.
    case VEREDITO_ILEGIVEL: return "unreadable: " + escapa(std::string(l.motivo, strnlen(l.motivo, sizeof l.motivo)), true);
    case VEREDITO_OUTROS_DADOS: return "played with a data file this server does not accept";
    case VEREDITO_DIFERE:
        quadro = l.divergencia;
        return motivo_diferenca(l.motivo_divergencia);
    default: break;
    }
    const std::string versao(l.versao, strnlen(l.versao, sizeof l.versao));
    if (std::find(config_.versoes.begin(), config_.versoes.end(), versao) == config_.versoes.end())
        return "game version '" + escapa(versao, true) + "' is not accepted here";
    if (l.fim == FIM_EM_CURSO) return "the run has not ended";
    if (l.tipo == PARTIDA_DIARIA) {
        if (l.semente != semente_do_dia(l.dia)) return "a daily run's seed is not its day's";
        // The day is judged by the time of arrival, taken before the body was read, not by the
        // time the check ended. If today is day 20000, days 19999 and 20000 pass, while 19998 and
        // 20001 are refused.
        const int32_t hoje = dia_utc(recebida / 1000);
        if (l.dia > hoje) return "a daily run of a day not yet begun";
        if (l.dia < hoje - 1) return "a daily run arrives by the end of the next UTC day";
    } else if (l.tipo != PARTIDA_LIVRE) {
        return "an unknown kind of run";
    }
    return "";
}

// The parameter is moved into config_, the first member, so the later initialisers read config_
// and not config. Moving config_ below them in the class would make them read an unbuilt object.
Servidor::Servidor(Config config, Banco &banco, Conferentes &conferentes)
    : config_(std::move(config)), banco_(banco), conferentes_(conferentes), limitador_(config_.limite), escritor_(banco),
      vez_envios_(2), segredo_(config_.chave.empty() ? banco.segredo() : config_.chave) {}

// Destroying escritor_ waits for its queue to be written, so the Banco passed in must outlive this
// object.
Servidor::~Servidor() = default;

// Takes one run from request to table, cheapest refusals first: the limit and the name before the
// body is read, the digest lookup before the costly check, the judgement before the write. Each
// early return has already filled in the response.
void Servidor::envia(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &ler) {
    const int64_t recebida = agora_ms();
    const std::string origem = endereco(req);
    int espera = 0;
    // Counted before anything else is looked at, so sendings with a bad name or body use up the
    // allowance too.
    if (!limitador_.permite(origem, recebida, espera)) {
        res.set_header("Retry-After", std::to_string(espera));
        erro(res, 429, "too many runs from this address; try again later");
        return;
    }
    if (!req.has_param("name") || !nome_valido(req.get_param_value("name"))) {
        erro(res, 400, "a name is 1 to 12 letters, digits, spaces or . - _ '");
        return;
    }
    const std::string nome = req.get_param_value("name");
    // The body, bounded in size and in time (a sender too slow is cut off).
    // All bodies held at once are bounded too, whatever the number of threads.
    std::string corpo;
    // The reader reports only that it stopped; these flags keep the reason, so that each gets its
    // own status below.
    bool grande = false, lento = false, cheio = false;
    const auto prazo = std::chrono::steady_clock::now() + config_.prazo_corpo;
    // Gives back this request's share of em_leitura_ on every way out, exceptions included. The
    // share is held until envia returns, since the bytes stay in memory through the check and the
    // write.
    struct Conta {
        std::atomic<size_t> &total;
        size_t n = 0;
        ~Conta() { total -= n; }
    } conta{em_leitura_};
    const bool lido = ler([&](const char *d, size_t n) {
        // The assignment inside the negation sets the flag and returns false, which stops the
        // reading.
        if (corpo.size() + n > TAMANHO_MAXIMO_PARTIDA) return !(grande = true);
        if (std::chrono::steady_clock::now() > prazo) return !(lento = true);
        // Adds first and compares after, in one atomic step, so two threads can't both take the
        // last free room. With a limit of 100 and 90 held, a piece of 20 makes 110, is undone and
        // refused; conta.n must not include it, or it would be subtracted twice.
        if ((em_leitura_ += n) > config_.bytes_em_leitura) {
            em_leitura_ -= n;
            return !(cheio = true);
        }
        conta.n += n;
        corpo.append(d, n);
        return true;
    });
    if (cheio) {
        res.set_header("Retry-After", "1");
        return erro(res, 503, "too many runs arriving at once");
    }
    // The status is already 413 when the library itself stopped the body at the limit set in
    // prepara.
    if (grande || res.status == 413) {
        erro(res, 413, "the body is larger than the largest replay");
        return;
    }
    // A reading that failed with no flag set, such as a dropped connection, is answered as late
    // too.
    if (lento || !lido) {
        erro(res, 408, "the body did not arrive in time");
        return;
    }
    // A sending's work here is short, but hundreds at once would leave a table read waiting for
    // the processor behind them all: two at a time in their database steps, the rest asleep.
    struct NaVez {
        Vez &v;
        explicit NaVez(Vez &x) : v(x) { v.entra(); }
        ~NaVez() { v.sai(); }
    };
    NovaPartida p;
    p.digesto = sha256_hex(corpo);
    try {
        // The turn ends with this try block, so no database turn is held while the run waits for
        // its check.
        NaVez vez(vez_envios_);
        // The same bytes sent again get the stored entry with 200, without a new check; the name
        // sent this time is ignored.
        if (auto r = banco_.por_digesto(p.digesto)) {
            if (r->oculta) return erro(res, 410, "this run was removed by a moderator");
            return responde(res, 200, entrada(*r, banco_.posicao(*r)));
        }
    } catch (const ErroBanco &e) {
        std::fprintf(stderr, "vimba-placar: %s\n", e.what());
        res.set_header("Retry-After", "5");
        return erro(res, 503, "the database is unavailable");
    }
    auto pedido = conferentes_.pede(corpo);
    if (!pedido) {
        res.set_header("Retry-After", "1");
        return erro(res, 503, "the checks' queue is full");
    }
    // Blocks this HTTP thread until the check has answered.
    const Resultado r = pedido->get();
    if (!r.feito) return responde(res, 422, Json{{"error", "the run does not check"}, {"reason", r.falha}});
    uint32_t quadro = 0;
    const std::string motivo = julga(r.laudo, recebida, quadro);
    if (!motivo.empty()) {
        Json j{{"error", "the run does not check"}, {"reason", motivo}};
        if (quadro > 0) j["frame"] = quadro;
        return responde(res, 422, j);
    }
    const Laudo &l = r.laudo;
    p.r.nome = nome;
    p.r.tamanho = l.tamanho;
    p.r.comidas = l.comidas;
    p.r.segundos = l.segundos;
    p.r.tipo = l.tipo == PARTIDA_DIARIA ? TABELA_DIARIA : TABELA_GERAL;
    p.r.dia = l.tipo == PARTIDA_DIARIA ? l.dia : 0;
    // Keeps the start only if positive and at most 300 s ahead: for an arrival at second 1000000,
    // 1000300 is kept and 1000301 becomes 0, which entrada replaces with the arrival time.
    p.r.inicio = l.inicio > 0 && l.inicio <= recebida / 1000 + FOLGA_INICIO ? l.inicio : 0;
    p.r.recebida = recebida;
    // The record gets a keyed hash in place of the address; the same address gives the same value
    // only as long as segredo_ stays the same.
    p.origem = hmac_hex(segredo_, origem);
    // corpo is empty from here on, so the digest and the check have to come first.
    p.bytes = std::move(corpo);
    try {
        // Waits for the writer without holding a turn; inside one, at most two runs could be
        // queued at a time and the batches would never grow. The turn is taken only for the rank
        // lookup that follows.
        escritor_.grava(p);
        NaVez vez(vez_envios_);
        // nova is false when an equal run was stored between the lookup above and this write; the
        // answer is then 200 with the stored entry.
        responde(res, p.nova ? 201 : 200, entrada(p.gravado, banco_.posicao(p.gravado)));
    } catch (const ErroBanco &e) {
        std::fprintf(stderr, "vimba-placar: %s\n", e.what());
        res.set_header("Retry-After", "5");
        erro(res, 503, "the database is unavailable");
    }
}

void Servidor::le_tabela(const httplib::Request &req, httplib::Response &res, int tipo, int32_t dia) {
    int64_t n = N_PADRAO;
    if (req.has_param("n") && !numero(req.get_param_value("n"), N_MAXIMO, n))
        return erro(res, 400, "n is a whole number from 1 to " + std::to_string(N_MAXIMO));
    const auto v = banco_.tabela(tipo, dia, static_cast<int>(n));
    Json lista = Json::array();
    // The list starts at the top of the table, so index 0 is rank 1.
    for (size_t i = 0; i < v.size(); i++) lista.push_back(entrada(v[i], static_cast<int>(i + 1)));
    Json j;
    j["table"] = nome_tabela(tipo);
    if (tipo == TABELA_DIARIA) j["day"] = data_do_dia(dia);
    j["entries"] = std::move(lista);
    responde(res, 200, j);
}

void Servidor::le_partida(const httplib::Request &req, httplib::Response &res) {
    int64_t id = 0;
    if (!numero(req.matches[1], INT64_MAX / 2, id)) return erro(res, 404, "no such run");
    const auto r = banco_.por_id(id);
    // A hidden run gets the same answer as one that doesn't exist.
    if (!r || r->oculta) return erro(res, 404, "no such run");
    const int posicao = banco_.posicao(*r);
    Json acima = Json::array(), abaixo = Json::array();
    auto sobre = banco_.acima(*r, VIZINHOS);
    // The neighbours above come nearest first and are turned round into table order. For a run at
    // rank 5 with two above, index 0 gets 5 - 2 = 3 and index 1 gets 5 - 1 = 4; those below get 6
    // and 7.
    std::reverse(sobre.begin(), sobre.end());
    for (size_t i = 0; i < sobre.size(); i++)
        acima.push_back(entrada(sobre[i], posicao - static_cast<int>(sobre.size() - i)));
    const auto sob = banco_.abaixo(*r, VIZINHOS);
    for (size_t i = 0; i < sob.size(); i++) abaixo.push_back(entrada(sob[i], posicao + 1 + static_cast<int>(i)));
    responde(res, 200, Json{{"entry", entrada(*r, posicao)}, {"above", acima}, {"below", abaixo}});
}

void Servidor::le_replay(const httplib::Request &req, httplib::Response &res) {
    int64_t id = 0;
    if (!numero(req.matches[1], INT64_MAX / 2, id)) return erro(res, 404, "no such run");
    const auto b = banco_.replay(id);
    if (!b) return erro(res, 404, "no such run");
    // The file name is built from the parsed number, not from the request's text.
    res.set_header("Content-Disposition", "attachment; filename=\"vimba-" + std::to_string(id) + ".vimba\"");
    res.set_content(*b, TIPO_REPLAY);
}

void Servidor::prepara(httplib::Server &srv) {
    srv.new_task_queue = [n = config_.linhas] { return new httplib::ThreadPool(static_cast<size_t>(n)); };
    srv.set_payload_max_length(TAMANHO_MAXIMO_PARTIDA);
    srv.set_read_timeout(5, 0);
    srv.set_write_timeout(5, 0);
    // An idle kept-alive connection occupies one of the pool's threads, so it is let go after 2 s,
    // and after 20 requests in any case.
    srv.set_keep_alive_timeout(2);
    srv.set_keep_alive_max_count(20);

    // Requests with more headers than any browser sends are refused before any work.
    srv.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &res) {
        if (req.headers.size() <= CABECALHOS_MAXIMO) return httplib::Server::HandlerResponse::Unhandled;
        erro(res, 431, "too many header fields");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Taking a ContentReader leaves the body unread when the handler starts, which lets envia
    // refuse a request first and count the bytes as they come.
    srv.Post("/v1/runs", [this](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &ler) {
        envia(req, res, ler);
    });
    srv.Get("/v1/tables/all-time", [this](const httplib::Request &req, httplib::Response &res) {
        le_tabela(req, res, TABELA_GERAL, 0);
    });
    // The pattern takes any text as the day, so a malformed one reaches dia_da_data and gets 400
    // with a reason instead of a plain 404.
    srv.Get(R"(/v1/tables/daily/([^/]+))", [this](const httplib::Request &req, httplib::Response &res) {
        int32_t dia = 0;
        if (!dia_da_data(req.matches[1].str(), dia)) return erro(res, 400, "the day is YYYY-MM-DD");
        le_tabela(req, res, TABELA_DIARIA, dia);
    });
    srv.Get(R"(/v1/runs/([0-9]+))", [this](const httplib::Request &req, httplib::Response &res) { le_partida(req, res); });
    srv.Get(R"(/v1/runs/([0-9]+)/replay)", [this](const httplib::Request &req, httplib::Response &res) {
        le_replay(req, res);
    });
    srv.Get("/health", [this](const httplib::Request &, httplib::Response &res) {
        Json j{{"status", "ok"}, {"workers", conferentes_.prontos()}, {"queue", conferentes_.na_fila()}};
        try {
            banco_.saude();
        } catch (const ErroBanco &) {
            j["status"] = "database unavailable";
            res.set_header("Retry-After", "5");
            return responde(res, 503, j);
        }
        responde(res, 200, j);
    });
    // A preflight from an allowed page; others get no CORS headers and the browser refuses.
    srv.Options(R"(/v1/.*)", [](const httplib::Request &, httplib::Response &res) { res.status = 204; });
    // Runs after the handlers, so error answers carry the CORS headers too and an allowed page can
    // read them.
    srv.set_post_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        if (!req.has_header("Origin")) return;
        const std::string o = req.get_header_value("Origin");
        if (std::find(config_.origens.begin(), config_.origens.end(), o) == config_.origens.end()) return;
        res.set_header("Access-Control-Allow-Origin", o);
        // The answer depends on the Origin sent, so a cache must not reuse it for another one.
        res.set_header("Vary", "Origin");
        if (req.method == "OPTIONS") {
            res.set_header("Access-Control-Allow-Methods", "GET, POST");
            res.set_header("Access-Control-Allow-Headers", "Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
        }
    });
    // The table, run and replay reads don't catch ErroBanco themselves; their database failures
    // become a 503 here. Details go to stderr, and the client gets only a general text.
    srv.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const ErroBanco &x) {
            std::fprintf(stderr, "vimba-placar: %s\n", x.what());
            res.set_header("Retry-After", "5");
            erro(res, 503, "the database is unavailable");
        } catch (const std::exception &x) {
            std::fprintf(stderr, "vimba-placar: %s\n", x.what());
            erro(res, 500, "internal error");
        } catch (...) {
            erro(res, 500, "internal error");
        }
    });
    srv.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        // This handler is also called for errors the routes have already answered; their JSON body
        // must be kept.
        if (!res.body.empty()) return;
        if (res.status == 413) return erro(res, 413, "the body is larger than the largest replay");
        if (res.status == 404) return erro(res, 404, "not found");
        erro(res, res.status, "bad request");
    });
    if (!config_.pagina.empty()) {
        srv.set_mount_point("/", config_.pagina);
        srv.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
        srv.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
        srv.set_file_extension_and_mimetype_mapping("vimba", TIPO_REPLAY);
    }
}

}  // namespace vimba::placar
