// The score server's load driver: many clients sending distinct runs at once to a server on
// 127.0.0.1, a reader timing table reads meanwhile, and the server's memory sampled.
//
//   placar-carga --porta P --pasta DIR --n N --clientes C --pid PID [--prazo S]
//
// Sends DIR/partida-0.vimba .. partida-(N-1).vimba, each once until it is answered 201 or 200 (a
// 503 waits its Retry-After, at least 100 ms and at most a second), from C threads, each request
// on a new connection as players' would come; stops at the deadline (default 300 s). Prints one
// line of figures: runs accepted a second (the first send to the last answer), the table read's
// median and 99th percentile, the 503s, and the resident memory of PID and its workers at the
// start, the largest and at the end.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Relogio = std::chrono::steady_clock;

std::string le(const std::string &arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Resident kB of a process and of its children (the workers).
long memoria(int pid) {
    long total = 0;
    std::vector<int> pids{pid};
    DIR *d = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    for (dirent *e; d != nullptr && (e = readdir(d)) != nullptr;) {
        std::istringstream f(le("/proc/" + std::to_string(pid) + "/task/" + e->d_name + "/children"));
        for (int p; f >> p;) pids.push_back(p);
    }
    if (d != nullptr) closedir(d);
    for (int p : pids) {
        std::istringstream f(le("/proc/" + std::to_string(p) + "/status"));
        for (std::string l; std::getline(f, l);)
            if (l.rfind("VmRSS:", 0) == 0) total += std::atol(l.c_str() + 6);
    }
    return total;
}

}  // namespace

int main(int argc, char **argv) {
    int porta = 0, n = 0, clientes = 1, pid = 0, prazo_s = 300;
    std::string pasta;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--porta") porta = std::atoi(v.c_str());
        else if (a == "--pasta") pasta = v;
        else if (a == "--n") n = std::atoi(v.c_str());
        else if (a == "--clientes") clientes = std::atoi(v.c_str());
        else if (a == "--pid") pid = std::atoi(v.c_str());
        else if (a == "--prazo") prazo_s = std::atoi(v.c_str());
    }
    if (porta <= 0 || n <= 0 || pasta.empty()) {
        std::fprintf(stderr, "usage: placar-carga --porta P --pasta DIR --n N --clientes C --pid PID [--prazo S]\n");
        return 2;
    }
    std::vector<std::string> corpos;
    for (int i = 0; i < n; i++) corpos.push_back(le(pasta + "/partida-" + std::to_string(i) + ".vimba"));

    const auto fim = Relogio::now() + std::chrono::seconds(prazo_s);
    std::atomic<int> proxima{0}, aceitas{0}, repetidas{0}, recusas_503{0}, erros{0}, ativos{clientes};
    std::atomic<bool> acabou{false};
    std::vector<double> leituras;
    long mem_inicio = pid > 0 ? memoria(pid) : 0, mem_max = mem_inicio, mem_fim = 0;

    const auto t0 = Relogio::now();
    Relogio::time_point ultima = t0;
    std::mutex m;
    std::vector<std::thread> linhas;
    for (int c = 0; c < clientes; c++)
        linhas.emplace_back([&] {
            for (int i; (i = proxima++) < n && Relogio::now() < fim;) {
                while (Relogio::now() < fim) {
                    httplib::Client cli("127.0.0.1", porta);
                    cli.set_connection_timeout(5, 0);
                    cli.set_read_timeout(60, 0);
                    auto r = cli.Post("/v1/runs?name=Carga", corpos[static_cast<size_t>(i)], "application/octet-stream");
                    if (r && r->status == 503) {
                        recusas_503++;
                        const int s = std::atoi(r->get_header_value("Retry-After").c_str());
                        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(1000, std::max(100, s * 1000))));
                        continue;
                    }
                    if (r && (r->status == 201 || r->status == 200)) {
                        (r->status == 201 ? aceitas : repetidas)++;
                        std::lock_guard<std::mutex> g(m);
                        ultima = std::max(ultima, Relogio::now());
                    } else {
                        erros++;
                        if (erros <= 5)
                            std::fprintf(stderr, "placar-carga: run %d: %s\n", i,
                                         r ? (std::to_string(r->status) + " " + r->body).c_str() : httplib::to_string(r.error()).c_str());
                    }
                    break;
                }
            }
            ativos--;
        });
    // The reader: the all-time table every 20 ms while the sending lasts.
    std::thread leitor([&] {
        httplib::Client cli("127.0.0.1", porta);
        cli.set_read_timeout(10, 0);
        while (ativos > 0) {
            const auto a = Relogio::now();
            auto r = cli.Get("/v1/tables/all-time?n=10");
            if (r && r->status == 200) leituras.push_back(std::chrono::duration<double, std::milli>(Relogio::now() - a).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::thread amostras([&] {
        while (!acabou && pid > 0) {
            mem_max = std::max(mem_max, memoria(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    for (auto &t : linhas) t.join();
    leitor.join();
    acabou = true;
    amostras.join();
    mem_fim = pid > 0 ? memoria(pid) : 0;
    const double s = std::chrono::duration<double>(ultima - t0).count();
    std::sort(leituras.begin(), leituras.end());
    const auto pct = [&](double p) { return leituras.empty() ? 0.0 : leituras[std::min(leituras.size() - 1, static_cast<size_t>(p * leituras.size()))]; };
    std::printf("aceitas %d repetidas %d em %.2f s: %.1f por s; leituras %zu mediana %.2f ms p99 %.2f ms; 503 %d; erros %d; "
                "memoria kB inicio %ld maximo %ld fim %ld\n",
                aceitas.load(), repetidas.load(), s, s > 0 ? aceitas / s : 0.0, leituras.size(), pct(0.5), pct(0.99),
                recusas_503.load(), erros.load(), mem_inicio, mem_max, mem_fim);
    return erros > 0 || aceitas + repetidas < n ? 1 : 0;
}
