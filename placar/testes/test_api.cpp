// The score server's API against the real server process on 127.0.0.1, once on a real SQLite
// file and once on the tests' own PostgreSQL cluster: the cases as a table, the golden runs with
// their checked lengths, tampered copies refused for their reasons, the limit, moderation.
#include "apoio.h"

#include "vimba.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

namespace {

using nlohmann::json;

struct Dourada {                         // a golden run and what --confere reported for it
    std::string nome, bytes;
    int tamanho = 0, comidas = 0, segundos = 0;
};

std::vector<Dourada> douradas() {
    std::vector<Dourada> v;
    const std::string pasta = apoio::ambiente("VIMBA_FONTE") + "/tests/replays/";
    for (const char *nome : {"tres", "esc", "fechar", "sinal"}) {
        Dourada d{nome, apoio::le(pasta + nome + ".vimba")};
        const std::string relato = apoio::le(pasta + nome + ".txt");
        std::smatch m;
        EXPECT_TRUE(std::regex_search(relato, m, std::regex("Tamanho maximo: ([0-9]+); comida: ([0-9]+); tempo: ([0-9]+):([0-9]+)")));
        d.tamanho = std::stoi(m[1]);
        d.comidas = std::stoi(m[2]);
        d.segundos = std::stoi(m[3]) * 60 + std::stoi(m[4]);
        v.push_back(d);
    }
    return v;
}

std::string hoje() { return vimba::data_do_dia(vimba::dia_utc(std::time(nullptr))); }

// The storage engine under test: "sqlite" or "postgresql" (skipped without the cluster).
class Api : public ::testing::TestWithParam<std::string> {
protected:
    std::string pasta;
    std::vector<std::string> opcoes_banco, env_banco;

