// vimba-placar: the online score tables of Space Vimba. The options, the moderator's two
// commands, and the server's start and orderly end.
#include "servidor.h"

#include "vimba.h"

#include <httplib.h>

#include <sched.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#ifndef VIMBA_VERSAO_JOGO
// Stands in when the build gives no version. It must stay a string literal, because the usage text
// joins it to its neighbours at compile time; it is also the accepted version when no --versao is
// given.
#define VIMBA_VERSAO_JOGO "?"
#endif

namespace {

using namespace vimba::placar;

// The defaults for the port, address, queue and check time are written here by hand and again in
// main's variables, so a change to one needs the other.
constexpr char USO[] =
    "usage: vimba-placar [OPTIONS]\n"
    "The online score tables of Space Vimba: every run is sent as its replay and played through\n"
    "by the game's rules before it counts.\n"
    "  --porta N            TCP port (default 8642; 0: any free one, printed)\n"
    "  --endereco ADDR      address to listen on (default 127.0.0.1)\n"
    "  --banco FILE         the SQLite file (default: placar.db in $XDG_DATA_HOME/vimba-placar,\n"
    "                       else ~/.local/share/vimba-placar)\n"
    "  --banco postgresql   PostgreSQL; its connection string from the file named by\n"
    "                       $VIMBA_PLACAR_BANCO_ARQUIVO or from $VIMBA_PLACAR_BANCO (never an argument)\n"
    "  --banco postgresql://HOST/DB  PostgreSQL by a URI without a password (libpq's own\n"
    "                       password file or environment gives it)\n"
    "  --dados FILE         a vimba.dat whose runs are accepted (repeatable; default ./vimba.dat)\n"
    "  --versao V           a game version accepted (repeatable; default " VIMBA_VERSAO_JOGO ")\n"
    "  --limite N           runs a minute accepted from one address (default 30; 0: no limit)\n"
    "  --origem URL         a web page origin allowed by CORS (repeatable)\n"
    "  --proxy ADDR         believe X-Forwarded-For from this address (the reverse proxy's)\n"
    "  --chave FILE         the key of the senders' address hash (default: one made once and\n"
    "                       kept in the database)\n"
    "  --pagina DIR         also serve this folder at / (the web page)\n"
    "  --conferentes N      check processes (default: the cores this process may use)\n"
    "  --fila N             runs waiting for a check at most (default 256)\n"
    "  --linhas N           HTTP threads (default 256)\n"
    "  --tempo-conferencia MS  the longest one check may take (default 20000)\n"
    "  --prazo-envio MS     the longest a run's body may take to arrive (default 10000)\n"
    "  --esconde ID         moderator: hide the run ID from every table, then end\n"
    "  --recentes N         moderator: list the N newest runs (hidden ones marked), then end\n"
    "  --help               this text\n";

// Returns the exit status 2, so that main can end with the complaint and the usage in one return
// statement.
int uso_errado(const std::string &texto) {
    std::fprintf(stderr, "vimba-placar: %s\n%s", texto.c_str(), USO);
    return 2;
}

// Takes the whole of s as a decimal number: "12" passes, while "", "12x" and a value outside
// minimo..maximo fail. v is written even on failure, so main passes a scratch variable and copies
// it only on success.
bool inteiro(const char *s, long minimo, long maximo, long &v) {
    char *fim = nullptr;
    // strtol sets errno on overflow but never clears it, so a stale value would make a good number
    // fail.
    errno = 0;
    v = std::strtol(s, &fim, 10);
    return errno == 0 && fim != s && *fim == '\0' && v >= minimo && v <= maximo;
}

// Trailing newlines and spaces are dropped because editors end a file with a newline, which would
// otherwise become part of the key or connection string. An empty file still gives true with an
// empty text; the caller judges the length.
bool le_texto(const std::string &arquivo, std::string &texto) {
    std::ifstream f(arquivo, std::ios::binary);
    if (!f) return false;
    std::stringstream s;
    s << f.rdbuf();
    texto = s.str();
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r' || texto.back() == ' ')) texto.pop_back();
    return true;
}

// Counts the cores in the process's affinity mask, not those of the machine: held to 4 cores of
// 16, it gives 4. When the mask cannot be read the answer is 1, so there is at least one check
// process.
int nucleos() {
    cpu_set_t c;
    return sched_getaffinity(0, sizeof c, &c) == 0 ? std::max(1, CPU_COUNT(&c)) : 1;
}

std::string banco_padrao() {
    std::string pasta;
    // A relative or empty XDG_DATA_HOME is passed over in favour of HOME; with neither, the
    // database lands in the working directory.
    if (const char *x = std::getenv("XDG_DATA_HOME"); x != nullptr && *x == '/')
        pasta = x;
    else if (const char *h = std::getenv("HOME"); h != nullptr && *h != '\0')
        pasta = std::string(h) + "/.local/share";
    else
        return "placar.db";
    pasta += "/vimba-placar";
    // Makes each missing folder from the top down: for /a/b/vimba-placar the calls are /a, /a/b
    // and the whole path. Starting at 1 skips the empty name before the first slash. Results are
    // ignored since most folders usually exist; the mode applies only to those made here.
    for (size_t i = 1; i <= pasta.size(); i++)
        if (i == pasta.size() || pasta[i] == '/') mkdir(pasta.substr(0, i).c_str(), 0700);
    return pasta + "/placar.db";
}

// A URI of PostgreSQL carrying a password: refused, so that no secret sits in the process list.
bool tem_senha(const std::string &uri) {
    const auto inicio = uri.find("://");
    const auto arroba = uri.find('@');
    // Catches the password given as a URI parameter, which needs no @ at all.
    if (uri.find("password=") != std::string::npos) return true;
    if (inicio == std::string::npos || arroba == std::string::npos) return false;
    const std::string usuario = uri.substr(inicio + 3, arroba - inicio - 3);
    return usuario.find(':') != std::string::npos;
}

// One tab-separated line for --recentes. recebida is in milliseconds and instante_utc is given
// seconds, hence the division by 1000.
std::string entrada_moderador(const Registro &r) {
    char b[256];
    std::snprintf(b, sizeof b, "%lld\t%s\t%d\t%s\t%s%s", static_cast<long long>(r.id),
                  vimba::instante_utc(r.recebida / 1000).c_str(), r.tamanho,
                  r.tipo == TABELA_DIARIA ? vimba::data_do_dia(r.dia).c_str() : "all-time", vimba::escapa(r.nome).c_str(),
                  r.oculta ? "\t(hidden)" : "");
    return b;
}

// The library listens with a backlog of five: under many clients connecting at once the kernel
// drops their first SYNs and each waits a second to try again. Its socket is reachable here.
struct ServidorHttp : httplib::Server {
    // Calling listen again on a listening socket only changes its backlog. It needs the socket to
    // exist, so it comes after the bind; the kernel may still cap n at its own limit.
    void fila_de_conexoes(int n) { ::listen(svr_sock_, n); }
};

// Points at main's local server; set before the signal thread starts, as that thread reads it
// without a check.
httplib::Server *servidor_http = nullptr;

}  // namespace

