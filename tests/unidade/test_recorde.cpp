// Record file tests: what le_score reads from "vimba.hi", what grava_score leaves in it.
#include "apoio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <winalleg.h>

#include <cerrno>
#else
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char ARQUIVO[] = "vimba.hi";

// A scratch working directory for one test: entered on set-up, left and removed on tear-down.
class PastaRecorde : public ::testing::Test {
protected:
    void SetUp() override {
        origem_ = fs::current_path();
        pasta_ = apoio::pasta_temporaria();
        fs::current_path(pasta_);
    }
    void TearDown() override {
        fs::current_path(origem_);
        fs::permissions(pasta_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(pasta_);
    }

    // Writes the record file with exactly these bytes.
    static void escreve(const std::string &bytes) {
        std::ofstream(ARQUIVO, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The record file's bytes; nothing when it is not a readable regular file.
    static std::optional<std::string> conteudo() {
        if (!fs::is_regular_file(ARQUIVO)) return std::nullopt;
        std::ifstream f(ARQUIVO, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // Names in the scratch folder (a temporary file left behind shows up here).
    static std::set<std::string> entradas() {
        std::set<std::string> nomes;
        for (const auto &e : fs::directory_iterator(".")) nomes.insert(e.path().filename().string());
        return nomes;
    }

#ifdef _WIN32
    // File index and last write time of the record file: equal before and after means it was
    // not touched.
    static std::pair<unsigned long long, unsigned long long> identidade() {
        HANDLE h = CreateFileA(ARQUIVO, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return {0, 0};
        BY_HANDLE_FILE_INFORMATION i {};
        bool ok = GetFileInformationByHandle(h, &i);
        CloseHandle(h);
        if (!ok) return {0, 0};
        return {(static_cast<unsigned long long>(i.nFileIndexHigh) << 32) | i.nFileIndexLow,
                (static_cast<unsigned long long>(i.ftLastWriteTime.dwHighDateTime) << 32) |
                    i.ftLastWriteTime.dwLowDateTime};
    }
#else
    // Inode and change time of the record file: equal before and after means it was not touched.
    static std::pair<ino_t, long> identidade() {
        struct stat st {};
        if (stat(ARQUIVO, &st) != 0) return {0, 0};
        return {st.st_ino, st.st_ctim.tv_sec * 1000000000L + st.st_ctim.tv_nsec};
    }
#endif

    fs::path origem_;
    std::string pasta_;
};

#ifndef _WIN32
// File access as an ordinary user (nobody) for the calling thread while alive. The tests run as
// root, whom permission bits do not stop; with a non-root file-system id they do (the kernel
// drops the file-system capabilities with it). As a non-root user this changes nothing.
class ComoOutroUsuario {
public:
    ComoOutroUsuario() {
        if (geteuid() != 0) return;
        setfsgid(65534);
        setfsuid(65534);
        trocou_ = setfsuid(static_cast<uid_t>(-1)) == 65534;
    }
    ~ComoOutroUsuario() {
        if (geteuid() != 0) return;
        setfsuid(0);
        setfsgid(0);
    }
    bool ok() const { return geteuid() != 0 || trocou_; }

private:
    bool trocou_ = false;
};
#endif

// ---- Reading --------------------------------------------------------------------------------

struct CasoLeitura {
    const char *nome;
    std::optional<std::string> arquivo;  // nothing: no file at all
    int esperado;
};

class Leitura : public PastaRecorde, public ::testing::WithParamInterface<CasoLeitura> {};

// Test names show the case's name instead of its bytes.
void PrintTo(const CasoLeitura &c, std::ostream *os) { *os << c.nome; }

// le_score reads the leading number as "%d" would, held at the ends of the int range.
TEST_P(Leitura, LeOPrimeiroNumero) {
    const CasoLeitura &c = GetParam();
    if (c.arquivo) escreve(*c.arquivo);
    vimba::maximo_pontos = -777;
    vimba::le_score();
    EXPECT_EQ(vimba::maximo_pontos, c.esperado);
    if (c.arquivo) {
        EXPECT_EQ(conteudo(), c.arquivo) << "reading changed the file";
    }
}

const std::string MUITOS_DIGITOS(100, '9');

INSTANTIATE_TEST_SUITE_P(
    Recorde, Leitura,
    ::testing::Values(CasoLeitura{"SemArquivo", std::nullopt, 0}, CasoLeitura{"Vazio", "", 0},
                      CasoLeitura{"Espacos", " \t\n\v\f\r 37", 37}, CasoLeitura{"FimDeLinha", "42\n", 42},
                      CasoLeitura{"ZerosAEsquerda", "007", 7}, CasoLeitura{"Texto", "recorde", 0},
                      CasoLeitura{"SoEspacos", "  \n", 0}, CasoLeitura{"Negativo", "-8", -8},
                      CasoLeitura{"SinalMais", "+23", 23}, CasoLeitura{"NumeroETexto", "17 pontos", 17},
                      CasoLeitura{"NumeroColadoATexto", "17abc\n99", 17},
                      CasoLeitura{"DoisNumeros", "31 64", 31}, CasoLeitura{"SinalSozinho", "+", 0},
                      CasoLeitura{"MenosSozinho", "-", 0}, CasoLeitura{"SinalEEspaco", "- 5", 0},
                      CasoLeitura{"SinalDuplo", "--5", 0}, CasoLeitura{"MaiorInt", "2147483647", INT_MAX},
                      CasoLeitura{"MaiorIntMaisUm", "2147483648", INT_MAX},
                      CasoLeitura{"MenorInt", "-2147483648", INT_MIN},
                      CasoLeitura{"MenorIntMenosUm", "-2147483649", INT_MIN},
                      CasoLeitura{"AlemDoLong", "99999999999999999999", INT_MAX},
                      CasoLeitura{"AquemDoLong", "-99999999999999999999", INT_MIN},
                      CasoLeitura{"CemNoves", MUITOS_DIGITOS, INT_MAX},
                      CasoLeitura{"CemNovesNegativo", "-" + MUITOS_DIGITOS, INT_MIN},
                      CasoLeitura{"ByteNulo", std::string("5\0" "7", 3), 5}),
    [](const ::testing::TestParamInfo<CasoLeitura> &i) { return std::string(i.param.nome); });

#ifndef _WIN32
// A record file that exists but cannot be opened for reading counts as none.
TEST_F(PastaRecorde, ArquivoIlegivelLeZero) {
    escreve("99");
    fs::permissions(ARQUIVO, fs::perms::owner_write);
    vimba::maximo_pontos = -777;
    {
        ComoOutroUsuario outro;
        ASSERT_TRUE(outro.ok());
        vimba::le_score();
    }
    EXPECT_EQ(vimba::maximo_pontos, 0);
}
#endif

// ---- Shutdown -------------------------------------------------------------------------------

struct CasoGravacao {
    const char *nome;
    std::optional<std::string> no_inicio;  // the file when the run starts (nothing: no file)
    int corrida;                           // the run's longest snake
    bool trocado;                          // another run changed the file before this one ended
    std::optional<std::string> no_fim;     // what it left there (nothing: it removed the file)
    std::string esperado;                  // exact bytes of the file afterwards
};

class Gravacao : public PastaRecorde, public ::testing::WithParamInterface<CasoGravacao> {};

void PrintTo(const CasoGravacao &c, std::ostream *os) { *os << c.nome; }

// A run as the game makes it: record read at start-up, raised by the snake, stored at shutdown.
// Checks the bytes left, that an unbeaten file is not even replaced, and that no temporary file
// stays behind.
TEST_P(Gravacao, GuardaSoQuandoBateOArquivo) {
    const CasoGravacao &c = GetParam();
    if (c.no_inicio) escreve(*c.no_inicio);
    vimba::le_score();
    if (c.corrida > vimba::maximo_pontos) vimba::maximo_pontos = c.corrida;
    if (c.trocado) {
        std::remove(ARQUIVO);
        if (c.no_fim) escreve(*c.no_fim);
    }
    auto antes = identidade();
    bool igual = conteudo() == c.esperado;

    vimba::grava_score();

    EXPECT_EQ(conteudo(), c.esperado);
    if (igual) {
        EXPECT_EQ(identidade(), antes) << "the file was rewritten although it held the record";
    }
    EXPECT_EQ(entradas(), std::set<std::string>{ARQUIVO});
}

INSTANTIATE_TEST_SUITE_P(
    Recorde, Gravacao,
    ::testing::Values(
        CasoGravacao{"SemArquivoCria", std::nullopt, 5, false, std::nullopt, "5"},
        CasoGravacao{"AbaixoNaoToca", "12", 9, false, std::nullopt, "12"},
        CasoGravacao{"AbaixoGuardaFimDeLinha", "12\n", 9, false, std::nullopt, "12\n"},
        CasoGravacao{"IgualNaoToca", "12", 12, false, std::nullopt, "12"},
        CasoGravacao{"AcimaReescreve", "12", 13, false, std::nullopt, "13"},
        CasoGravacao{"AcimaPerdeFimDeLinha", "42\n", 43, false, std::nullopt, "43"},
        CasoGravacao{"OutraPartidaGuardouMais", "12", 17, true, "20", "20"},
        CasoGravacao{"OutraPartidaGuardouMenos", "12", 17, true, "15", "17"},
        CasoGravacao{"OutraPartidaGuardouLixo", "12", 9, true, "lixo", "12"},
        CasoGravacao{"ApagadoDuranteAPartida", "12", 9, true, std::nullopt, "12"},
        CasoGravacao{"VazioReescreve", "", 5, false, std::nullopt, "5"},
        CasoGravacao{"LixoReescreve", "lixo\n", 5, false, std::nullopt, "5"},
        CasoGravacao{"NegativoReescreve", "-3", 5, false, std::nullopt, "5"},
        CasoGravacao{"NumeroETextoMaiorFica", "  7 pontos", 6, false, std::nullopt, "  7 pontos"},
        CasoGravacao{"NumeroETextoMenorSai", "  7 pontos", 8, false, std::nullopt, "8"},
        CasoGravacao{"EnormeFica", "99999999999", 5, false, std::nullopt, "99999999999"},
        CasoGravacao{"MuitoNegativoSai", "-99999999999", 5, false, std::nullopt, "5"},
        CasoGravacao{"MaiorIntFica", "2147483647", 5, false, std::nullopt, "2147483647"}),
    [](const ::testing::TestParamInfo<CasoGravacao> &i) { return std::string(i.param.nome); });

// A run stored as the game stores it at its end (or, in the browser, when the page is hidden):
// its starting record as read then, its longest snake and its frames; the seed names it.
struct Guarda {
    uint64_t semente;
    int comeco, tamanho;
    uint32_t quadros;
    vimba::Modo modo = vimba::Modo::AO_VIVO;
};

// Stores the run g through guarda_partida in the current folder.
void guarda(const Guarda &g) {
    vimba::modo = g.modo;
    vimba::gravando = true;
    vimba::gravada = vimba::Partida{};
    vimba::gravada.semente = g.semente;
    vimba::gravada.recorde = g.comeco;
    vimba::quadro_atual = g.quadros;
    vimba::fim_partida = vimba::FIM_ESC;
    vimba::tamanho_execucao = g.tamanho;
    vimba::maximo_pontos = std::max(g.comeco, g.tamanho);
    vimba::guarda_partida();
    vimba::modo = vimba::Modo::AO_VIVO;
}

// The seed and frames of a kept replay; {0, 0} when there is none or it does not read.
std::pair<uint64_t, uint32_t> replay(const char *nome) {
    std::vector<uint8_t> b;
    vimba::Partida p;
    char erro[256];
    if (!fs::exists(nome) || !vimba::le_arquivo(nome, b) || !vimba::le_partida(b.data(), b.size(), p, erro, sizeof erro))
        return {0, 0};
    return {p.semente, p.quadros};
}

// The record (vimba.hi) and the run kept beside it (recorde.vimba) are one decision, made against
// the file as it is when a run is stored: two windows in one folder, ending in either order,
// leave the greater record with its own run; a run below what another window stored keeps only
// ultima.vimba; a run stored again as it goes on (the page hidden twice) keeps its later copy;
// a kept run being watched writes nothing at all, whatever record its file claims.
TEST_F(PastaRecorde, RecordeESuaPartidaJuntos) {
    struct Caso {
        const char *nome;
        std::optional<std::string> no_inicio;    // vimba.hi before the runs
        std::vector<Guarda> guardas;              // the runs stored, in order
        std::optional<std::string> hi;            // vimba.hi afterwards
        std::pair<uint64_t, uint32_t> melhor;     // recorde.vimba afterwards: seed, frames ({0,0}: none)
        std::pair<uint64_t, uint32_t> ultima;     // ultima.vimba afterwards
    };
    const Caso casos[] = {
        {"A 50 then B 20, both begun at 10", "10", {{1, 10, 50, 90}, {2, 10, 20, 40}}, "50", {1, 90}, {2, 40}},
        {"B 20 then A 50, both begun at 10", "10", {{2, 10, 20, 40}, {1, 10, 50, 90}}, "50", {1, 90}, {1, 90}},
        {"below the stored record", "60", {{3, 60, 30, 70}}, "60", {0, 0}, {3, 70}},
        {"stored again as it goes on", std::nullopt, {{4, 0, 30, 50}, {4, 0, 30, 80}}, "30", {4, 80}, {4, 80}},
        {"grown after the first store", std::nullopt, {{5, 0, 30, 50}, {5, 0, 34, 80}}, "34", {5, 80}, {5, 80}},
        {"watched, claiming the largest record", "7",
         {{6, 2147483647, 2147483647, 60, vimba::Modo::REPRODUZ}}, "7", {0, 0}, {0, 0}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char *f : {ARQUIVO, "recorde.vimba", "ultima.vimba"}) std::remove(f);
        if (c.no_inicio) escreve(*c.no_inicio);
        for (const Guarda &g : c.guardas) guarda(g);
        EXPECT_EQ(conteudo(), c.hi);
        EXPECT_EQ(replay("recorde.vimba"), c.melhor);
        EXPECT_EQ(replay("ultima.vimba"), c.ultima);
    }
    vimba::gravando = false;
}

// The window cannot be reopened after a screen key (here: no graphics driver at all, so full
// screen, the screen before and the plain window are all refused; where a child process can be
// forked to end, and the screen keys act: not on Windows, whose screen change is its own, nor in
// the browser): the game stores what a live run
// keeps and ends. While a kept run is shown the record in memory is the file's own
// (a crafted one's 2147483647 here), and nothing of it reaches the player's folder.
#if GTEST_HAS_DEATH_TEST && !defined(_WIN32) && !defined(ALLEGRO_WEB)
TEST_F(PastaRecorde, TelaQueNaoReabreSoGuardaAoVivo) {
    static constexpr int SAIU = 42;  // the child's status once the game called exit()
    for (const vimba::Modo modo : {vimba::Modo::REPRODUZ, vimba::Modo::AO_VIVO}) {
        const bool ao_vivo = modo == vimba::Modo::AO_VIVO;
        SCOPED_TRACE(ao_vivo ? "a live run" : "a kept run shown");
        escreve("7");
        // The game ends through exit(); the child then leaves at once (the scratch folders' own
        // clean-up at exit would remove the folder this test reads).
        EXPECT_EXIT(
            {
                std::atexit([] { std::_Exit(SAIU); });
                vimba::modo = modo;
                vimba::gravando = false;
                vimba::tamanho_execucao = vimba::maximo_pontos = 2147483647;
                key[KEY_F11] = 1;
                vimba::confere_teclas_tela();
            },
            ::testing::ExitedWithCode(SAIU), "");
        EXPECT_EQ(conteudo(), ao_vivo ? "2147483647" : "7");
        EXPECT_EQ(entradas(), std::set<std::string>{ARQUIVO});
    }
}
#endif

#ifndef _WIN32
// A record file that cannot be read at shutdown is written anew, whatever it held. The player
// owns it but may only write it.
TEST_F(PastaRecorde, IlegivelNoFimEReescrito) {
    escreve("99");
    fs::permissions(ARQUIVO, fs::perms::owner_write);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(ARQUIVO, 65534, 65534), 0);
    }
    fs::permissions(".", fs::perms::all);
    vimba::maximo_pontos = 7;
    {
        ComoOutroUsuario outro;
        ASSERT_TRUE(outro.ok());
        vimba::grava_score();
    }
    EXPECT_EQ(conteudo(), "7");
    EXPECT_EQ(entradas(), std::set<std::string>{ARQUIVO});
}

// A created record file has the permissions of any new file: 0666 less the umask.
TEST_F(PastaRecorde, PermissoesDeArquivoComum) {
    for (mode_t mascara : {mode_t{022}, mode_t{077}, mode_t{0}, mode_t{027}}) {
        SCOPED_TRACE(mascara);
        std::remove(ARQUIVO);
        mode_t anterior = umask(mascara);
        vimba::maximo_pontos = 5;
        vimba::grava_score();
        umask(anterior);
        struct stat st {};
        ASSERT_EQ(stat(ARQUIVO, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mascara);
        EXPECT_TRUE(S_ISREG(st.st_mode));
    }
}

// A record file the player may read but not write stays as it is, like a plain rewrite that
// fails to open; one the player may write keeps its permissions when it is rewritten.
TEST_F(PastaRecorde, SoLeituraFicaEModoSeMantem) {
    escreve("12");
    fs::permissions(ARQUIVO, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(ARQUIVO, 65534, 65534), 0);
    }
    fs::permissions(".", fs::perms::all);
    auto antes = identidade();
    vimba::maximo_pontos = 20;
    {
        ComoOutroUsuario outro;
        ASSERT_TRUE(outro.ok());
        vimba::grava_score();
    }
    EXPECT_EQ(conteudo(), "12");
    EXPECT_EQ(identidade(), antes);

    std::remove(ARQUIVO);
    escreve("3");
    fs::permissions(ARQUIVO, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    vimba::grava_score();
    EXPECT_EQ(conteudo(), "20");
    struct stat st {};
    ASSERT_EQ(stat(ARQUIVO, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
#else
// A read-only record file stays as it is.
TEST_F(PastaRecorde, SoLeituraFica) {
    escreve("12");
    ASSERT_TRUE(SetFileAttributesA(ARQUIVO, FILE_ATTRIBUTE_READONLY));
    auto antes = identidade();
    vimba::maximo_pontos = 20;
    vimba::grava_score();
    EXPECT_EQ(conteudo(), "12");
    EXPECT_EQ(identidade(), antes);
    EXPECT_EQ(entradas(), std::set<std::string>{ARQUIVO});
    SetFileAttributesA(ARQUIVO, FILE_ATTRIBUTE_NORMAL);
}
#endif

// ---- Failures to write ------------------------------------------------------------------------

// Every way the store can fail leaves the old record whole, says nothing and returns.
class RecordeFalha : public PastaRecorde {
protected:
    // Runs grava_score with a record of 130 over a file holding "12\n" and checks the outcome;
    // `antes` and `depois` set up and undo the failure around the call alone.
    template <typename Antes, typename Depois>
    void confere(Antes antes, Depois depois, bool arquivo = true) {
        if (arquivo) escreve("12\n");
        auto nomes = entradas();
        vimba::maximo_pontos = 130;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        antes();
        vimba::grava_score();
        depois();
        std::string saida = ::testing::internal::GetCapturedStdout();
        std::string erros = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(saida, "");
        EXPECT_EQ(erros, "");
        if (arquivo) {
            EXPECT_EQ(conteudo(), "12\n");
        }
        EXPECT_EQ(entradas(), nomes) << "a temporary file was left behind";
    }
};

#ifndef _WIN32
// A folder the player may not write in: no temporary file can be made there.
TEST_F(RecordeFalha, PastaSemEscrita) {
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::optional<ComoOutroUsuario> outro;
    bool trocou = false;
    confere([&] { trocou = outro.emplace().ok(); }, [&] { outro.reset(); });
    EXPECT_TRUE(trocou) << "could not drop to an ordinary user";
}

// The same without any file yet: nothing appears.
TEST_F(RecordeFalha, PastaSemEscritaSemArquivo) {
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::optional<ComoOutroUsuario> outro;
    bool trocou = false;
    confere([&] { trocou = outro.emplace().ok(); }, [&] { outro.reset(); }, false);
    EXPECT_TRUE(trocou) << "could not drop to an ordinary user";
    EXPECT_TRUE(entradas().empty());
}

// A write torn off after its first byte: the file size limit stops it (as a full disk would).
TEST_F(RecordeFalha, EscritaInterrompida) {
    struct rlimit original {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    confere(
        [&] {
            struct rlimit um = original;
            um.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &um);
        },
        [&] { setrlimit(RLIMIT_FSIZE, &original); });
    std::signal(SIGXFSZ, sinal);
}
#else
// A record file another program holds open without sharing (an editor, a backup tool).
TEST_F(RecordeFalha, EmUsoPorOutroPrograma) {
    HANDLE outro = INVALID_HANDLE_VALUE;
    confere([&] { outro = CreateFileA(ARQUIVO, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr); },
            [&] { CloseHandle(outro); });
    EXPECT_NE(outro, INVALID_HANDLE_VALUE);
}
#endif

// The final rename fails: "vimba.hi" is a folder with something in it.
TEST_F(RecordeFalha, RenomearFalha) {
    fs::create_directory(ARQUIVO);
    std::ofstream(std::string(ARQUIVO) + "/dentro") << "x";
    confere([] {}, [] {}, false);
    EXPECT_TRUE(fs::is_directory(ARQUIVO));
    EXPECT_TRUE(fs::exists(std::string(ARQUIVO) + "/dentro"));
}

// ---- Names outside the ANSI code page ---------------------------------------------------------

// The safe rewrite and the opening by name take UTF-8 names, in a folder itself so named: on
// Windows through the wide calls (the ANSI ones turn such names into question marks, or into other
// names: UTF-8 read as Windows-1252), here as bytes. Each file is written, replaced and read back
// under its own name, and the folder holds exactly those names, no temporary file among them.
TEST_F(PastaRecorde, NomesForaDoAnsi) {
    fs::create_directory(fs::u8path("Игра 游戏"));
    fs::current_path(fs::u8path("Игра 游戏"));
    const std::vector<std::string> nomes = {"ultima.vimba", "ação.hi", "Партия.vimba", "回放 一.vimba",
                                            "cobra \U0001F40D.vimba"};
    for (const std::string &nome : nomes) {
        for (const std::string bytes : {"primeira", "a segunda vez"}) {
            ASSERT_TRUE(vimba::substitui_arquivo(nome.c_str(), bytes.data(), bytes.size())) << nome;
            std::FILE *f = vimba::abre_arquivo(nome.c_str(), "rb");
            ASSERT_NE(f, nullptr) << nome;
            char lido[32];
            const size_t n = std::fread(lido, 1, sizeof lido, f);
            std::fclose(f);
            EXPECT_EQ(std::string(lido, n), bytes) << nome;
        }
    }
    std::set<std::string> no_disco;
    for (const auto &e : fs::directory_iterator(".")) no_disco.insert(e.path().filename().u8string());
    EXPECT_EQ(no_disco, std::set<std::string>(nomes.begin(), nomes.end()));
}

#ifdef _WIN32
// A name that is not UTF-8 names no file: nothing opened (EINVAL, as for a bad name), nothing written.
TEST_F(PastaRecorde, NomeQueNaoEUtf8) {
    errno = 0;
    EXPECT_EQ(vimba::abre_arquivo("caf\xe9.vimba", "rb"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(vimba::substitui_arquivo("caf\xe9.vimba", "x", 1));
    EXPECT_TRUE(entradas().empty());
}
#endif

}  // namespace