    void SetUp() override {
        pasta = apoio::pasta_nova();
        if (GetParam() == "sqlite") {
            opcoes_banco = {"--banco", pasta + "/placar.db"};
        } else {
            const std::string c = apoio::banco_pg_novo();
            if (c.empty()) GTEST_SKIP() << "no PostgreSQL cluster of the tests' own (VIMBA_PLACAR_PG_ESTADO)";
            opcoes_banco = {"--banco", "postgresql"};
            env_banco = {"VIMBA_PLACAR_BANCO=" + c};
        }
    }
    void inicia(apoio::Servidor &s, std::vector<std::string> mais = {}) {
        mais.insert(mais.end(), opcoes_banco.begin(), opcoes_banco.end());
        ASSERT_NO_FATAL_FAILURE(apoio::inicia(s, mais, env_banco));
    }
    int moderador(std::vector<std::string> args, std::string &saida) {
        return apoio::moderador({opcoes_banco, env_banco}, args, saida);
    }
};

httplib::Result envia(httplib::Client &c, const std::string &bytes, const std::string &nome) {
    return c.Post(("/v1/runs?name=" + httplib::detail::encode_query_param(nome)).c_str(), bytes, "application/octet-stream");
}

// The API as a table: each case a request, the status it must get, and what its body must hold.
// The cases run in order on one server: the later ones see the runs the earlier ones stored.
TEST_P(Api, Casos) {
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(inicia(s, {"--origem", "https://vimba.example"}));
    httplib::Client c = s.cliente();
    const auto d = douradas();
    std::map<std::string, int64_t> ids;
    const std::string aleatorio = [] {
        std::string b(300, '\0');
        for (size_t i = 0; i < b.size(); i++) b[i] = static_cast<char>((i * 2654435761u) >> 13);
        return b;
    }();
    const std::string acentuado = "D'\xc3\x81vila_2.b";  // D'Ávila_2.b: an apostrophe and a Latin letter

    struct Caso {
        std::string nome;
        std::function<httplib::Result()> pedido;
        int status;
        std::function<void(const httplib::Result &, const json &)> confere;
    };
    const auto entrada_de = [&](const Dourada &g, int posicao) {
        return [&g, posicao, &ids](const httplib::Result &, const json &j) {
            EXPECT_EQ(j["length"], g.tamanho);
            EXPECT_EQ(j["food"], g.comidas);
            EXPECT_EQ(j["time"], g.segundos);
            EXPECT_EQ(j["table"], "all-time");
            EXPECT_FALSE(j.contains("day"));
            EXPECT_EQ(j["rank"], posicao);
            EXPECT_TRUE(std::regex_match(j["played_at"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
            ids[g.nome] = j["id"];
        };
    };
    const auto erro_com = [](const std::string &trecho) {
        return [trecho](const httplib::Result &, const json &j) {
            EXPECT_NE(j.value("error", "").find(trecho), std::string::npos) << j.dump();
        };
    };
    const std::vector<Caso> casos = {
        {"the three-minute golden run", [&] { return envia(c, d[0].bytes, "Ana"); }, 201, entrada_de(d[0], 1)},
        {"the same bytes again, under another name", [&] { return envia(c, d[0].bytes, "Outro"); }, 200,
         [&](const httplib::Result &, const json &j) {
             EXPECT_EQ(j["id"], ids["tres"]);
             EXPECT_EQ(j["name"], "Ana");
         }},
        {"a shorter golden run", [&] { return envia(c, d[2].bytes, "Bia"); }, 201, entrada_de(d[2], 2)},
        {"one between them", [&] { return envia(c, d[1].bytes, "Caio"); }, 201, entrada_de(d[1], 2)},
        {"the shortest, under a name with an apostrophe and an accent", [&] { return envia(c, d[3].bytes, acentuado); }, 201,
         [&](const httplib::Result &r, const json &j) {
             entrada_de(d[3], 4)(r, j);
             EXPECT_EQ(j["name"], acentuado);
         }},
        {"the table in order, each with its rank", [&] { return c.Get("/v1/tables/all-time"); }, 200,
         [&](const httplib::Result &, const json &j) {
             ASSERT_EQ(j["entries"].size(), 4u);
             const char *ordem[] = {"Ana", "Caio", "Bia", nullptr};
             for (int i = 0; i < 3; i++) EXPECT_EQ(j["entries"][i]["name"], ordem[i]);
             EXPECT_EQ(j["entries"][3]["name"], acentuado);
             for (int i = 0; i < 4; i++) EXPECT_EQ(j["entries"][i]["rank"], i + 1);
         }},
        {"n bounds the table", [&] { return c.Get("/v1/tables/all-time?n=2"); }, 200,
         [](const httplib::Result &, const json &j) { EXPECT_EQ(j["entries"].size(), 2u); }},
        {"n of 0", [&] { return c.Get("/v1/tables/all-time?n=0"); }, 400, erro_com("n is")},
        {"n over the most", [&] { return c.Get("/v1/tables/all-time?n=101"); }, 400, erro_com("n is")},
        {"n not a number", [&] { return c.Get("/v1/tables/all-time?n=1e3"); }, 400, erro_com("n is")},
        {"today's daily table, empty", [&] { return c.Get(("/v1/tables/daily/" + hoje()).c_str()); }, 200,
         [](const httplib::Result &, const json &j) { EXPECT_EQ(j["entries"], json::array()); }},
        {"a day that is no date", [&] { return c.Get("/v1/tables/daily/2026-02-30"); }, 400, erro_com("YYYY-MM-DD")},
        {"a run with its neighbours", [&] { return c.Get(("/v1/runs/" + std::to_string(ids["fechar"])).c_str()); }, 200,
         [&](const httplib::Result &, const json &j) {
             EXPECT_EQ(j["entry"]["name"], "Bia");
             EXPECT_EQ(j["entry"]["rank"], 3);
             ASSERT_EQ(j["above"].size(), 2u);
             EXPECT_EQ(j["above"][0]["name"], "Ana");
             EXPECT_EQ(j["above"][0]["rank"], 1);
             EXPECT_EQ(j["above"][1]["name"], "Caio");
             ASSERT_EQ(j["below"].size(), 1u);
             EXPECT_EQ(j["below"][0]["rank"], 4);
         }},
        {"a run's replay, the same bytes", [&] { return c.Get(("/v1/runs/" + std::to_string(ids["tres"]) + "/replay").c_str()); }, 200,
         [&](const httplib::Result &r, const json &) {
             EXPECT_EQ(r->body, d[0].bytes);
             EXPECT_EQ(r->get_header_value("Content-Type"), "application/x-space-vimba-replay");
         }},
        {"no such run", [&] { return c.Get("/v1/runs/987654"); }, 404, erro_com("no such run")},
        {"no such run's replay", [&] { return c.Get("/v1/runs/987654/replay"); }, 404, erro_com("no such run")},
        {"no name", [&] { return c.Post("/v1/runs", d[1].bytes, "application/octet-stream"); }, 400, erro_com("name")},
        {"an empty name", [&] { return envia(c, d[1].bytes, ""); }, 400, erro_com("name")},
        {"a name of 13 letters", [&] { return envia(c, d[1].bytes, "abcdefghijklm"); }, 400, erro_com("name")},
        {"a name holding HTML", [&] { return envia(c, d[1].bytes, "<b>x</b>"); }, 400, erro_com("name")},
        {"a name holding a script", [&] { return envia(c, d[1].bytes, "<script>"); }, 400, erro_com("name")},
        {"a control character", [&] { return envia(c, d[1].bytes, std::string("a\x01z")); }, 400, erro_com("name")},
        {"a right-to-left override", [&] { return envia(c, d[1].bytes, "ab\xe2\x80\xaeyz"); }, 400, erro_com("name")},
        {"bytes that are not UTF-8", [&] { return envia(c, d[1].bytes, "ab\xff"); }, 400, erro_com("name")},
        {"random bytes", [&] { return envia(c, aleatorio, "Rui"); }, 422,
         [](const httplib::Result &, const json &j) { EXPECT_EQ(j["reason"].get<std::string>().rfind("unreadable", 0), 0u) << j; }},
        {"an empty body", [&] { return envia(c, "", "Rui"); }, 422, erro_com("does not check")},
        {"a body over the largest replay", [&] { return envia(c, std::string(vimba::TAMANHO_MAXIMO_PARTIDA + 1, 'v'), "Rui"); }, 413,
         erro_com("larger")},
        {"health", [&] { return c.Get("/health"); }, 200,
         [](const httplib::Result &, const json &j) { EXPECT_EQ(j["status"], "ok"); }},
        {"CORS for the page's origin", [&] { return c.Get("/v1/tables/all-time", {{"Origin", "https://vimba.example"}}); }, 200,
         [](const httplib::Result &r, const json &) {
             EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "https://vimba.example");
         }},
        {"no CORS for another origin", [&] { return c.Get("/v1/tables/all-time", {{"Origin", "https://evil.example"}}); }, 200,
         [](const httplib::Result &r, const json &) { EXPECT_FALSE(r->has_header("Access-Control-Allow-Origin")); }},
        {"a preflight from the page", [&] { return c.Options("/v1/runs", {{"Origin", "https://vimba.example"}}); }, 204,
         [](const httplib::Result &r, const json &) {
             EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "https://vimba.example");
             EXPECT_NE(r->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
         }},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        const httplib::Result r = k.pedido();
        ASSERT_TRUE(r) << "no answer: " << httplib::to_string(r.error());
        EXPECT_EQ(r->status, k.status) << r->body;
        const json j = r->get_header_value("Content-Type") == "application/json" ? json::parse(r->body, nullptr, false) : json();
        k.confere(r, j);
    }
}

// Each tampered copy refused with its reason; the daily runs of today and yesterday in their
// days' tables, one of three days ago too late.
TEST_P(Api, AdulteradasEDiarias) {
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(inicia(s, {"--conferentes", "1"}));
    httplib::Client c = s.cliente();
    const Dourada tres = douradas()[0];
    const uint8_t *b = reinterpret_cast<const uint8_t *>(tres.bytes.data());
    vimba::Partida p;
    char erro[256];
    ASSERT_TRUE(vimba::le_partida(b, tres.bytes.size(), p, erro, sizeof erro)) << erro;
    const auto reescrita = [&](const std::function<void(vimba::Partida &)> &muda) {
        vimba::Partida q = p;
        muda(q);
        const auto v = vimba::escreve_partida(q);
        return std::string(v.begin(), v.end());
    };
    // The first event a few frames later: its delta grows, the one after shrinks by as much.
    const auto move_evento = [](vimba::Partida &q) {
        std::vector<uint64_t> ev;
        size_t pos = 0;
        for (uint64_t v; vimba::le_varint(q.eventos.data(), q.eventos.size(), pos, v);) ev.push_back(v);
        ASSERT_GE(ev.size(), 2u);
        ev[0] += 3 << 3;
        ev[1] -= std::min<uint64_t>(3, ev[1] >> 3) << 3;
        q.eventos.clear();
        for (uint64_t v : ev) vimba::acrescenta_varint(q.eventos, v);
    };
    std::string um_byte = tres.bytes;
    um_byte[um_byte.size() - 40] ^= 0x10;  // inside the checkpoints

    const int64_t agora = std::time(nullptr);
    const std::string hoje_pasta = s.log.substr(0, s.log.rfind('/'));
    const auto diaria = apoio::joga(hoje_pasta, {"--diaria", "--segundos", "60", "--inicio", std::to_string(agora - 60)}, 1, 0);
    const auto ontem = apoio::joga(hoje_pasta, {"--diaria", "--segundos", "60", "--inicio", std::to_string(agora - 86400)}, 1, 1);
    const auto tarde = apoio::joga(hoje_pasta, {"--diaria", "--segundos", "60", "--inicio", std::to_string(agora - 3 * 86400)}, 1, 2);
    const std::string diaria_bytes = apoio::le(diaria[0]);
    vimba::Partida pd;
    ASSERT_TRUE(vimba::le_partida(reinterpret_cast<const uint8_t *>(diaria_bytes.data()), diaria_bytes.size(), pd, erro, sizeof erro));
    const auto outra_semente = [&] {
        vimba::Partida q = pd;
        q.semente ^= 1;
        const auto v = vimba::escreve_partida(q);
        return std::string(v.begin(), v.end());
    }();

    struct Caso {
        const char *nome;
        std::string bytes;
        std::string motivo;              // a part of the reason
        bool quadro;                     // the answer names a frame
    };
    const std::vector<Caso> casos = {
        {"an event moved", reescrita(move_evento), "leaves its file", true},
        {"the final digest changed", reescrita([](vimba::Partida &q) { q.digesto_final ^= 1; }), "last frame", true},
        {"another data file", reescrita([](vimba::Partida &q) { q.dados ^= 1; }), "data file", false},
        {"an unknown version", reescrita([](vimba::Partida &q) { q.versao = "9.9.9"; }), "version '9.9.9'", false},
        {"a run not ended", reescrita([](vimba::Partida &q) { q.fim = vimba::FIM_EM_CURSO; }), "not ended", false},
        {"one byte of a golden run changed", um_byte, "checkpoint", true},
        {"a daily run with another seed", outra_semente, "unreadable", false},
        {"a daily run three days late", apoio::le(tarde[0]), "end of the next UTC day", false},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        const auto r = envia(c, k.bytes, "Teo");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 422) << r->body;
        const json j = apoio::json(r);
        EXPECT_EQ(j["error"], "the run does not check");
        EXPECT_NE(j.value("reason", "").find(k.motivo), std::string::npos) << j;
        EXPECT_EQ(j.contains("frame"), k.quadro) << j;
    }
    // None of them stored: the table holds nothing yet.
    EXPECT_EQ(apoio::json(c.Get("/v1/tables/all-time"))["entries"].size(), 0u);

    // A run's starting record is the file's to say: the score is still the check's.
    const auto r0 = envia(c, reescrita([](vimba::Partida &q) { q.recorde = 100000; }), "Rec");
    ASSERT_TRUE(r0);
    if (r0->status == 201) {
        EXPECT_EQ(apoio::json(r0)["length"], tres.tamanho);
    }

    for (const auto &[arquivo, dia] : {std::pair{diaria[0], vimba::dia_utc(agora - 60)}, std::pair{ontem[0], vimba::dia_utc(agora - 86400)}}) {
        const auto r = envia(c, apoio::le(arquivo), "Dia");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 201) << r->body;
        const json j = apoio::json(r);
        EXPECT_EQ(j["table"], "daily");
        EXPECT_EQ(j["day"], vimba::data_do_dia(dia));
        EXPECT_EQ(j["rank"], 1);
        const json t = apoio::json(c.Get(("/v1/tables/daily/" + vimba::data_do_dia(dia)).c_str()));
        ASSERT_EQ(t["entries"].size(), 1u);
        EXPECT_EQ(t["entries"][0]["id"], j["id"]);
    }
}

// The limit of runs a minute from one address: the fourth within the minute is refused, with
// the seconds to wait.
TEST_P(Api, LimitePorEndereco) {
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(inicia(s, {"--limite", "3"}));
    httplib::Client c = s.cliente();
    const auto d = douradas();
    for (int i = 0; i < 3; i++) EXPECT_EQ(envia(c, d[static_cast<size_t>(i)].bytes, "Lia")->status, 201);
    const auto r = envia(c, d[3].bytes, "Lia");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 429);
    const int espera = std::atoi(r->get_header_value("Retry-After").c_str());
    EXPECT_GE(espera, 1);
    EXPECT_LE(espera, 60);
    EXPECT_EQ(c.Get("/v1/tables/all-time")->status, 200);  // reading is not limited
}

