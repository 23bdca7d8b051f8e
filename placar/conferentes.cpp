// The checks, each in a long-lived worker process (this same program started with --trabalhador):
// the rules' state is global and a hostile file may crash them, so the server never runs them
// itself. Each worker has a thread here that feeds it one run at a time from a bounded queue and
// waits for its answer with a deadline; a worker that dies or runs past it is killed and replaced.
//
// The pipe: the server writes a run as its length (4 bytes, native order) and its bytes; the
// worker answers with a Laudo. At start-up the worker writes one byte once its data is loaded.
#include "placar.h"

#include "vimba.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace vimba::placar {

namespace {

constexpr char PRONTO = 'P';
constexpr char FALHOU[] = "the check failed";  // the worker died during it

bool le_tudo(int fd, void *p, size_t n) {
    auto *b = static_cast<char *>(p);
    while (n > 0) {
        const ssize_t k = read(fd, b, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        b += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

bool escreve_tudo(int fd, const void *p, size_t n) {
    const auto *b = static_cast<const char *>(p);
    while (n > 0) {
        const ssize_t k = write(fd, b, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        b += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

void copia(char *destino, size_t n, const std::string &s) {
    std::snprintf(destino, n, "%s", s.c_str());
}

}  // namespace

// ---- The worker ----------------------------------------------------------------------------

// argv: the data files. Loads each (refusing one the game would refuse), then checks runs from
// stdin until it closes. A run whose header names a data file not loaded is not played.
int trabalhador(int argc, char **argv) {
    // Bounds of its own: no core files, no more memory than a few runs could need.
    const rlimit sem_core{0, 0};
    setrlimit(RLIMIT_CORE, &sem_core);
    const rlimit memoria{1ul << 30, 1ul << 30};
    setrlimit(RLIMIT_AS, &memoria);
    // Checks take what CPU the answers and table reads leave: a read waits for no check.
    setpriority(PRIO_PROCESS, 0, 10);
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::fprintf(stderr, "vimba-placar: worker: the game library did not start\n");
        return 3;
    }
    set_color_depth(8);
    std::map<uint64_t, DATAFILE *> carregados;
    for (int i = 0; i < argc; i++) {
        char erro[256] = "";
        DATAFILE *d = confere_arquivo(argv[i]) ? load_datafile(argv[i]) : nullptr;
        if (d == nullptr || !confere_objetos(d, erro, sizeof erro)) {
            std::fprintf(stderr, "vimba-placar: worker: %s is not a usable data file %s\n", argv[i], erro);
            return 3;
        }
        carregados[digesto_arquivo(argv[i])] = d;
    }
    if (!escreve_tudo(1, &PRONTO, 1)) return 0;
    std::vector<uint8_t> bytes;
    for (;;) {
        uint32_t n = 0;
        if (!le_tudo(0, &n, sizeof n)) return 0;
        if (n > TAMANHO_MAXIMO_PARTIDA) return 3;  // the server never sends more
        bytes.resize(n);
        if (!le_tudo(0, bytes.data(), n)) return 0;
        Laudo l;
        Partida p;
        char erro[sizeof l.motivo];
        if (!le_partida(bytes.data(), n, p, erro, sizeof erro)) {
            l.veredito = VEREDITO_ILEGIVEL;
            copia(l.motivo, sizeof l.motivo, erro);
        } else {
            l.tipo = p.tipo;
            l.dia = p.dia;
            l.inicio = p.inicio;
            l.semente = p.semente;
            l.dados = p.dados;
            l.fim = p.fim;
            copia(l.versao, sizeof l.versao, p.versao);
            const auto d = carregados.find(p.dados);
            if (d == carregados.end()) {
                l.veredito = VEREDITO_OUTROS_DADOS;
            } else {
                arquivo = d->second;
                const Conferencia r = confere_partida(bytes.data(), n, d->first);
                l.veredito = r.veredito == Veredito::IGUAL    ? VEREDITO_IGUAL
                             : r.veredito == Veredito::DIFERE ? VEREDITO_DIFERE
                             : r.veredito == Veredito::OUTROS_DADOS ? VEREDITO_OUTROS_DADOS
                                                                    : VEREDITO_ILEGIVEL;
                copia(l.motivo, sizeof l.motivo, r.motivo);
                l.tamanho = r.tamanho;
                l.comidas = r.alcance.comidas;
                l.segundos = r.alcance.segundos;
                l.quadros = r.quadros;
                l.divergencia = r.divergencia;
                l.motivo_divergencia = r.motivo_divergencia;
            }
        }
        if (!escreve_tudo(1, &l, sizeof l)) return 0;
    }
}

// ---- The server's side ---------------------------------------------------------------------

Conferentes::Conferentes(std::string programa, std::vector<std::string> dados, int n, size_t fila, size_t fila_bytes,
                         std::chrono::milliseconds limite)
    : programa_(std::move(programa)), n_(n), fila_max_(fila), fila_bytes_max_(fila_bytes), limite_(limite), vagas_(static_cast<size_t>(n)) {
    argumentos_.push_back(programa_);
    argumentos_.push_back("--trabalhador");
    for (auto &d : dados) argumentos_.push_back(d);
}

Conferentes::~Conferentes() {
    {
        std::lock_guard<std::mutex> g(m_);
        parando_ = true;
    }
    cv_.notify_all();
    for (auto &t : linhas_) t.join();
    for (auto &v : vagas_) fecha(v, true);
    for (auto &t : fila_) {
        Resultado r;
        r.falha = "the server is stopping";
        t->promessa.set_value(r);
    }
}

// Starts a worker and waits (10 s at most) for it to say its data is loaded.
bool Conferentes::abre(Vaga &v, std::string &erro) {
    int para[2], de[2];
    if (pipe2(para, O_CLOEXEC) != 0) {
        erro = std::strerror(errno);
        return false;
    }
    if (pipe2(de, O_CLOEXEC) != 0) {
        erro = std::strerror(errno);
        close(para[0]);
        close(para[1]);
        return false;
    }
    std::vector<char *> args;
    for (auto &a : argumentos_) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pai = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec: the server has other threads.
        sigset_t nenhum;
        sigemptyset(&nenhum);
        sigprocmask(SIG_SETMASK, &nenhum, nullptr);
        signal(SIGPIPE, SIG_DFL);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != pai) _exit(3);
        dup2(para[0], 0);
        dup2(de[1], 1);
        close_range(3, ~0u, 0);
        execv(args[0], args.data());
        _exit(3);
    }
    close(para[0]);
    close(de[1]);
    if (pid < 0) {
        erro = std::strerror(errno);
        close(para[1]);
        close(de[0]);
        return false;
    }
    v = Vaga{pid, para[1], de[0]};
    pollfd p{v.le, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, 10000) != 1 || !le_tudo(v.le, &c, 1) || c != PRONTO) {
        erro = "a worker did not start (its data files?)";
        fecha(v, true);
        return false;
    }
    return true;
}

void Conferentes::fecha(Vaga &v, bool mata) {
    if (v.pid <= 0) return;
    close(v.escreve);
    close(v.le);
    if (mata) kill(v.pid, SIGKILL);
    while (waitpid(v.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    v = Vaga{};
}

bool Conferentes::inicia(std::string &erro) {
    for (auto &v : vagas_)
        if (!abre(v, erro)) return false;
    vivos_ = n_;
    for (int i = 0; i < n_; i++) linhas_.emplace_back([this, i] { laco(i); });
    return true;
}

std::optional<std::future<Resultado>> Conferentes::pede(std::string corpo) {
    auto t = std::make_unique<Tarefa>();
    auto f = t->promessa.get_future();
    {
        std::lock_guard<std::mutex> g(m_);
        if (parando_ || fila_.size() >= fila_max_ || fila_bytes_ + corpo.size() > fila_bytes_max_) return std::nullopt;
        fila_bytes_ += corpo.size();
        t->corpo = std::move(corpo);
        fila_.push_back(std::move(t));
    }
    cv_.notify_one();
    return f;
}

size_t Conferentes::na_fila() {
    std::lock_guard<std::mutex> g(m_);
    return fila_.size();
}

int Conferentes::prontos() {
    std::lock_guard<std::mutex> g(m_);
    return vivos_;
}

int Conferentes::trocados() {
    std::lock_guard<std::mutex> g(m_);
    return trocados_;
}

// One run through the worker: sent, then its answer awaited until the deadline.
Resultado Conferentes::confere(Vaga &v, const std::string &corpo) {
    Resultado r;
    const auto fim = std::chrono::steady_clock::now() + limite_;
    const uint32_t n = static_cast<uint32_t>(corpo.size());
    if (!escreve_tudo(v.escreve, &n, sizeof n) || !escreve_tudo(v.escreve, corpo.data(), n)) {
        r.falha = FALHOU;
        return r;
    }
    auto *b = reinterpret_cast<char *>(&r.laudo);
    size_t lidos = 0;
    while (lidos < sizeof r.laudo) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now()).count();
        pollfd p{v.le, POLLIN, 0};
        const int k = resta > 0 ? poll(&p, 1, static_cast<int>(resta)) : 0;
        if (k < 0 && errno == EINTR) continue;
        if (k == 0) {
            r.falha = "the check ran past its time limit";
            return r;
        }
        const ssize_t q = k > 0 ? read(v.le, b + lidos, sizeof r.laudo - lidos) : -1;
        if (q < 0 && errno == EINTR) continue;
        if (q <= 0) {
            r.falha = FALHOU;
            return r;
        }
        lidos += static_cast<size_t>(q);
    }
    r.feito = true;
    return r;
}

void Conferentes::laco(int i) {
    Vaga &v = vagas_[static_cast<size_t>(i)];
    for (;;) {
        std::unique_ptr<Tarefa> t;
        {
            std::unique_lock<std::mutex> g(m_);
            cv_.wait(g, [this] { return parando_ || !fila_.empty(); });
            if (parando_) return;
            t = std::move(fila_.front());
            fila_.pop_front();
            fila_bytes_ -= t->corpo.size();
        }
        // A worker that died between two runs is only seen when the next is sent: a run whose
        // worker died under it gets one more try on a new worker, and is refused if that one
        // dies too (a file that kills its check kills every check of it).
        Resultado r;
        for (int tentativa = 0; tentativa < 2; tentativa++) {
            repoe(v);
            if (v.pid <= 0) {
                r = Resultado{};
                r.falha = "no worker could start";
                break;
            }
            r = confere(v, t->corpo);
            if (r.feito) break;
            // Dead, or still running a hostile file: either way a new one takes its place.
            fecha(v, true);
            {
                std::lock_guard<std::mutex> g(m_);
                vivos_--;
            }
            if (r.falha != FALHOU) break;
        }
        t->promessa.set_value(r);
        repoe(v);
    }
}

// A worker started in an empty place, or in the place of one that died while it waited.
void Conferentes::repoe(Vaga &v) {
    std::string erro;
    if (v.pid > 0 && waitpid(v.pid, nullptr, WNOHANG) == v.pid) {
        close(v.escreve);
        close(v.le);
        v = Vaga{};
        std::lock_guard<std::mutex> g(m_);
        vivos_--;
    }
    if (v.pid > 0 || !abre(v, erro)) return;
    std::lock_guard<std::mutex> g(m_);
    vivos_++;
    trocados_++;
}

}  // namespace vimba::placar
