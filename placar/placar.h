// vimba-placar: the online score tables. Every run arrives as its replay and is played through by
// the game's own rules in a worker process before it counts; the score is the check's.
#ifndef VIMBA_PLACAR_H
#define VIMBA_PLACAR_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vimba::placar {

// ---- What a worker answers for one run (the same bytes on both sides of the pipe) ----------

constexpr int VEREDITO_IGUAL = 0;        // the run checks
constexpr int VEREDITO_DIFERE = 1;       // it leaves its file at a frame
constexpr int VEREDITO_ILEGIVEL = 2;     // the file cannot be read (motivo)
constexpr int VEREDITO_OUTROS_DADOS = 3; // played with a data file the server does not hold

struct Laudo {                           // a worker's answer, fixed size
    int32_t veredito = VEREDITO_ILEGIVEL;
    int32_t tamanho = 0, comidas = 0, segundos = 0;  // longest snake, meals, seconds
    uint32_t quadros = 0, divergencia = 0;
    int32_t motivo_divergencia = 0;      // DIVERGE_*
    int32_t tipo = 0, dia = 0, fim = 0;  // from the header, as the reader took it
    int64_t inicio = 0;
    uint64_t semente = 0, dados = 0;
    char versao[32] = {};
    char motivo[160] = {};
};

int trabalhador(int argc, char **argv);  // the worker's own main (argv after --trabalhador)

// ---- The workers and their queue (conferentes.cpp) -----------------------------------------

struct Resultado {                       // how a check ended, as the server sees it
    bool feito = false;                  // the worker answered in time
    std::string falha;                   // else why (past the time limit, the worker died)
    Laudo laudo;
};

class Conferentes {
public:
    // programa: this executable; dados: the data files every worker loads; n workers; the queue
    // holds at most fila runs and fila_bytes bytes; each check ends within limite.
    Conferentes(std::string programa, std::vector<std::string> dados, int n, size_t fila, size_t fila_bytes,
                std::chrono::milliseconds limite);
    ~Conferentes();
    bool inicia(std::string &erro);      // every worker started and ready (its data loaded)
    // The run queued for a check; nothing when the queue is full.
    std::optional<std::future<Resultado>> pede(std::string corpo);
    size_t na_fila();
    int prontos();                       // workers alive now
    int trocados();                      // workers replaced since the start

private:
    struct Tarefa {
        std::string corpo;
        std::promise<Resultado> promessa;
    };
    struct Vaga {                        // one worker: its process and its pipes
        int pid = -1, escreve = -1, le = -1;
    };
    bool abre(Vaga &v, std::string &erro);
    void fecha(Vaga &v, bool mata);
    void repoe(Vaga &v);
    void laco(int i);
    Resultado confere(Vaga &v, const std::string &corpo);

    std::string programa_;
    std::vector<std::string> argumentos_;
    int n_;
    size_t fila_max_, fila_bytes_max_;
    std::chrono::milliseconds limite_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::unique_ptr<Tarefa>> fila_;
    size_t fila_bytes_ = 0;
    bool parando_ = false;
    std::vector<Vaga> vagas_;
    std::vector<std::thread> linhas_;
    int vivos_ = 0, trocados_ = 0;
};

// ---- Storage: one schema, two engines (banco_sqlite.cpp, banco_pg.cpp) ----------------------

constexpr int TABELA_GERAL = 0;          // the all-time table: free runs
constexpr int TABELA_DIARIA = 1;         // a day's table: that day's daily runs

struct Registro {                        // a stored run, as the tables show it
    int64_t id = 0;
    std::string nome;
    int tamanho = 0, comidas = 0, segundos = 0;
    int tipo = TABELA_GERAL;
    int32_t dia = 0;                     // daily runs: their day; else 0
    int64_t inicio = 0;                  // when it began by its header (UTC seconds; 0: unknown)
    int64_t recebida = 0;                // when the server took it, UTC milliseconds (the tie-break)
    bool oculta = false;                 // hidden by a moderator
};

struct NovaPartida {                     // a checked run to be stored
    Registro r;
    std::string digesto;                 // SHA-256 of the replay's bytes, hex: its identity
    std::string origem;                  // keyed hash of the sender's address
    std::string bytes;                   // the replay
    // Filled by the write: the stored row (ours, or the one already there with these bytes).
    Registro gravado;
    bool nova = false;
};

struct ErroBanco : std::runtime_error {  // the database cannot be reached or refused a statement
    using std::runtime_error::runtime_error;
};

class Banco {                            // every statement takes parameters; none is built from input
public:
    virtual ~Banco() = default;
    virtual std::optional<Registro> por_digesto(const std::string &digesto) = 0;
    virtual std::optional<Registro> por_id(int64_t id) = 0;  // hidden ones too
    virtual std::optional<std::string> replay(int64_t id) = 0;  // visible runs only
    virtual int posicao(const Registro &r) = 0;  // 1 + the visible runs of its table above it
    virtual std::vector<Registro> tabela(int tipo, int32_t dia, int n) = 0;  // the first n
    virtual std::vector<Registro> acima(const Registro &r, int n) = 0;  // nearest first
    virtual std::vector<Registro> abaixo(const Registro &r, int n) = 0;  // nearest first
    virtual void grava(std::vector<NovaPartida *> &lote) = 0;  // one transaction, durable on return
    virtual bool esconde(int64_t id) = 0;  // false when there is no such run
    virtual std::vector<Registro> recentes(int n) = 0;  // newest first, hidden ones too
    virtual std::string segredo() = 0;  // the key of the address hash, made once per database
    virtual void saude() = 0;           // throws ErroBanco when the database cannot be reached
};

std::unique_ptr<Banco> abre_sqlite(const std::string &arquivo);  // created and migrated
std::unique_ptr<Banco> abre_postgres(const std::string &conexao);  // created and migrated

// The order of a table, the same in both engines' SQL: longest first, ties to the run received
// first, then the id.
inline bool antes(const Registro &a, const Registro &b) {
    if (a.tamanho != b.tamanho) return a.tamanho > b.tamanho;
    if (a.recebida != b.recebida) return a.recebida < b.recebida;
    return a.id < b.id;
}

// ---- Small helpers (util.cpp) ---------------------------------------------------------------

std::string sha256_hex(const std::string &bytes);
std::string hmac_hex(const std::string &chave, const std::string &texto);  // HMAC-SHA-256, 32 hex
std::string aleatorio_hex(size_t bytes);  // from the system's generator
int64_t agora_ms();                      // UTC milliseconds

}  // namespace vimba::placar

#endif
