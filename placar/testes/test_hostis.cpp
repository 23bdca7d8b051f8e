// Hostile requests against the real server: random and damaged bodies, huge and malformed
// headers, slow senders, a check that runs past its limit, a worker killed. After each the
// server still answers and its workers are all there.
#include "apoio.h"

#include "vimba.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>

namespace {

using Relogio = std::chrono::steady_clock;

std::string pasta_dourada() { return apoio::ambiente("VIMBA_FONTE") + "/tests/replays/"; }

void saudavel(const apoio::Servidor &s, int trabalhadores) {
    auto c = s.cliente();
    // A replaced worker may still be starting: its place is taken within a few seconds.
    const auto fim = Relogio::now() + std::chrono::seconds(10);
    nlohmann::json j;
    do {
        auto r = c.Get("/health");
        ASSERT_TRUE(r) << "the server does not answer";
        ASSERT_EQ(r->status, 200);
        j = apoio::json(r);
    } while (j["workers"] != trabalhadores && Relogio::now() < fim);
    EXPECT_EQ(j["workers"], trabalhadores);
}

// A raw connection to the server, for requests no client library would send.
struct Conexao {
    int fd = -1;
    explicit Conexao(int porta) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    }
    ~Conexao() { close(fd); }
    bool manda(const std::string &s) { return send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
    // What the server sends until it closes the connection or the deadline passes; fechou tells
    // whether it closed.
    std::string recebe(std::chrono::milliseconds prazo, bool &fechou) {
        std::string r;
        fechou = false;
        const auto fim = Relogio::now() + prazo;
        while (Relogio::now() < fim) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) != 1) continue;
            char b[4096];
            const ssize_t n = recv(fd, b, sizeof b, 0);
            if (n <= 0) {
                fechou = true;
                break;
            }
            r.append(b, static_cast<size_t>(n));
            // A whole answer (its headers and as many bytes as they announce) ends the wait.
            const auto fim_cab = r.find("\r\n\r\n");
            const auto tamanho = r.find("Content-Length: ");
            if (fim_cab != std::string::npos && tamanho != std::string::npos &&
                r.size() >= fim_cab + 4 + std::stoul(r.substr(tamanho + 16)))
                break;
        }
        return r;
    }
};

int status_de(const std::string &resposta) {
    return resposta.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(resposta.c_str() + 9) : 0;
}

// Random bytes, and golden runs with a few bytes changed: each answered (refused, or stored if
// the change left a run that checks), none taking the server or a worker down.
TEST(Hostis, CorposAoAcaso) {
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(apoio::inicia(s, {"--banco", apoio::pasta_nova() + "/placar.db", "--conferentes", "1"}));
    auto c = s.cliente();
    std::vector<std::string> douradas;
    for (const char *n : {"tres", "esc", "fechar", "sinal"}) douradas.push_back(apoio::le(pasta_dourada() + n + ".vimba"));
    std::mt19937 acaso(2026);
    std::map<int, int> contagem;
    for (int i = 0; i < 600; i++) {
        std::string corpo;
        if (i % 2 == 0) {
            corpo.resize(acaso() % 2000);
            for (char &b : corpo) b = static_cast<char>(acaso());
            if (i % 6 == 0 && corpo.size() > 8) corpo.replace(0, 8, douradas[0].substr(0, 8));  // the magic, then noise
        } else {
            corpo = douradas[acaso() % douradas.size()];
            for (int k = 1 + static_cast<int>(acaso() % 8); k > 0; k--) corpo[acaso() % corpo.size()] = static_cast<char>(acaso());
        }
        auto r = c.Post("/v1/runs?name=Fuzz", corpo, "application/octet-stream");
        ASSERT_TRUE(r) << "body " << i << ": no answer";
        ASSERT_TRUE(r->status == 422 || r->status == 201 || r->status == 200) << "body " << i << ": " << r->status << " " << r->body;
        contagem[r->status]++;
    }
    std::printf("answers: 422 x%d, 201 x%d, 200 x%d\n", contagem[422], contagem[201], contagem[200]);
    EXPECT_GT(contagem[422], 500);
    saudavel(s, 1);
}

