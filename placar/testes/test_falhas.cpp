// Faults while runs are being sent, with nothing lost: the server killed (SIGKILL) and started
// again; PostgreSQL stopped for five seconds under a running server; two servers on one
// PostgreSQL sent the same runs at once. Every run answered 201 is stored, each exactly once.
#include "apoio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using Relogio = std::chrono::steady_clock;

// Runs sent by several threads to the port in `porta` (which a test may change: a restarted
// server), each until it is answered 201 or 200: a 503 waits its Retry-After (at most a second),
// a lost connection 50 ms; all within the deadline.
struct Remessa {
    std::vector<std::string> corpos;
    std::vector<int64_t> ids;
    std::vector<int> primeiro;           // the first final answer of each run (201 or 200)
    std::atomic<int> porta{0}, aceitas{0}, recusas_503{0}, perdidas{0}, proxima{0};
    std::atomic<bool> retry_after_ausente{false};
    std::vector<std::thread> linhas;

    explicit Remessa(const std::vector<std::string> &arquivos) {
        for (auto &a : arquivos) corpos.push_back(apoio::le(a));
        ids.assign(corpos.size(), 0);
        primeiro.assign(corpos.size(), 0);
    }
    void comeca(int n_linhas, std::chrono::seconds prazo) {
        const auto fim = Relogio::now() + prazo;
        for (int t = 0; t < n_linhas; t++)
            linhas.emplace_back([this, fim] {
                for (int i; (i = proxima++) < static_cast<int>(corpos.size());) {
                    while (Relogio::now() < fim) {
                        httplib::Client c("127.0.0.1", porta.load());
                        c.set_connection_timeout(1, 0);
                        c.set_read_timeout(20, 0);
                        auto r = c.Post("/v1/runs?name=Falha", corpos[static_cast<size_t>(i)], "application/octet-stream");
                        if (!r) {
                            perdidas++;
                            std::this_thread::sleep_for(std::chrono::milliseconds(50));
                            continue;
                        }
                        if (r->status == 503) {
                            recusas_503++;
                            if (!r->has_header("Retry-After")) retry_after_ausente = true;
                            const int s = std::atoi(r->get_header_value("Retry-After").c_str());
                            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(1000, std::max(100, s * 1000))));
                            continue;
                        }
                        if (r->status == 201 || r->status == 200) {
                            ids[static_cast<size_t>(i)] = apoio::json(r)["id"];
                            primeiro[static_cast<size_t>(i)] = r->status;
                            if (r->status == 201) aceitas++;
                        } else {
                            ADD_FAILURE() << "run " << i << ": " << r->status << " " << r->body;
                        }
                        break;
                    }
                }
            });
    }
    void espera() {
        for (auto &t : linhas) t.join();
        linhas.clear();
    }
    // Waits (60 s at most) until n runs were accepted.
    bool ate_aceitas(int n) {
        const auto fim = Relogio::now() + std::chrono::seconds(60);
        while (aceitas < n && Relogio::now() < fim) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return aceitas >= n;
    }
};

// Every run answered has its entry, the one it was answered with, and the database holds each
// run once: as many stored as sent.
void tudo_guardado(const apoio::Servidor &s, const apoio::Banco &b, const Remessa &r) {
    auto c = s.cliente();
    for (size_t i = 0; i < r.ids.size(); i++) {
        ASSERT_GT(r.ids[i], 0) << "run " << i << " was never answered";
        auto x = c.Get(("/v1/runs/" + std::to_string(r.ids[i])).c_str());
        ASSERT_TRUE(x);
        ASSERT_EQ(x->status, 200) << "run " << i << " id " << r.ids[i];
        EXPECT_EQ(apoio::json(x)["entry"]["id"], r.ids[i]);
    }
    std::string saida;
    ASSERT_EQ(apoio::moderador(b, {"--recentes", "10000"}, saida), 0);
    size_t linhas = 0;
    std::istringstream f(saida);
    for (std::string l; std::getline(f, l);) linhas++;
    EXPECT_EQ(linhas, r.ids.size());
}

