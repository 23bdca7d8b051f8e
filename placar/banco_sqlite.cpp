// Storage on one SQLite file: write-ahead log with full sync, so a run is on disk before it is
// answered; a connection per thread that uses one (kept in a pool), statements prepared once each.
#include "consultas.h"
#include "placar.h"

#include <sqlite3.h>

#include <map>

namespace vimba::placar {

namespace {

// Keyed by the pointer, not the characters: a text must be one of the sql:: constants, whose
// address stays the same, or a lookup would miss.
struct Conexao {
    sqlite3 *db = nullptr;
    std::map<const char *, sqlite3_stmt *> preparadas;
    ~Conexao() {
        // Finalized before the close, because sqlite3_close refuses a connection that still has
        // statements and would leave it open.
        for (auto &[_, s] : preparadas) sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

class BancoSqlite : public Banco {
public:
    explicit BancoSqlite(std::string arquivo) : arquivo_(std::move(arquivo)) {}

    // Can run on each start: the tables are created only if absent. BEGIN IMMEDIATE takes the
    // write lock before the version is read, so two processes starting together cannot both find
    // it missing and both insert it.
    void migra() {
        auto c = pega();
        executa(*c, "PRAGMA journal_mode=WAL");
        executa(*c, "BEGIN IMMEDIATE");
        try {
            executa(*c, VIMBA_ESQUEMA("INTEGER PRIMARY KEY AUTOINCREMENT", "BLOB"));
            Consulta v(*this, *c, sql::LE_VERSAO);
            // MAX over an empty table still yields a row, holding NULL, which reads as 0. So a new
            // file has 0 < 1 and gets its version row; the next start reads 1 and inserts nothing.
            const int versao = v.passo() ? sqlite3_column_int(v.s, 0) : 0;
            v.solta();
            if (versao < sql::VERSAO_ESQUEMA) {
                Consulta p(*this, *c, sql::POE_VERSAO);
                p.liga(1, sql::VERSAO_ESQUEMA);
                p.passo();
            }
            executa(*c, "COMMIT");
        } catch (...) {
            // A failed ROLLBACK is ignored so that the first error is the one rethrown. The
            // connection is then closed during unwinding, not put back in the pool.
            executa(*c, "ROLLBACK", false);
            throw;
        }
        devolve(std::move(c));
    }

    std::optional<Registro> por_digesto(const std::string &digesto) override {
        return um(sql::POR_DIGESTO, [&](Consulta &q) { q.liga(1, digesto); });
    }
    std::optional<Registro> por_id(int64_t id) override {
        return um(sql::POR_ID, [&](Consulta &q) { q.liga(1, id); });
    }
    // A hidden run gives nullopt, just as an unknown id does.
    std::optional<std::string> replay(int64_t id) override {
        auto c = pega();
        std::optional<std::string> r;
        {
            Consulta q(*this, *c, sql::REPLAY);
            q.liga(1, id);
            if (q.passo()) {
                const auto *b = static_cast<const char *>(sqlite3_column_blob(q.s, 0));
                // SQLite returns a null pointer for a blob of zero length. The bytes are copied
                // here because the pointer dies when the statement is reset.
                r = std::string(b == nullptr ? "" : std::string(b, static_cast<size_t>(sqlite3_column_bytes(q.s, 0))));
            }
        }
        // The inner block has already reset the statement. Once the connection is in the pool
        // another thread may take it, so no Consulta may still be using it.
        devolve(std::move(c));
        return r;
    }
    // Counts the visible runs that rank ahead and adds one: with three longer runs and one equally
    // long but received earlier, 4 + 1 gives place 5.
    int posicao(const Registro &r) override {
        auto c = pega();
        int n = 0;
        {
            Consulta q(*this, *c, sql::POSICAO);
            liga_lugar(q, r);
            if (q.passo()) n = sqlite3_column_int(q.s, 0);
        }
        devolve(std::move(c));
        return n + 1;
    }
    std::vector<Registro> tabela(int tipo, int32_t dia, int n) override {
        return varios(sql::TABELA, [&](Consulta &q) {
            q.liga(1, tipo);
            q.liga(2, dia);
            q.liga(3, n);
        });
    }
    // Nearest first, the reverse of table order: above a run of 50, with 60 and 70 there, n = 2
    // gives 60, then 70.
    std::vector<Registro> acima(const Registro &r, int n) override {
        return varios(sql::ACIMA, [&](Consulta &q) {
            liga_lugar(q, r);
            q.liga(6, n);
        });
    }
    std::vector<Registro> abaixo(const Registro &r, int n) override {
        return varios(sql::ABAIXO, [&](Consulta &q) {
            liga_lugar(q, r);
            q.liga(6, n);
        });
    }
    // The whole batch is one transaction, so it shares one commit and is stored entirely or not at
    // all. The results written into each NovaPartida count only once this returns, since a later
    // failure undoes the rows.
    void grava(std::vector<NovaPartida *> &lote) override {
        auto c = pega();
        executa(*c, "BEGIN IMMEDIATE");
        try {
            for (NovaPartida *p : lote) {
                std::optional<Registro> r;
                {
                    Consulta q(*this, *c, sql::INSERE);
                    q.liga(1, p->digesto);
                    q.liga(2, p->r.nome);
                    q.liga(3, p->r.tamanho);
                    q.liga(4, p->r.comidas);
                    q.liga(5, p->r.segundos);
                    q.liga(6, p->r.tipo);
                    q.liga(7, p->r.dia);
                    q.liga(8, p->r.inicio);
                    q.liga(9, p->r.recebida);
                    q.liga(10, p->origem);
                    q.liga_bytes(11, p->bytes);
                    // A digest already stored makes the insert do nothing and return no row. This
                    // also catches a duplicate within the batch, as the second copy sees the first
                    // one's row.
                    if (q.passo()) r = registro(q.s);
                }
                p->nova = r.has_value();
                if (!r) {
                    // A repeated run gets the row stored first, with that row's id, name and time
                    // of receipt, not the values just sent.
                    Consulta q(*this, *c, sql::POR_DIGESTO);
                    q.liga(1, p->digesto);
                    if (q.passo()) r = registro(q.s);
                }
                if (!r) throw ErroBanco("a stored run vanished");
                p->gravado = *r;
            }
            executa(*c, "COMMIT");
        } catch (...) {
            executa(*c, "ROLLBACK", false);
            throw;
        }
        devolve(std::move(c));
    }
    bool esconde(int64_t id) override {
        auto c = pega();
        int mudou = 0;
        {
            Consulta q(*this, *c, sql::ESCONDE);
            q.liga(1, id);
            q.passo();
            // Counts rows matched, not values altered: hiding an already hidden run still returns
            // true, and only an unknown id gives false.
            mudou = sqlite3_changes(c->db);
        }
        devolve(std::move(c));
        return mudou > 0;
    }
    std::vector<Registro> recentes(int n) override {
        return varios(sql::RECENTES, [&](Consulta &q) { q.liga(1, n); });
    }
    std::string segredo() override {
        const std::string nome = "endereco";
        auto c = pega();
        std::string v;
        // The first pass reads and, finding nothing, inserts a random value; the second reads back
        // what is stored. If another process inserted first, its value is kept and returned, so
        // both end up with the same one.
        for (int vez = 0; vez < 2 && v.empty(); vez++) {
            {
                Consulta q(*this, *c, sql::LE_SEGREDO);
                q.liga(1, nome);
                if (q.passo()) v = reinterpret_cast<const char *>(sqlite3_column_text(q.s, 0));
            }
            if (v.empty()) {
                Consulta q(*this, *c, sql::POE_SEGREDO);
                q.liga(1, nome);
                q.liga(2, aleatorio_hex(32));
                q.passo();
            }
        }
        devolve(std::move(c));
        return v;
    }
    void saude() override {
        auto c = pega();
        executa(*c, "SELECT 1");
        devolve(std::move(c));
    }

private:
    // A prepared statement of a connection, bound and stepped, reset when done.
    struct Consulta {
        BancoSqlite &b;
        Conexao &c;
        sqlite3_stmt *s;
        // Reuses the connection's statement for this text, preparing it on first use. Two live
        // Consultas of one text on one connection would share a statement and reset each other.
        Consulta(BancoSqlite &banco, Conexao &conexao, const char *texto) : b(banco), c(conexao), s(nullptr) {
            auto i = c.preparadas.find(texto);
            if (i == c.preparadas.end()) {
                if (sqlite3_prepare_v3(c.db, texto, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
                    throw ErroBanco(std::string("sqlite: ") + sqlite3_errmsg(c.db));
                c.preparadas[texto] = s;
            } else {
                s = i->second;
            }
        }
        ~Consulta() { solta(); }
        // Keeps the statement prepared for the next use. Calling it twice is harmless, as migra
        // does by calling it before the destructor.
        void solta() {
            if (s != nullptr) {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        }
        int indice(int n) {
            const std::string nome = "$" + std::to_string(n);
            // SQLite treats $1 as a name and numbers parameters by first appearance, so the index
            // is looked up; a repeated $3 has a single index.
            return sqlite3_bind_parameter_index(s, nome.c_str());
        }
        void liga(int n, int64_t v) { sqlite3_bind_int64(s, indice(n), v); }
        void liga(int n, int v) { sqlite3_bind_int64(s, indice(n), v); }
        void liga(int n, const std::string &v) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be passed.
            sqlite3_bind_text(s, indice(n), v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
        void liga_bytes(int n, const std::string &v) {
            // Not copied, to spare duplicating a whole replay: the string must stay alive and
            // unchanged until solta clears the binding.
            sqlite3_bind_blob(s, indice(n), v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        }
        bool passo() {
            const int r = sqlite3_step(s);
            if (r == SQLITE_ROW) return true;
            if (r == SQLITE_DONE) return false;
            throw ErroBanco(std::string("sqlite: ") + sqlite3_errmsg(c.db));
        }
    };

    // Column numbers follow the order of VIMBA_COLUNAS; change both together.
    static Registro registro(sqlite3_stmt *s) {
        Registro r;
        r.id = sqlite3_column_int64(s, 0);
        const auto *nome = sqlite3_column_text(s, 1);
        r.nome = nome == nullptr ? "" : reinterpret_cast<const char *>(nome);
        r.tamanho = sqlite3_column_int(s, 2);
        r.comidas = sqlite3_column_int(s, 3);
        r.segundos = sqlite3_column_int(s, 4);
        r.tipo = sqlite3_column_int(s, 5);
        r.dia = sqlite3_column_int(s, 6);
        r.inicio = sqlite3_column_int64(s, 7);
        r.recebida = sqlite3_column_int64(s, 8);
        r.oculta = sqlite3_column_int(s, 9) != 0;
        return r;
    }

    // Fills $1 to $5, which POSICAO, ACIMA and ABAIXO use alike; $6 is left for the limit.
    static void liga_lugar(Consulta &q, const Registro &r) {
        q.liga(1, r.tipo);
        q.liga(2, r.dia);
        q.liga(3, r.tamanho);
        q.liga(4, r.recebida);
        q.liga(5, r.id);
    }

    template <class F> std::optional<Registro> um(const char *texto, F liga) {
        auto c = pega();
        std::optional<Registro> r;
        {
            Consulta q(*this, *c, texto);
            liga(q);
            if (q.passo()) r = registro(q.s);
        }
        devolve(std::move(c));
        return r;
    }
    template <class F> std::vector<Registro> varios(const char *texto, F liga) {
        auto c = pega();
        std::vector<Registro> v;
        {
            Consulta q(*this, *c, texto);
            liga(q);
            while (q.passo()) v.push_back(registro(q.s));
        }
        devolve(std::move(c));
        return v;
    }

    void executa(Conexao &c, const char *texto, bool lanca = true) {
        char *erro = nullptr;
        // sqlite3_exec runs every statement in the text, which the schema needs, being several in
        // one string.
        if (sqlite3_exec(c.db, texto, nullptr, nullptr, &erro) != SQLITE_OK) {
            const std::string e = erro == nullptr ? "?" : erro;
            sqlite3_free(erro);
            if (lanca) throw ErroBanco("sqlite: " + e);
        }
    }

    std::unique_ptr<Conexao> pega() {
        {
            std::lock_guard<std::mutex> g(m_);
            if (!livres_.empty()) {
                auto c = std::move(livres_.back());
                livres_.pop_back();
                return c;
            }
        }
        // Opened outside the lock, so a slow open holds up no other thread. The pool has no cap:
        // it grows to the most connections in use at once.
        auto c = std::make_unique<Conexao>();
        // NOMUTEX drops SQLite's own locking, which is allowed because a connection belongs to one
        // thread between pega and devolve.
        if (sqlite3_open_v2(arquivo_.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw ErroBanco("sqlite: cannot open " + arquivo_ + ": " + sqlite3_errmsg(c->db));
        // A statement that meets another connection's lock retries for up to 5 s before it fails.
        sqlite3_busy_timeout(c->db, 5000);
        // These two settings belong to the connection and are repeated for each; WAL mode is
        // recorded in the file, so migra sets it once.
        executa(*c, "PRAGMA synchronous=FULL");
        executa(*c, "PRAGMA foreign_keys=ON");
        return c;
    }
    void devolve(std::unique_ptr<Conexao> c) {
        std::lock_guard<std::mutex> g(m_);
        livres_.push_back(std::move(c));
    }

    std::string arquivo_;
    std::mutex m_;
    std::vector<std::unique_ptr<Conexao>> livres_;
};

}  // namespace

std::unique_ptr<Banco> abre_sqlite(const std::string &arquivo) {
    auto b = std::make_unique<BancoSqlite>(arquivo);
    // Migrated before it is handed out, so a caller gets either a store with its tables or an
    // exception.
    b->migra();
    return b;
}

}  // namespace vimba::placar
