/*
 * Starts real server processes for the tests, drives them from outside and cleans up after them.
 * inicia builds the arguments and environment, forks, and learns the port from the server's first
 * output; the Servidor object then owns the process, gives out HTTP clients for it and ends it
 * when destroyed. A Banco pairs command-line options with environment entries, so the same storage
 * can be given to a server and to moderador. Settings come from environment variables, and a
 * missing one that is required is recorded as a test failure while the code carries on with an
 * empty string.
 */
#include "apoio.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char **environ;

namespace apoio {

std::string ambiente(const char *nome) {
    const char *v = std::getenv(nome);
    if (v == nullptr || *v == '\0') {
        ADD_FAILURE() << nome << " is not set (run through ctest)";
        return "";
    }
    return v;
}

std::string le(const std::string &arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void escreve(const std::string &arquivo, const std::string &bytes) {
    std::ofstream f(arquivo, std::ios::binary);
    f << bytes;
}

std::string pasta_nova() {
    std::string modelo = ambiente("VIMBA_PLACAR_RASCUNHO") + "/t.XXXXXX";
    // mkdtemp writes the chosen letters over the X's in place, so modelo itself becomes the path.
    if (mkdtemp(modelo.data()) == nullptr) ADD_FAILURE() << "mkdtemp " << modelo;
    return modelo;
}

// Ends the process even when a failed assertion leaves the test early. Keep one object per
// process: a copy would signal the same pid again.
Servidor::~Servidor() { para(); }

static bool espera_fim(pid_t pid, std::chrono::milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    while (std::chrono::steady_clock::now() < fim) {
        int st = 0;
        const pid_t r = waitpid(pid, &st, WNOHANG);
        // ECHILD means there is no such child left to wait for, which counts as ended.
        if (r == pid || (r < 0 && errno == ECHILD)) return true;
        usleep(10000);
    }
    return false;
}

void Servidor::para() {
    // Needed before kill: a pid of 0 would signal the tests' own process group, and -1 every
    // process they may signal.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (!espera_fim(pid, std::chrono::seconds(10))) {
        ADD_FAILURE() << "the server did not end within 10 s of SIGTERM";
        mata();
    }
    pid = -1;
}

void Servidor::mata() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    espera_fim(pid, std::chrono::seconds(10));
    pid = -1;
}

httplib::Client Servidor::cliente() const {
    httplib::Client c("127.0.0.1", porta);
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(30, 0);
    c.set_write_timeout(30, 0);
    return c;
}

void inicia(Servidor &s, std::vector<std::string> opcoes, std::vector<std::string> env) {
    const std::string programa = ambiente("VIMBA_PLACAR_BIN");
    std::vector<std::string> args{programa, "--porta", "0", "--dados", ambiente("VIMBA_FONTE") + "/data/vimba.dat"};
    bool limite = false;
    for (auto &o : opcoes) limite |= o == "--limite";
    // Turned off by default so that tests sending many runs from one address aren't refused.
    if (!limite) opcoes.insert(opcoes.end(), {"--limite", "0"});
    args.insert(args.end(), opcoes.begin(), opcoes.end());
    // The caller's entries stay ahead of the inherited ones; getenv commonly returns the first
    // match, so the test's value wins over an inherited one of the same name.
    for (char **e = environ; *e != nullptr; e++) env.push_back(*e);
    // These hold pointers into args and env, which must not change from here to execve. They are
    // built before the fork, so the child has only system calls to make.
    std::vector<char *> a, e;
    for (auto &x : args) a.push_back(x.data());
    a.push_back(nullptr);
    for (auto &x : env) e.push_back(x.data());
    e.push_back(nullptr);
    s.log = pasta_nova() + "/servidor.log";
    int saida[2];
    ASSERT_EQ(pipe(saida), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(saida[1], 1);
        const int log = open(s.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 2);
        execve(a[0], a.data(), e.data());
        // Reached only if execve failed; _exit skips the exit handlers and buffers copied from the
        // test process.
        _exit(127);
    }
    // With the parent's writing end closed, a server that dies early gives end of file at once
    // instead of a 20 s wait.
    close(saida[1]);
    // Stored before the assertion below, so the destructor still ends a server that never printed
    // its address. A failed ASSERT leaves only this function, not the test.
    s.pid = pid;
    // The first line names the address.
    std::string linha;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (linha.find('\n') == std::string::npos && std::chrono::steady_clock::now() < fim) {
        pollfd p{saida[0], POLLIN, 0};
        // Short waits of 100 ms let the loop notice its own deadline.
        if (poll(&p, 1, 100) != 1) continue;
        char b[256];
        const ssize_t n = read(saida[0], b, sizeof b);
        if (n <= 0) break;
        linha.append(b, static_cast<size_t>(n));
    }
    close(saida[0]);
    const auto dois_pontos = linha.find("127.0.0.1:");
    ASSERT_NE(dois_pontos, std::string::npos) << "the server did not start: " << linha << "\n" << le(s.log);
    // Skips the ten characters of the prefix found above; atoi stops at the first character that
    // isn't a digit.
    s.porta = std::atoi(linha.c_str() + dois_pontos + 10);
}