void morte_subita(const apoio::Banco &b) {
    const std::string pasta = apoio::pasta_nova();
    const auto arquivos = apoio::joga(pasta, {"--segundos", "60"}, 300);
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(apoio::inicia(s, b.opcoes, b.env));
    Remessa r(arquivos);
    r.porta = s.porta;
    r.comeca(8, std::chrono::seconds(120));
    ASSERT_TRUE(r.ate_aceitas(80));
    const int antes = r.aceitas;
    s.mata();
    ASSERT_NO_FATAL_FAILURE(apoio::inicia(s, b.opcoes, b.env));
    r.porta = s.porta;
    r.espera();
    std::printf("killed after %d accepted; %d accepted in all, %d connections lost\n", antes, r.aceitas.load(), r.perdidas.load());
    EXPECT_GT(r.perdidas, 0) << "the kill came too late to cut any sending";
    tudo_guardado(s, b, r);
}

TEST(Falhas, SigkillSqlite) { morte_subita(apoio::sqlite(apoio::pasta_nova())); }

TEST(Falhas, SigkillPg) {
    const apoio::Banco b = apoio::postgresql();
    if (b.opcoes.empty()) GTEST_SKIP() << "no PostgreSQL cluster of the tests' own";
    morte_subita(b);
}

// PostgreSQL stopped for five seconds while runs arrive: 503 with Retry-After meanwhile, then the
// same server process serves again.
TEST(Falhas, BancoParadoPg) {
    const apoio::Banco b = apoio::postgresql();
    if (b.opcoes.empty()) GTEST_SKIP() << "no PostgreSQL cluster of the tests' own";
    const auto arquivos = apoio::joga(apoio::pasta_nova(), {"--segundos", "60"}, 300);
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(apoio::inicia(s, b.opcoes, b.env));
    const pid_t pid = s.pid;
    Remessa r(arquivos);
    r.porta = s.porta;
    r.comeca(8, std::chrono::seconds(120));
    ASSERT_TRUE(r.ate_aceitas(60));
    apoio::pg("desce");
    const int antes = r.aceitas;
    std::this_thread::sleep_for(std::chrono::seconds(5));  // the outage itself, not a wait for anything
    const int durante = r.aceitas - antes;
    const int recusas = r.recusas_503;
    apoio::pg("sobe");
    r.espera();
    std::printf("down 5 s: %d answered 503, %d accepted meanwhile; %d accepted in all\n", recusas, durante, r.aceitas.load());
    EXPECT_GT(recusas, 0);
    EXPECT_FALSE(r.retry_after_ausente);
    EXPECT_EQ(s.pid, pid);
    tudo_guardado(s, b, r);
}

// Two servers on one PostgreSQL, each sent every run at the same moment: one stores it (201),
// the other answers the same entry (200); the table has each run once.
TEST(Falhas, DoisServidoresPg) {
    const apoio::Banco b = apoio::postgresql();
    if (b.opcoes.empty()) GTEST_SKIP() << "no PostgreSQL cluster of the tests' own";
    const auto arquivos = apoio::joga(apoio::pasta_nova(), {"--segundos", "60"}, 200);
    apoio::Servidor s1, s2;
    ASSERT_NO_FATAL_FAILURE(apoio::inicia(s1, b.opcoes, b.env));
    ASSERT_NO_FATAL_FAILURE(apoio::inicia(s2, b.opcoes, b.env));
    Remessa r1(arquivos), r2(arquivos);
    r1.porta = s1.porta;
    r2.porta = s2.porta;
    r1.comeca(4, std::chrono::seconds(120));
    r2.comeca(4, std::chrono::seconds(120));
    r1.espera();
    r2.espera();
    int ambas_201 = 0;
    for (size_t i = 0; i < arquivos.size(); i++) {
        EXPECT_EQ(r1.ids[i], r2.ids[i]) << "run " << i;
        ambas_201 += r1.primeiro[i] == 201 && r2.primeiro[i] == 201;
    }
    EXPECT_EQ(ambas_201, 0);
    EXPECT_EQ(r1.aceitas + r2.aceitas, static_cast<int>(arquivos.size()));
    std::printf("server 1 stored %d, server 2 stored %d\n", r1.aceitas.load(), r2.aceitas.load());
    tudo_guardado(s1, b, r1);
}

}  // namespace