// Requests no client sends: each refused or cut off, the server answering others after.
TEST(Hostis, CabecalhosEnormesEMalFormados) {
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(apoio::inicia(s, {"--banco", apoio::pasta_nova() + "/placar.db", "--conferentes", "1"}));
    const std::string muitos = [] {
        std::string h = "GET /health HTTP/1.1\r\nHost: x\r\n";
        for (int i = 0; i < 20000; i++) h += "X-" + std::to_string(i) + ": y\r\n";
        return h + "\r\n";
    }();
    struct Caso {
        const char *nome;
        std::string pedido;
        int status;                      // 0: the connection closed without an answer is also fine
    };
    const std::vector<Caso> casos = {
        {"a header line of 1 MB", "GET /health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n\r\n", 0},
        {"a request line of 1 MB", "GET /" + std::string(1 << 20, 'a') + " HTTP/1.1\r\n\r\n", 0},
        {"20,000 headers", muitos, 431},
        {"garbage", std::string("\x00\x01\x02 \xff\xfe\r\n\r\n", 10), 400},
        {"no version", "GET /health\r\n\r\n", 400},
        {"a length past the largest replay",
         "POST /v1/runs?name=Ana HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999\r\n\r\nabc", 413},
        {"a negative length", "POST /v1/runs?name=Ana HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\nabc", 0},
        {"a chunk past the largest replay",
         "POST /v1/runs?name=Ana HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFF\r\nabc", 0},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        Conexao x(s.porta);
        x.manda(k.pedido);
        bool fechou = false;
        const std::string r = x.recebe(std::chrono::seconds(15), fechou);
        const int st = status_de(r);
        std::printf("%s: %d\n", k.nome, st);
        std::fflush(stdout);
        if (k.status != 0) {
            EXPECT_EQ(st, k.status) << r.substr(0, 200);
        }
        EXPECT_TRUE(st == 0 || (st >= 400 && st < 500)) << r.substr(0, 200);
        saudavel(s, 1);
    }
}

// A sender that stops part way is cut off by the read timeout; one that trickles is cut off by
// the body's own deadline; others are served meanwhile.
TEST(Hostis, RemetentesLentos) {
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(apoio::inicia(s, {"--banco", apoio::pasta_nova() + "/placar.db", "--conferentes", "1", "--prazo-envio", "2000"}));
    Conexao parado(s.porta);
    parado.manda("POST /v1/runs?name=Ana HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n\r\n0123456789");
    Conexao gotas(s.porta);
    gotas.manda("POST /v1/runs?name=Ana HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n\r\n");
    const auto t0 = Relogio::now();
    auto c = s.cliente();
    auto r = c.Get("/health");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_LT(Relogio::now() - t0, std::chrono::seconds(2)) << "the slow senders held the others up";
    // One byte every 300 ms: each within the read timeout, the whole past the 2 s deadline.
    bool fechou = false;
    std::string resposta;
    for (int i = 0; i < 100 && resposta.empty() && !fechou; i++) {
        gotas.manda("x");
        resposta = gotas.recebe(std::chrono::milliseconds(300), fechou);
    }
    const auto gotas_s = std::chrono::duration<double>(Relogio::now() - t0).count();
    EXPECT_EQ(status_de(resposta), 408) << resposta;
    EXPECT_LT(gotas_s, 6.0);
    // The one that stopped: answered 408 or closed once the read timeout (5 s) passes.
    resposta = parado.recebe(std::chrono::seconds(20), fechou);
    EXPECT_TRUE(fechou || status_de(resposta) == 408) << resposta;
    const auto parado_s = std::chrono::duration<double>(Relogio::now() - t0).count();
    EXPECT_LT(parado_s, 15.0);
    std::printf("trickling sender cut off after %.1f s, stopped one after %.1f s\n", gotas_s, parado_s);
    saudavel(s, 1);
}

