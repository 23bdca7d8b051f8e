// Storage on PostgreSQL through libpq: the same schema and statements as SQLite. A pool of
// connections; one that broke (the server restarted, the network) is reset at its next use, so
// the server serves again without a restart once the database is back. A commit is durable when
// PostgreSQL answers it. Several vimba-placar processes may share one database: each run is
// stored once by its digest's unique key, whoever sends it.
#include "consultas.h"
#include "placar.h"

#include <libpq-fe.h>

#include <arpa/inet.h>

#include <cstring>
#include <map>

namespace vimba::placar {

namespace {

constexpr size_t CONEXOES = 16;          // open at most; more requests wait for one

struct Resposta {                        // a PGresult freed when done
    PGresult *r = nullptr;
    explicit Resposta(PGresult *x) : r(x) {}
    ~Resposta() { PQclear(r); }
    Resposta(const Resposta &) = delete;
    Resposta &operator=(const Resposta &) = delete;
};

// Parameters as text, the replay's bytes as binary.
struct Parametros {
    std::vector<std::string> textos;
    std::vector<const char *> valores;
    std::vector<int> tamanhos, formatos;
    Parametros &operator<<(int64_t v) {
        textos.push_back(std::to_string(v));
        formatos.push_back(0);
        return *this;
    }
    Parametros &operator<<(const std::string &v) {
        textos.push_back(v);
        formatos.push_back(0);
        return *this;
    }
    Parametros &bytes(const std::string &v) {
        textos.push_back(v);
        formatos.push_back(1);
        return *this;
    }
    void fecha() {
        valores.clear();
        tamanhos.clear();
        for (auto &t : textos) {
            valores.push_back(t.data());
            tamanhos.push_back(static_cast<int>(t.size()));
        }
    }
};

// A connection and the statements prepared on it (planned once, not at every use); a reset
// connection has none.
struct ConexaoPg {
    PGconn *c = nullptr;
    std::map<const char *, std::string> preparadas;
};

class BancoPg : public Banco {
public:
    explicit BancoPg(std::string conexao) : conexao_(std::move(conexao)) {}
    ~BancoPg() override {
        for (ConexaoPg *c : livres_) {
            PQfinish(c->c);
            delete c;
        }
    }

    void migra() {
        Uso u(*this);
        // One server migrates at a time: the others wait on this lock.
        u.executa("SELECT pg_advisory_lock(7406)");
        try {
            u.executa(VIMBA_ESQUEMA("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY", "BYTEA"));
            Resposta v(u.consulta(sql::LE_VERSAO, {}));
            const int versao = PQgetisnull(v.r, 0, 0) ? 0 : std::atoi(PQgetvalue(v.r, 0, 0));
            if (versao < sql::VERSAO_ESQUEMA) {
                // A rank is a count along the index, which reads only the index where the table's
                // pages are marked all-visible: vacuum after every thousand new runs, not a fifth of
                // the table's size, so new runs are counted from the index alone soon.
                u.executa("ALTER TABLE partidas SET (autovacuum_vacuum_insert_threshold = 1000,"
                          " autovacuum_vacuum_insert_scale_factor = 0)");
                Parametros p;
                p << static_cast<int64_t>(sql::VERSAO_ESQUEMA);
                Resposta x(u.consulta(sql::POE_VERSAO, p));
            }
        } catch (...) {
            u.executa("SELECT pg_advisory_unlock(7406)", false);
            throw;
        }
        u.executa("SELECT pg_advisory_unlock(7406)");
    }