int main(int argc, char **argv) {
    // Comes before the option parsing because the pool starts this same executable as its workers,
    // whose arguments are not the server's.
    if (argc >= 2 && std::strcmp(argv[1], "--trabalhador") == 0) return trabalhador(argc - 2, argv + 2);

    Config config;
    std::string banco_arg, endereco = "127.0.0.1", chave_arquivo;
    std::vector<std::string> dados;
    // Zero in esconder and recentes means the command was not asked for; their options accept
    // nothing below 1.
    long porta = 8642, conferentes = nucleos(), fila = 256, tempo = 20000, esconder = 0, recentes = 0;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        if (a == "--help") {
            std::fputs(USO, stdout);
            return 0;
        }
        // Apart from --help, an option takes exactly one value, so the check and the step past it
        // are shared here.
        if (v == nullptr) return uso_errado(a + " needs a value");
        i++;
        // A number out of range makes its condition false and falls through to the last else:
        // --porta 70000 is reported as a bad option or value.
        if (a == "--porta" && inteiro(v, 0, 65535, n)) porta = n;
        else if (a == "--endereco") endereco = v;
        else if (a == "--banco") banco_arg = v;
        else if (a == "--dados") dados.push_back(v);
        else if (a == "--versao") config.versoes.push_back(v);
        else if (a == "--limite" && inteiro(v, 0, 1000000, n)) config.limite = static_cast<int>(n);
        else if (a == "--origem") config.origens.push_back(v);
        else if (a == "--proxy") config.proxy = v;
        else if (a == "--chave") chave_arquivo = v;
        else if (a == "--pagina") config.pagina = v;
        else if (a == "--conferentes" && inteiro(v, 1, 256, n)) conferentes = n;
        else if (a == "--fila" && inteiro(v, 1, 100000, n)) fila = n;
        else if (a == "--linhas" && inteiro(v, 4, 4096, n)) config.linhas = static_cast<int>(n);
        else if (a == "--tempo-conferencia" && inteiro(v, 1, 3600000, n)) tempo = n;
        else if (a == "--prazo-envio" && inteiro(v, 1, 600000, n)) config.prazo_corpo = std::chrono::milliseconds(n);
        else if (a == "--esconde" && inteiro(v, 1, LONG_MAX, n)) esconder = n;
        else if (a == "--recentes" && inteiro(v, 1, 10000, n)) recentes = n;
        else return uso_errado("bad option or value: " + vimba::escapa(a) + " " + vimba::escapa(v));
    }
    // The defaults apply only when the option is absent: naming one file or version replaces the
    // default instead of adding to it.
    if (dados.empty()) dados.push_back(vimba::NOME_DADOS);
    if (config.versoes.empty()) config.versoes.push_back(VIMBA_VERSAO_JOGO);
    if (!chave_arquivo.empty() && (!le_texto(chave_arquivo, config.chave) || config.chave.size() < 16)) {
        std::fprintf(stderr, "vimba-placar: %s: no key of at least 16 characters\n", chave_arquivo.c_str());
        return 2;
    }

    std::unique_ptr<Banco> banco;
    try {
        // rfind with position 0 tests for a prefix. Any other text is taken as the name of an
        // SQLite file.
        if (banco_arg == "postgresql" || banco_arg.rfind("postgresql://", 0) == 0 || banco_arg.rfind("postgres://", 0) == 0) {
            std::string conexao;
            if (banco_arg != "postgresql") {
                if (tem_senha(banco_arg))
                    return uso_errado("a password on the command line is refused: put the connection string in a file "
                                      "($VIMBA_PLACAR_BANCO_ARQUIVO) or in $VIMBA_PLACAR_BANCO");
                conexao = banco_arg;
            } else if (const char *f = std::getenv("VIMBA_PLACAR_BANCO_ARQUIVO"); f != nullptr && *f != '\0') {
                // This file wins over VIMBA_PLACAR_BANCO when both are set; being named but
                // unreadable is an error, with no fall back to the other.
                if (!le_texto(f, conexao)) {
                    std::fprintf(stderr, "vimba-placar: cannot read the connection string's file %s\n", f);
                    return 2;
                }
            } else if (const char *e = std::getenv("VIMBA_PLACAR_BANCO"); e != nullptr) {
                conexao = e;
            } else {
                return uso_errado("--banco postgresql: set VIMBA_PLACAR_BANCO_ARQUIVO or VIMBA_PLACAR_BANCO");
            }
            banco = abre_postgres(conexao);
        } else {
            banco = abre_sqlite(banco_arg.empty() ? banco_padrao() : banco_arg);
        }
    } catch (const std::exception &e) {
        // The message names the engine's complaint, never the connection string.
        std::fprintf(stderr, "vimba-placar: the database cannot be opened: %s\n", e.what());
        return 1;
    }

    // The moderator's commands end here, before any worker starts or a port is taken. With both
    // given, hiding goes first, so the list already shows the mark.
    if (esconder > 0 || recentes > 0) {
        try {
            if (esconder > 0) {
                if (!banco->esconde(esconder)) {
                    std::fprintf(stderr, "vimba-placar: no run %ld\n", esconder);
                    return 1;
                }
                std::printf("run %ld hidden\n", esconder);
            }
            if (recentes > 0)
                for (const Registro &r : banco->recentes(static_cast<int>(recentes))) std::printf("%s\n", entrada_moderador(r).c_str());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "vimba-placar: %s\n", e.what());
            return 1;
        }
        return 0;
    }

    // The signals that end the server are taken by a thread of their own; workers are started
    // with the mask cleared again.
    sigset_t fim;
    sigemptyset(&fim);
    sigaddset(&fim, SIGTERM);
    sigaddset(&fim, SIGINT);
    sigaddset(&fim, SIGHUP);
    // Must precede the pool and every other thread, since threads inherit the mask. One left
    // unblocked could receive SIGTERM with its default action and end the process without the
    // orderly stop.
    pthread_sigmask(SIG_BLOCK, &fim, nullptr);
    // Writing to a closed pipe or connection then returns an error instead of killing the server.
    signal(SIGPIPE, SIG_IGN);

    char programa[4096];
    // readlink adds no terminating zero, so one byte is kept back for it.
    const ssize_t k = readlink("/proc/self/exe", programa, sizeof programa - 1);
    if (k <= 0) {
        std::fprintf(stderr, "vimba-placar: cannot find its own program\n");
        return 1;
    }
    programa[k] = '\0';
    // The queue is bounded twice, by the number of runs and by 256 MiB of bodies (256 shifted by
    // 20 bits).
    Conferentes pool(programa, dados, static_cast<int>(conferentes), static_cast<size_t>(fila), 256u << 20,
                     std::chrono::milliseconds(tempo));
    std::string erro;
    if (!pool.inicia(erro)) {
        std::fprintf(stderr, "vimba-placar: %s\n", erro.c_str());
        return 1;
    }
    // Locals are destroyed in reverse order, so the HTTP server and this object go before the
    // pool, and the database last. Keep the declarations in this order.
    std::unique_ptr<Servidor> servidor;
    try {
        servidor = std::make_unique<Servidor>(config, *banco, pool);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vimba-placar: %s\n", e.what());
        return 1;
    }
    ServidorHttp srv;
    servidor->prepara(srv);
    // Both forms are brought to one result: the real port, or a value not above zero on failure.
    const int p = porta == 0 ? srv.bind_to_any_port(endereco) : (srv.bind_to_port(endereco, static_cast<int>(porta)) ? static_cast<int>(porta) : -1);
    if (p <= 0) {
        std::fprintf(stderr, "vimba-placar: cannot listen on %s port %ld\n", endereco.c_str(), porta);
        return 1;
    }
    srv.fila_de_conexoes(1024);
    servidor_http = &srv;
    std::thread sinais([&fim] {
        int s = 0;
        // Sleeps until one of the blocked signals arrives; stop then makes listen_after_bind
        // return in main.
        sigwait(&fim, &s);
        servidor_http->stop();
    });
    // Not joined, because if listening ended without a signal the thread would still be waiting
    // and the join would hang.
    sinais.detach();
    // The HTTP library bounds each header line but not how many arrive (millions of them take
    // hundreds of megabytes per connection): anything reachable from outside goes behind a proxy.
    if (config.proxy.empty() && endereco != "127.0.0.1" && endereco != "::1" && endereco != "localhost")
        std::fprintf(stderr, "vimba-placar: warning: listening on %s with no --proxy; put a reverse proxy in front "
                             "(placar/README.md, Deployment)\n", endereco.c_str());
    std::printf("vimba-placar: http://%s:%d/ (%ld checks at once, %zu data file%s)\n", endereco.c_str(), p, conferentes,
                dados.size(), dados.size() == 1 ? "" : "s");
    // Output to a pipe is buffered, and the next call blocks: without the flush, a program waiting
    // to read the port chosen for --porta 0 would see nothing.
    std::fflush(stdout);
    srv.listen_after_bind();
    std::printf("vimba-placar: stopped\n");
    return 0;
}