// The address a run counts against: a trusted proxy's X-Forwarded-For (its last address), and
// the peer's own when the proxy is not trusted, whatever the header says.
TEST_P(Api, EnderecoDoProxy) {
    const auto d = douradas();
    const auto envia_de = [&](httplib::Client &c, size_t i, const std::string &encaminhado) {
        return c.Post("/v1/runs?name=Px", {{"X-Forwarded-For", encaminhado}}, d[i].bytes, "application/octet-stream")->status;
    };
    {
        apoio::Servidor s;
        ASSERT_NO_FATAL_FAILURE(inicia(s, {"--limite", "1", "--proxy", "127.0.0.1"}));
        httplib::Client c = s.cliente();
        EXPECT_EQ(envia_de(c, 0, "203.0.113.7"), 201);
        EXPECT_EQ(envia_de(c, 1, "198.51.100.1, 203.0.113.8"), 201);  // the proxy's own entry is the last
        EXPECT_EQ(envia_de(c, 2, "203.0.113.8, 203.0.113.7"), 429);
    }
    SetUp();  // a new database for the server that trusts no proxy
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(inicia(s, {"--limite", "1"}));
    httplib::Client c = s.cliente();
    EXPECT_EQ(envia_de(c, 0, "203.0.113.7"), 201);
    EXPECT_EQ(envia_de(c, 1, "203.0.113.9"), 429);
}