    std::optional<Registro> por_digesto(const std::string &digesto) override {
        Parametros p;
        p << digesto;
        return um(sql::POR_DIGESTO, p);
    }
    std::optional<Registro> por_id(int64_t id) override {
        Parametros p;
        p << id;
        return um(sql::POR_ID, p);
    }
    std::optional<std::string> replay(int64_t id) override {
        Uso u(*this);
        Parametros p;
        p << id;
        Resposta r(u.consulta(sql::REPLAY, p, 1));
        if (PQntuples(r.r) == 0) return std::nullopt;
        return std::string(PQgetvalue(r.r, 0, 0), static_cast<size_t>(PQgetlength(r.r, 0, 0)));
    }
    int posicao(const Registro &r) override {
        Uso u(*this);
        Resposta x(u.consulta(sql::POSICAO, lugar(r)));
        return std::atoi(PQgetvalue(x.r, 0, 0)) + 1;
    }
    std::vector<Registro> tabela(int tipo, int32_t dia, int n) override {
        Parametros p;
        p << int64_t{tipo} << int64_t{dia} << int64_t{n};
        return varios(sql::TABELA, p);
    }
    std::vector<Registro> acima(const Registro &r, int n) override {
        Parametros p = lugar(r);
        p << int64_t{n};
        return varios(sql::ACIMA, p);
    }
    std::vector<Registro> abaixo(const Registro &r, int n) override {
        Parametros p = lugar(r);
        p << int64_t{n};
        return varios(sql::ABAIXO, p);
    }
    void grava(std::vector<NovaPartida *> &lote) override {
        Uso u(*this);
        u.executa("BEGIN");
        try {
            for (NovaPartida *x : lote) {
                Parametros p;
                p << x->digesto << x->r.nome << int64_t{x->r.tamanho} << int64_t{x->r.comidas} << int64_t{x->r.segundos}
                  << int64_t{x->r.tipo} << int64_t{x->r.dia} << x->r.inicio << x->r.recebida << x->origem;
                p.bytes(x->bytes);
                Resposta r(u.consulta(sql::INSERE, p));
                x->nova = PQntuples(r.r) > 0;
                if (x->nova) {
                    x->gravado = registro(r.r, 0);
                } else {
                    // Another server (or an earlier sending) stored these bytes first.
                    Parametros q;
                    q << x->digesto;
                    Resposta e(u.consulta(sql::POR_DIGESTO, q));
                    if (PQntuples(e.r) == 0) throw ErroBanco("a stored run vanished");
                    x->gravado = registro(e.r, 0);
                }
            }
            u.executa("COMMIT");
        } catch (...) {
            u.executa("ROLLBACK", false);
            throw;
        }
    }
    bool esconde(int64_t id) override {
        Uso u(*this);
        Parametros p;
        p << id;
        Resposta r(u.consulta(sql::ESCONDE, p));
        return std::strcmp(PQcmdTuples(r.r), "0") != 0;
    }
    std::vector<Registro> recentes(int n) override {
        Parametros p;
        p << int64_t{n};
        return varios(sql::RECENTES, p);
    }
    std::string segredo() override {
        Uso u(*this);
        Parametros p;
        p << std::string("endereco") << aleatorio_hex(32);
        Resposta x(u.consulta(sql::POE_SEGREDO, p));
        Parametros q;
        q << std::string("endereco");
        Resposta r(u.consulta(sql::LE_SEGREDO, q));
        if (PQntuples(r.r) == 0) throw ErroBanco("no key for the address hash");
        return PQgetvalue(r.r, 0, 0);
    }
    void saude() override {
        Uso u(*this);
        u.executa("SELECT 1");
    }

private:
    // A connection taken from the pool for one use, given back at the end (unless it broke).
    struct Uso {
        BancoPg &b;
        ConexaoPg *x;
        PGconn *c;
        explicit Uso(BancoPg &banco) : b(banco), x(banco.pega()), c(x->c) {}
        ~Uso() { b.devolve(x); }
        PGresult *consulta(const char *texto, Parametros p, int formato = 0) {
            p.fecha();
            auto nome = x->preparadas.find(texto);
            if (nome == x->preparadas.end()) {
                const std::string n = "q" + std::to_string(x->preparadas.size());
                Resposta r(PQprepare(c, n.c_str(), texto, static_cast<int>(p.valores.size()), nullptr));
                if (PQresultStatus(r.r) != PGRES_COMMAND_OK) throw ErroBanco(std::string("postgresql: ") + PQresultErrorMessage(r.r));
                nome = x->preparadas.emplace(texto, n).first;
            }
            PGresult *r = PQexecPrepared(c, nome->second.c_str(), static_cast<int>(p.valores.size()), p.valores.data(),
                                         p.tamanhos.data(), p.formatos.data(), formato);
            const auto s = PQresultStatus(r);
            if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
                const std::string e = PQresultErrorMessage(r);
                PQclear(r);
                throw ErroBanco("postgresql: " + e);
            }
            return r;
        }
        void executa(const char *texto, bool lanca = true) {
            Resposta r(PQexec(c, texto));
            const auto s = PQresultStatus(r.r);
            if (lanca && s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) throw ErroBanco(std::string("postgresql: ") + PQresultErrorMessage(r.r));
        }
    };