// A check past its time limit: refused as such, its worker killed and replaced, the next run
// checked. A worker killed from outside is replaced too.
TEST(Hostis, ConferenciaLongaETrabalhadorMorto) {
    const std::string pasta = apoio::pasta_nova();
    // Ten million frames paused: about a second of checking, against a limit of 50 ms.
    const auto longa = apoio::joga(pasta, {"--pausa", "10000000"}, 1);
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(apoio::inicia(s, {"--banco", pasta + "/placar.db", "--conferentes", "1", "--tempo-conferencia", "50"}));
    auto c = s.cliente();
    auto r = c.Post("/v1/runs?name=Longa", apoio::le(longa[0]), "application/octet-stream");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422);
    EXPECT_NE(r->body.find("past its time limit"), std::string::npos) << r->body;
    saudavel(s, 1);
    r = c.Post("/v1/runs?name=Curta", apoio::le(pasta_dourada() + "sinal.vimba"), "application/octet-stream");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201) << r->body;

    // The worker: the server's one child.

    pid_t trabalhador = 0;
    DIR *d = opendir(("/proc/" + std::to_string(s.pid) + "/task").c_str());
    for (dirent *e; d != nullptr && (e = readdir(d)) != nullptr;) {
        std::istringstream f(apoio::le("/proc/" + std::to_string(s.pid) + "/task/" + e->d_name + "/children"));
        for (pid_t p; f >> p;) trabalhador = p;
    }
    if (d != nullptr) closedir(d);
    ASSERT_GT(trabalhador, 0);
    ASSERT_EQ(kill(trabalhador, SIGKILL), 0);
    // Dead once /proc shows it a zombie or gone.
    const auto fim = Relogio::now() + std::chrono::seconds(10);
    for (;;) {
        const std::string st = apoio::le("/proc/" + std::to_string(trabalhador) + "/stat");
        if (st.empty() || st.find(") Z ") != std::string::npos || Relogio::now() > fim) break;
    }
    r = c.Post("/v1/runs?name=Outra", apoio::le(pasta_dourada() + "fechar.vimba"), "application/octet-stream");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201) << r->body << " (worker " << trabalhador << ")\n" << apoio::le(s.log);
    saudavel(s, 1);
}

}  // namespace

namespace {

// The command line: the usage, bad values refused with status 2, a password in a database URI
// refused without being repeated; the connection string taken from a file.
TEST(Opcoes, LinhaDeComando) {
    const std::string bin = apoio::ambiente("VIMBA_PLACAR_BIN");
    const auto roda = [&](const std::string &args, std::string &saida) {
        std::FILE *f = popen(("'" + bin + "' " + args + " 2>&1").c_str(), "r");
        char b[4096];
        size_t n;
        saida.clear();
        while ((n = std::fread(b, 1, sizeof b, f)) > 0) saida.append(b, n);
        const int st = pclose(f);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    std::string saida;
    EXPECT_EQ(roda("--help", saida), 0);
    EXPECT_NE(saida.find("--banco"), std::string::npos);
    for (const char *ruim : {"--porta 70000", "--limite -1", "--fila 0", "--desconhecida 1", "--porta"}) {
        EXPECT_EQ(roda(ruim, saida), 2) << ruim;
        EXPECT_NE(saida.find("usage:"), std::string::npos) << ruim;
    }
    for (const char *uri : {"postgresql://placar:segredo123@127.0.0.1/placar", "postgresql://127.0.0.1/placar?password=segredo123"}) {
        EXPECT_EQ(roda(std::string("--banco '") + uri + "'", saida), 2) << uri;
        EXPECT_EQ(saida.find("segredo123"), std::string::npos) << saida;
    }
    const apoio::Banco b = apoio::postgresql();
    if (b.env.empty()) return;  // no cluster: the file form is left to the PostgreSQL run
    const std::string arquivo = apoio::pasta_nova() + "/banco";
    apoio::escreve(arquivo, b.env[0].substr(b.env[0].find('=') + 1) + "\n");
    std::string cmd = "env -u VIMBA_PLACAR_BANCO VIMBA_PLACAR_BANCO_ARQUIVO='" + arquivo + "' '" + bin + "' --banco postgresql --recentes 1";
    std::FILE *f = popen(cmd.c_str(), "r");
    EXPECT_EQ(pclose(f), 0);
}

}  // namespace
