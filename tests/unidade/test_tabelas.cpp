// Tests of the tables of best runs and the daily run: the tables' rules, the names, the file and
// its damaged forms, two writers, and the daily run's seed and first placements (the same numbers
// natively, under Wine and under Node, which run this program too).
#include "apoio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vimba;
namespace fs = std::filesystem;

namespace {

constexpr int32_t DIA = 20805;  // 2026-12-18

// A run of the tables with a replay of its own (a real, readable file: the reader checks it).
Entrada corrida(int tamanho, int64_t inicio, int tipo = PARTIDA_LIVRE, int32_t dia = 0, const char *nome = "Ana") {
    Partida p;
    p.semente = tipo == PARTIDA_DIARIA ? semente_do_dia(dia) : static_cast<uint64_t>(inicio);
    p.tipo = tipo;
    p.dia = tipo == PARTIDA_DIARIA ? dia : 0;
    p.inicio = inicio;
    p.versao = "1.0.0";
    p.recorde = tamanho;  // makes each replay distinct even with the same start
    Entrada e;
    e.inicio = inicio;
    e.tipo = tipo;
    e.dia = p.dia;
    e.tamanho = tamanho;
    e.comidas = (tamanho - 5) / 4;
    e.segundos = 61;
    e.nome = nome;
    e.partida = escreve_partida(p);
    return e;
}

int64_t em(int32_t dia, int segundos = 0) { return int64_t{dia} * SEGUNDOS_DIA + segundos; }

// The lengths of a table, in order.
std::vector<int> tamanhos(const std::vector<const Entrada *> &v) {
    std::vector<int> r;
    for (const Entrada *e : v) r.push_back(e->tamanho);
    return r;
}

// Tables made by merging runs one at a time into an empty file, as successive writers would.
Tabelas mescladas(const std::vector<Entrada> &runs, int32_t hoje = DIA) {
    Tabelas t;
    for (const Entrada &e : runs) {
        Tabelas uma;
        uma.partidas.push_back(e);
        mescla_tabelas(t, uma, hoje);
    }
    return t;
}

TEST(Tabelas, Regras) {
    // Order, ties to the earlier run, the eleventh run, a daily run in both tables.
    std::vector<Entrada> onze;
    for (int i = 0; i < 11; i++) onze.push_back(corrida(5 + 4 * i, em(DIA - 1, i)));
    Tabelas t = mescladas(onze);
    EXPECT_EQ(tamanhos(tabela_geral(t)), (std::vector<int>{45, 41, 37, 33, 29, 25, 21, 17, 13, 9}));
    EXPECT_EQ(t.partidas.size(), 10u) << "the eleventh run leaves the file with its replay";

    Tabelas empate = mescladas({corrida(21, em(DIA, 50), PARTIDA_LIVRE, 0, "Tarde"), corrida(21, em(DIA, 10), PARTIDA_LIVRE, 0, "Cedo")});
    ASSERT_EQ(tabela_geral(empate).size(), 2u);
    EXPECT_EQ(tabela_geral(empate)[0]->nome, "Cedo");

    Tabelas ambas = mescladas({corrida(99, em(DIA, 5), PARTIDA_DIARIA, DIA), corrida(13, em(DIA, 6), PARTIDA_DIARIA, DIA),
                               corrida(50, em(DIA, 7))});
    EXPECT_EQ(tamanhos(tabela_geral(ambas)), (std::vector<int>{99, 50, 13}));
    EXPECT_EQ(tamanhos(tabela_do_dia(ambas, DIA)), (std::vector<int>{99, 13}));
    EXPECT_TRUE(tabela_do_dia(ambas, DIA - 1).empty());

    // The 30-day window: a daily run below the all-time table stays while its day is one of the
    // last 30, and goes after.
    std::vector<Entrada> muitas;
    for (int i = 0; i < 10; i++) muitas.push_back(corrida(200 + i, em(DIA - 100, i)));
    muitas.push_back(corrida(9, em(DIA - 29, 1), PARTIDA_DIARIA, DIA - 29));
    muitas.push_back(corrida(9, em(DIA - 30, 1), PARTIDA_DIARIA, DIA - 30));
    Tabelas janela = mescladas(muitas);
    EXPECT_EQ(tabela_do_dia(janela, DIA - 29).size(), 1u);
    EXPECT_TRUE(tabela_do_dia(janela, DIA - 30).empty());
    EXPECT_EQ(janela.partidas.size(), 11u);

    // Two writers: each read the file before the other wrote; merged either way, both runs stay,
    // and a run both have keeps the stored form (a rename made there is not undone).
    Tabelas base = mescladas({corrida(17, em(DIA, 1), PARTIDA_LIVRE, 0, "Velho")});
    Tabelas a = base, b = base;
    Tabelas run_a, run_b;
    run_a.partidas.push_back(corrida(25, em(DIA, 2), PARTIDA_LIVRE, 0, "Ana"));
    run_b.partidas.push_back(corrida(29, em(DIA, 3), PARTIDA_LIVRE, 0, "Bia"));
    run_b.partidas.push_back(base.partidas[0]);
    a.partidas[0].nome = "Novo";  // renamed in the file meanwhile
    mescla_tabelas(a, run_a, DIA);
    mescla_tabelas(a, run_b, DIA);
    EXPECT_EQ(tamanhos(tabela_geral(a)), (std::vector<int>{29, 25, 17}));
    EXPECT_EQ(tabela_geral(a)[2]->nome, "Novo");
}

TEST(Tabelas, Nomes) {
    struct Caso {
        const char *dado, *limpo;
    };
    const Caso casos[] = {
        {"", ""},
        {"   ", ""},
        {"Ana", "Ana"},
        {"  Ana Sá  ", "Ana Sá"},
        {"João Ção-Ü_'.", "João Ção-Ü_'"},      // cut at 12 code points, not bytes
        {"abcdefghijklmnop", "abcdefghijkl"},
        {"abcdefghijk  x", "abcdefghijk"},      // cut, then trimmed again
        {"a\tb\nc\x1b[2Jd", "abc2Jd"},         // control characters (and the bracket) dropped
        {"\xe2\x80\xae" "evil\xe2\x80\xac", "evil"},  // bidirectional override and pop dropped
        {"\xe2\x80\x8fx\xe2\x81\xa6y", "xy"},   // RLM, an isolate
        {"caf\xc3\xa9 \xf0\x9f\x90\x8d", "café"},  // an emoji dropped
        {"\xc3\x97\xc3\xb7ok", "ok"},           // multiplication and division signs
        {"\xc5\x81\xc3\xb3" "d\xc5\xba", "Łódź"},   // Latin Extended-A
        {"\xff\xfe\xc0\xafz", "z"},             // bytes outside UTF-8, an overlong form
        {"<b>&amp;</b>", "bampb"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(limpa_nome(c.dado), c.limpo) << c.dado;
        EXPECT_EQ(nome_valido(c.dado), c.limpo[0] != '\0' && std::string(c.dado) == c.limpo) << c.dado;
    }
    EXPECT_TRUE(nome_valido("José 2"));
    EXPECT_FALSE(nome_valido(" José"));
}

TEST(Tabelas, ArquivoIdaEVoltaEDanificados) {
    Tabelas t = mescladas({corrida(33, em(DIA, 100), PARTIDA_DIARIA, DIA, "Sá"), corrida(9, em(DIA - 3, 5))});
    t.ultimo_nome = "Sá";
    const std::string texto = escreve_tabelas(t);
    Tabelas lida;
    std::string erro;
    ASSERT_TRUE(le_tabelas(reinterpret_cast<const uint8_t *>(texto.data()), texto.size(), lida, erro)) << erro;
    EXPECT_EQ(escreve_tabelas(lida), texto);
    EXPECT_EQ(lida.ultimo_nome, "Sá");
    ASSERT_EQ(lida.partidas.size(), 2u);
    EXPECT_EQ(lida.partidas[0].partida, t.partidas[0].partida);
    EXPECT_EQ(lida.partidas[0].dia, DIA);
    EXPECT_EQ(texto.substr(0, texto.find('\n')), "space-vimba tabelas 1");
    EXPECT_NE(texto.find("\tdiaria\t2026-12-18\t33\t7\t61\tSá\t"), std::string::npos) << texto;

    // Each damaged form refused with a reason: a line of the good file changed.
    const std::string linha = texto.substr(texto.find("partida\t"), texto.find('\n', texto.find("partida\t")) - texto.find("partida\t"));
    auto troca = [&](const std::string &de, const std::string &para) {
        std::string l = linha;
        l.replace(l.find(de), de.size(), para);
        return "space-vimba tabelas 1\n" + l + "\n";
    };
    const std::string ruins[] = {
        "",
        "space-vimba tabelas 2\n",
        "space-vimba tabelas 1\nqualquer\tcoisa\n",
        "space-vimba tabelas 1\nnome\t\xe2\x80\xae" "x\n",
        troca("2026-12-18T", "2026-02-30T"),
        troca("\tdiaria\t2026-12-18", "\tdiaria\t2026-12-17"),  // the replay is of another day
        troca("\tdiaria\t2026-12-18", "\tlivre\t-"),
        troca("\t33\t", "\t-33\t"),
        troca("\tSá\t", "\tS\x1b" "a\t"),
        troca("\tSá\t", "\tAbcdefghijklm\t"),
        troca("\tU1ZJ", "\t!1ZJ"),
        troca("\tSá\t", "\tSá\textra\t"),
    };
    for (const std::string &r : ruins) {
        Tabelas x;
        EXPECT_FALSE(le_tabelas(reinterpret_cast<const uint8_t *>(r.data()), r.size(), x, erro)) << r;
        EXPECT_FALSE(erro.empty());
    }
}

// A scratch working folder, as the game's data folder.
class PastaTabelas : public ::testing::Test {
protected:
    void SetUp() override {
        origem_ = fs::current_path();
        pasta_ = apoio::pasta_temporaria();
        fs::current_path(pasta_);
    }
    void TearDown() override {
        fs::current_path(origem_);
        fs::remove_all(pasta_);
    }
    static std::string conteudo(const char *nome) {
        std::ifstream f(nome, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path origem_, pasta_;
};

TEST_F(PastaTabelas, DoisEscritoresEArquivoDanificadoPostoDeLado) {
    // Two windows end at once: each merges into the file as the other left it.
    EXPECT_TRUE(registra_partida(corrida(17, em(DIA, 1)), "Ana", DIA));
    EXPECT_TRUE(registra_partida(corrida(9, em(DIA, 2)), "Bia", DIA));
    Tabelas t;
    ASSERT_TRUE(carrega_tabelas(t));
    EXPECT_EQ(tamanhos(tabela_geral(t)), (std::vector<int>{17, 9}));
    // A rename keeps the name as the last one used; a run that no longer enters writes nothing.
    EXPECT_TRUE(renomeia_partida(t.partidas[1].partida, "Bea"));
    ASSERT_TRUE(carrega_tabelas(t));
    EXPECT_EQ(t.partidas[1].nome, "Bea");
    EXPECT_EQ(t.ultimo_nome, "Bea");
    for (int i = 0; i < 10; i++) registra_partida(corrida(100 + i, em(DIA, 10 + i)), "Ana", DIA);
    const std::string antes = conteudo(NOME_TABELAS);
    EXPECT_FALSE(registra_partida(corrida(5, em(DIA, 99)), "Ana", DIA));
    EXPECT_EQ(conteudo(NOME_TABELAS), antes);

    // A damaged file is put aside whole (twice: two copies) and a new one started.
    const std::string estragado = "space-vimba tabelas 1\nlixo\n";
    for (const char *copia : {"vimba.tab.danificado", "vimba.tab.danificado.1"}) {
        std::ofstream(NOME_TABELAS, std::ios::binary | std::ios::trunc) << estragado;
        EXPECT_FALSE(carrega_tabelas(t));
        EXPECT_TRUE(t.partidas.empty());
        EXPECT_EQ(conteudo(copia), estragado);
    }
    EXPECT_TRUE(registra_partida(corrida(13, em(DIA, 3)), "Ana", DIA));
    ASSERT_TRUE(carrega_tabelas(t));
    EXPECT_EQ(tamanhos(tabela_geral(t)), (std::vector<int>{13}));
}

TEST(Diaria, DiasEDatas) {
    struct Caso {
        int64_t segundos;
        int32_t dia;
        const char *data;
    };
    const Caso casos[] = {
        {0, 0, "1970-01-01"},
        {86399, 0, "1970-01-01"},
        {em(DIA, 86399), DIA, "2026-12-18"},  // 23:59:59 UTC counts for its own day
        {em(DIA + 1), DIA + 1, "2026-12-19"},
        {951782400, 11016, "2000-02-29"},
        {-1, -1, "1969-12-31"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(dia_utc(c.segundos), c.dia) << c.segundos;
        EXPECT_EQ(data_do_dia(c.dia), c.data);
        int32_t d = 0;
        if (c.dia >= 0) {
            EXPECT_TRUE(dia_da_data(c.data, d));
            EXPECT_EQ(d, c.dia);
        }
    }
    int32_t d;
    for (const char *ruim : {"2026-02-29", "2026-13-01", "2026-1-01", "26-01-01", "2026-01-01x", "1969-12-31"})
        EXPECT_FALSE(dia_da_data(ruim, d)) << ruim;
    int64_t s;
    ASSERT_TRUE(instante_de_texto("2026-12-18T23:59:59Z", s));
    EXPECT_EQ(s, em(DIA, 86399));
    EXPECT_EQ(instante_utc(s), "2026-12-18T23:59:59Z");
    EXPECT_FALSE(instante_de_texto("2026-12-18T24:00:00Z", s));
}

// The daily run's seed and its new game for fixed days: the numbers are the same on every
// platform (this program also runs under Wine and under Node), so everyone plays the same arena.
// A run begun at 23:59:59 UTC is seeded by, and kept for, its own day.
TEST(Diaria, MesmaPartidaEmTodaParte) {
    apoio::dados_reais();
    struct Caso {
        int32_t dia;
        uint64_t semente;
        int portal_x, portal_y, comida_x, comida_y;  // the portal, the first food item
        int estrelas[3];                             // the stars' first draws
    };
    const Caso casos[] = {
        {DIA, 0x77fba202dd44aba3ULL, 249, 289, 480, 140, {2040840436, 1907748101, 17125640}},
        {20000, 0xe7aa7324ae5d121eULL, 489, 289, 120, 140, {474570056, 1899966917, 1568042782}},
        // Day 0's seed is SplitMix64's well-known first output from state 0.
        {0, 0xe220a8397b1dcdafULL, 309, 269, 560, 180, {293844541, 27529865, 1077562559}},
    };
    const int tipo_antes = tipo_jogo;
    tipo_jogo = PARTIDA_DIARIA;
    for (const Caso &c : casos) {
        semeia_do_relogio(em(c.dia, 86399));
        EXPECT_EQ(gravada.tipo, PARTIDA_DIARIA);
        EXPECT_EQ(gravada.dia, c.dia);
        EXPECT_EQ(gravada.inicio, em(c.dia, 86399));
        EXPECT_EQ(gravada.semente, semente_do_dia(c.dia));
        novo_jogo();
        uint64_t estrelas = semente_estrelas;
        const int e0 = sorteia(estrelas), e1 = sorteia(estrelas), e2 = sorteia(estrelas);
        EXPECT_EQ(semente_do_dia(c.dia), c.semente);
        EXPECT_EQ(portal.x, c.portal_x);
        EXPECT_EQ(portal.y, c.portal_y);
        EXPECT_EQ(comida[0].x, c.comida_x);
        EXPECT_EQ(comida[0].y, c.comida_y);
        EXPECT_EQ((std::vector<int>{e0, e1, e2}), (std::vector<int>(c.estrelas, c.estrelas + 3)));
        solta_vimba();
    }
    tipo_jogo = tipo_antes;
}

}  // namespace