    static Registro registro(PGresult *r, int i) {
        Registro x;
        const auto n = [&](int c) { return std::strtoll(PQgetvalue(r, i, c), nullptr, 10); };
        x.id = n(0);
        x.nome = PQgetvalue(r, i, 1);
        x.tamanho = static_cast<int>(n(2));
        x.comidas = static_cast<int>(n(3));
        x.segundos = static_cast<int>(n(4));
        x.tipo = static_cast<int>(n(5));
        x.dia = static_cast<int32_t>(n(6));
        x.inicio = n(7);
        x.recebida = n(8);
        x.oculta = n(9) != 0;
        return x;
    }
    static Parametros lugar(const Registro &r) {
        Parametros p;
        p << int64_t{r.tipo} << int64_t{r.dia} << int64_t{r.tamanho} << r.recebida << r.id;
        return p;
    }
    std::optional<Registro> um(const char *texto, const Parametros &p) {
        Uso u(*this);
        Resposta r(u.consulta(texto, p));
        if (PQntuples(r.r) == 0) return std::nullopt;
        return registro(r.r, 0);
    }
    std::vector<Registro> varios(const char *texto, const Parametros &p) {
        Uso u(*this);
        Resposta r(u.consulta(texto, p));
        std::vector<Registro> v;
        for (int i = 0; i < PQntuples(r.r); i++) v.push_back(registro(r.r, i));
        return v;
    }

    ConexaoPg *pega() {
        ConexaoPg *x = nullptr;
        {
            std::unique_lock<std::mutex> g(m_);
            cv_.wait(g, [this] { return !livres_.empty() || abertas_ < CONEXOES; });
            if (!livres_.empty()) {
                x = livres_.back();
                livres_.pop_back();
            } else {
                abertas_++;
            }
        }
        if (x == nullptr) {
            x = new ConexaoPg;
            x->c = PQconnectdb(conexao_.c_str());
            PQsetNoticeProcessor(x->c, [](void *, const char *) {}, nullptr);  // "already exists, skipping"
        } else if (PQstatus(x->c) != CONNECTION_OK) {
            PQreset(x->c);
            x->preparadas.clear();
        }
        if (PQstatus(x->c) != CONNECTION_OK) {
            // The message is libpq's, which names no password.
            std::string e = PQerrorMessage(x->c);
            while (!e.empty() && e.back() == '\n') e.pop_back();
            devolve(x);
            throw ErroBanco("postgresql: " + e);
        }
        return x;
    }
    void devolve(ConexaoPg *x) {
        {
            std::lock_guard<std::mutex> g(m_);
            livres_.push_back(x);
        }
        cv_.notify_one();
    }

    std::string conexao_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<ConexaoPg *> livres_;
    size_t abertas_ = 0;
};

}  // namespace

std::unique_ptr<Banco> abre_postgres(const std::string &conexao) {
    auto b = std::make_unique<BancoPg>(conexao);
    b->migra();
    return b;
}

}  // namespace vimba::placar