std::vector<std::string> joga(const std::string &pasta, const std::vector<std::string> &opcoes, int quantas, int primeira) {
    std::string cmd = "'" + ambiente("VIMBA_PLACAR_JOGADOR") + "' --dados '" + ambiente("VIMBA_FONTE") + "/data/vimba.dat' --saida '" +
                      pasta + "' --quantas " + std::to_string(quantas) + " --primeira " + std::to_string(primeira);
    // Options go in unquoted, so one entry may hold an option and its value.
    for (auto &o : opcoes) cmd += " " + o;
    cmd += " > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<std::string> v;
    // The paths are worked out, not read from the folder: primeira 3 and quantas 2 give
    // partida-3.vimba and partida-4.vimba.
    for (int k = primeira; k < primeira + quantas; k++) v.push_back(pasta + "/partida-" + std::to_string(k) + ".vimba");
    return v;
}

static std::string estado_pg(std::string &pasta, std::string &porta) {
    // Read with getenv rather than ambiente, because having no cluster is allowed and must not
    // fail the test.
    const char *f = std::getenv("VIMBA_PLACAR_PG_ESTADO");
    if (f == nullptr) return "";
    std::istringstream s(le(f));
    s >> pasta >> porta;
    return pasta;
}

std::string banco_pg_novo() {
    static std::atomic<int> n{0};
    std::string pasta, porta;
    if (estado_pg(pasta, porta).empty()) return "";
    const std::string base = "host=" + pasta + " port=" + porta + " user=postgres dbname=";
    // The process id keeps test programs running side by side apart, the counter the calls within
    // one.
    const std::string nome = "t" + std::to_string(getpid()) + "_" + std::to_string(n++);
    PGconn *c = PQconnectdb((base + "postgres").c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot reach the tests' PostgreSQL: " << PQerrorMessage(c);
        // libpq needs PQfinish even for a connection that failed.
        PQfinish(c);
        return "";
    }
    PGresult *r = PQexec(c, ("CREATE DATABASE " + nome).c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
    return base + nome;
}

void pg(const char *acao) {
    const std::string cmd = "bash '" + ambiente("VIMBA_FONTE") + "/placar/testes/pg.sh' " + acao + " '" + ambiente("VIMBA_PLACAR_PG_ESTADO") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

Banco sqlite(const std::string &pasta) { return {{"--banco", pasta + "/placar.db"}, {}}; }

Banco postgresql() {
    const std::string c = banco_pg_novo();
    if (c.empty()) return {};
    return {{"--banco", "postgresql"}, {"VIMBA_PLACAR_BANCO=" + c}};
}

int moderador(const Banco &b, const std::vector<std::string> &args, std::string &saida) {
    std::string cmd = "env";
    for (auto &e : b.env) cmd += " '" + e + "'";
    cmd += " '" + ambiente("VIMBA_PLACAR_BIN") + "'";
    for (auto &o : b.opcoes) cmd += " '" + o + "'";
    for (auto &a : args) cmd += " " + a;
    std::FILE *f = popen(cmd.c_str(), "r");
    char t[4096];
    size_t n;
    saida.clear();
    while ((n = std::fread(t, 1, sizeof t, f)) > 0) saida.append(t, n);
    // This is pclose's wait status: 0 is success, but on Linux an exit code of 1 reads as 256.
    return pclose(f);
}

nlohmann::json json(const httplib::Result &r) {
    if (!r) return nullptr;
    // With exceptions off, a body that isn't JSON gives a discarded value; a request that got no
    // response gives null.
    return nlohmann::json::parse(r->body, nullptr, false);
}

}  // namespace apoio