// The moderator hides a run: gone from its table, its page and its replay, the runs below it
// move up; the newest listed with the hidden one marked.
TEST_P(Api, Moderacao) {
    apoio::Servidor s;
    ASSERT_NO_FATAL_FAILURE(inicia(s));
    httplib::Client c = s.cliente();
    const auto d = douradas();
    std::vector<int64_t> ids;
    for (size_t i = 0; i < 3; i++) ids.push_back(apoio::json(envia(c, d[i].bytes, "M" + std::to_string(i)))["id"]);
    std::string saida;
    ASSERT_EQ(moderador({"--esconde", std::to_string(ids[0])}, saida), 0) << saida;
    EXPECT_NE(moderador({"--esconde", "999999"}, saida), 0);
    const json t = apoio::json(c.Get("/v1/tables/all-time"));
    ASSERT_EQ(t["entries"].size(), 2u);
    EXPECT_EQ(t["entries"][0]["id"], ids[1]);
    EXPECT_EQ(t["entries"][0]["rank"], 1);
    EXPECT_EQ(c.Get(("/v1/runs/" + std::to_string(ids[0])).c_str())->status, 404);
    EXPECT_EQ(c.Get(("/v1/runs/" + std::to_string(ids[0]) + "/replay").c_str())->status, 404);
    EXPECT_EQ(envia(c, d[0].bytes, "Outra")->status, 410);  // sent again: not back in the table
    ASSERT_EQ(moderador({"--recentes", "2"}, saida), 0);
    std::istringstream linhas(saida);
    std::string l1, l2, l3;
    std::getline(linhas, l1);
    std::getline(linhas, l2);
    EXPECT_FALSE(std::getline(linhas, l3));
    EXPECT_EQ(l1.rfind(std::to_string(ids[2]) + "\t", 0), 0u) << saida;
    EXPECT_EQ(l2.rfind(std::to_string(ids[1]) + "\t", 0), 0u) << saida;
    ASSERT_EQ(moderador({"--recentes", "3"}, saida), 0);
    EXPECT_NE(saida.find("(hidden)"), std::string::npos) << saida;
}

INSTANTIATE_TEST_SUITE_P(Motores, Api, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

}  // namespace
