// The replay: the game's generator against the reference's published outputs, the .vimba file's
// reader on damaged files, and a run kept live and fed back frame for frame without a window.
#include "apoio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstring>
#include <string>
#include <vector>

using vimba::Partida;

namespace {

// PCG32 seeded with 42 on stream 54 (pcg32_srandom_r(&rng, 42, 54)): the first six 32-bit
// outputs printed by the reference's demo program (pcg32-demo, "Round 1"). The game keeps their
// top 31 bits.
TEST(Sorteio, SaidasDaReferencia) {
    const uint32_t esperadas[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    vimba::semeia(42);
    for (uint32_t e : esperadas) EXPECT_EQ(vimba::sorteia(), static_cast<int>(e >> 1));
    // Seeding again gives the same sequence; another seed another one.
    vimba::semeia(42);
    EXPECT_EQ(vimba::sorteia(), static_cast<int>(esperadas[0] >> 1));
    vimba::semeia(43);
    EXPECT_NE(vimba::sorteia(), static_cast<int>(esperadas[0] >> 1));
}

// A well-formed file of a short run: ticks at frames 16 and 31, arrows at 3 and 40, a pause
// toggled at jogar's call of frame 50 and back at atualiza's call of frame 60, 300 frames.
Partida partida_exemplo() {
    Partida p;
    p.semente = 0x0123456789abcdefULL;
    p.recorde = 57;
    p.dados = 0xfeedfacecafebeefULL;
    p.versao = "1.0.0";
    p.quadros = 300;
    p.fim = vimba::FIM_ESC;
    p.digesto_final = 0x1122334455667788ULL;
    p.inicio = 1797595115;
    vimba::acrescenta_varint(p.segundos, 16);
    vimba::acrescenta_varint(p.segundos, 15);
    for (auto [q, tipo] : {std::pair{3, 2}, {37, 1}, {10, vimba::EVENTO_PAUSA}, {10, vimba::EVENTO_PAUSA + 1}})
        vimba::acrescenta_varint(p.eventos, (static_cast<uint64_t>(q) << 3) | tipo);
    p.marcos = {0xaaaaaaaa, 0xbbbbbbbb};
    return p;
}

// What le_partida says of these bytes: "" when it takes them, else its reason.
std::string leitura(const std::vector<uint8_t> &b, Partida *p = nullptr) {
    Partida lida;
    char erro[256] = "";
    bool ok = vimba::le_partida(b.data(), b.size(), p ? *p : lida, erro, sizeof erro);
    EXPECT_EQ(ok, erro[0] == '\0') << erro;
    return ok ? "" : erro;
}

// Offsets of the header's fields in partida_exemplo's file (the README's table).
constexpr size_t POS_VERSAO = 8, POS_GERADOR = 10, POS_QUADROS = 42, POS_FIM = 46, POS_TIPO = 55, POS_SEGUNDOS = 68;
constexpr size_t BYTES_TIPO_DIA_INICIO = 13;  // the fields version 2 added after the final digest

TEST(Partida, IdaEVolta) {
    const Partida p = partida_exemplo();
    const std::vector<uint8_t> b = vimba::escreve_partida(p);
    ASSERT_EQ(std::string(b.begin(), b.begin() + 8), std::string("SVIMBAR\x1a"));
    EXPECT_EQ(b[POS_VERSAO], 2);
    EXPECT_EQ(b[POS_GERADOR], 5);
    EXPECT_EQ(b[POS_QUADROS], 300 % 256);
    EXPECT_EQ(b[POS_FIM], vimba::FIM_ESC);
    EXPECT_EQ(b[POS_SEGUNDOS], 2);
    Partida q;
    ASSERT_EQ(leitura(b, &q), "");
    EXPECT_EQ(q.semente, p.semente);
    EXPECT_EQ(q.recorde, p.recorde);
    EXPECT_EQ(q.dados, p.dados);
    EXPECT_EQ(q.versao, p.versao);
    EXPECT_EQ(q.quadros, p.quadros);
    EXPECT_EQ(q.fim, p.fim);
    EXPECT_EQ(q.digesto_final, p.digesto_final);
    EXPECT_EQ(q.segundos, p.segundos);
    EXPECT_EQ(q.eventos, p.eventos);
    EXPECT_EQ(q.marcos, p.marcos);
    EXPECT_EQ(q.tipo, vimba::PARTIDA_LIVRE);
    EXPECT_EQ(q.inicio, p.inicio);

    // A daily run keeps its kind and day; a version-1 file (no such fields) reads as a free run.
    Partida d = partida_exemplo();
    d.tipo = vimba::PARTIDA_DIARIA;
    d.dia = 20805;
    d.semente = vimba::semente_do_dia(d.dia);
    d.inicio = int64_t{20805} * 86400 + 86399;
    ASSERT_EQ(leitura(vimba::escreve_partida(d), &q), "");
    EXPECT_EQ(q.tipo, vimba::PARTIDA_DIARIA);
    EXPECT_EQ(q.dia, 20805);
    EXPECT_EQ(q.inicio, d.inicio);
    std::vector<uint8_t> v1 = b;
    v1[POS_VERSAO] = 1;
    v1.erase(v1.begin() + POS_TIPO, v1.begin() + POS_TIPO + BYTES_TIPO_DIA_INICIO);
    ASSERT_EQ(leitura(v1, &q), "");
    EXPECT_EQ(q.tipo, vimba::PARTIDA_LIVRE);
    EXPECT_EQ(q.inicio, 0);
    EXPECT_EQ(q.eventos, p.eventos);
    EXPECT_EQ(vimba::escreve_partida(q), v1) << "a version-1 file is written back as the same bytes";
}

// Every damaged form is refused with a reason: each truncation, a zeroed file, another format
// version or generator, streams and counts that do not fit, events past the end, unknown kinds.
TEST(Partida, ArquivosRuinsRecusados) {
    const std::vector<uint8_t> bom = vimba::escreve_partida(partida_exemplo());
    for (size_t n = 0; n < bom.size(); n++)
        EXPECT_NE(leitura(std::vector<uint8_t>(bom.begin(), bom.begin() + n)), "") << "cut at " << n;
    EXPECT_NE(leitura(std::vector<uint8_t>(bom.size(), 0)), "");
    std::vector<uint8_t> mais = bom;
    mais.push_back(0);
    EXPECT_NE(leitura(mais), "");

    struct Caso {
        const char *nome;
        void (*estraga)(Partida &);
        const char *motivo;  // a piece of the reason given
    };
    const Caso casos[] = {
        {"frames beyond the cap", [](Partida &p) { p.quadros = vimba::MAXIMO_QUADROS + 1; }, "quadros demais"},
        {"a tick past the last frame", [](Partida &p) { vimba::acrescenta_varint(p.segundos, 400); }, "passa do ultimo quadro"},
        {"an event past the last frame", [](Partida &p) { vimba::acrescenta_varint(p.eventos, 400 << 3); }, "passa do ultimo quadro"},
        {"an unknown kind", [](Partida &p) { vimba::acrescenta_varint(p.eventos, 6); }, "tipo desconhecido"},
        {"a varint cut", [](Partida &p) { p.eventos.push_back(0x80); }, "cortada"},
        {"a varint past 64 bits", [](Partida &p) { p.eventos.assign(11, 0xff); }, "cortada"},
        {"checkpoints not one per 128 frames", [](Partida &p) { p.marcos.push_back(1); }, "marcos"},
        {"an unknown end", [](Partida &p) { p.fim = 9; }, "fim de partida"},
        {"a negative record", [](Partida &p) { p.recorde = -1; }, "negativo"},
        {"an unknown kind of run", [](Partida &p) { p.tipo = 2; }, "tipo de partida"},
        {"a free run with a day", [](Partida &p) { p.dia = 3; }, "livre com dia"},
        {"a daily run with another day's seed",
         [](Partida &p) {
             p.tipo = vimba::PARTIDA_DIARIA;
             p.dia = 20805;
             p.inicio = int64_t{20805} * 86400;
             p.semente = vimba::semente_do_dia(20804);
         },
         "semente"},
        {"a daily run begun on another day",
         [](Partida &p) {
             p.tipo = vimba::PARTIDA_DIARIA;
             p.dia = 20805;
             p.inicio = int64_t{20806} * 86400;
             p.semente = vimba::semente_do_dia(20805);
         },
         "inicio"},
    };
    for (const Caso &c : casos) {
        Partida p = partida_exemplo();
        c.estraga(p);
        const std::string motivo = leitura(vimba::escreve_partida(p));
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.nome << ": " << motivo;
    }

    // Fields the writer never makes other: patched into the bytes.
    std::vector<uint8_t> b = bom;
    b[POS_VERSAO] = 3;
    EXPECT_NE(leitura(b).find("versao de formato 3"), std::string::npos);
    b = bom;
    b[POS_GERADOR + 1] = 'x';
    EXPECT_NE(leitura(b).find("gerador"), std::string::npos);
    // A stream length far beyond the bytes there: refused without allocating it.
    b = bom;
    b[POS_SEGUNDOS + 3] = 0x7f;
    EXPECT_NE(leitura(b).find("cortada"), std::string::npos);
    // A count of checkpoints far beyond the bytes there.
    b = bom;
    b[b.size() - 4 * 2 - 1] = 0x7f;
    EXPECT_NE(leitura(b).find("marcos"), std::string::npos);
}

// A crafted file: text fields that are not printable ASCII (which --confere used to print raw, so
// that a file could retitle and clear the terminal) and gaps whose sum wraps past 2^64 back under
// the last frame (which was taken, its seconds then never counted). Each refused, the text's bytes
// shown escaped in the reason.
TEST(Partida, ArquivosMaliciososRecusados) {
    // The bytes with the generator's name replaced by g.
    auto com_gerador = [](const std::string &g) {
        std::vector<uint8_t> b = vimba::escreve_partida(partida_exemplo());
        b.erase(b.begin() + POS_GERADOR, b.begin() + POS_GERADOR + 1 + b[POS_GERADOR]);
        b.insert(b.begin() + POS_GERADOR, static_cast<uint8_t>(g.size()));
        b.insert(b.begin() + POS_GERADOR + 1, g.begin(), g.end());
        return b;
    };
    struct Caso {
        const char *nome;
        std::vector<uint8_t> bytes;
        std::string motivo;  // a piece of the reason given
    };
    auto com = [](void (*estraga)(Partida &)) {
        Partida p = partida_exemplo();
        estraga(p);
        return vimba::escreve_partida(p);
    };
    const Caso casos[] = {
        {"ESC sequences in the version", com([](Partida &p) { p.versao = "\x1b]0;titulo\x07\x1b[2J"; }),
         "versao do jogo \"\\x1b]0;titulo\\x07\\x1b[2J\" nao e' texto ASCII imprimivel"},
        {"a line's end in the version", com([](Partida &p) { p.versao = "1.0\r\n0"; }), "\"1.0\\x0d\\x0a0\""},
        {"a NUL in the version", com([](Partida &p) { p.versao = std::string("1.0\0", 4); }), "\"1.0\\x00\""},
        {"DEL in the version", com([](Partida &p) { p.versao = "1.0.0\x7f"; }), "\"1.0.0\\x7f\""},
        {"a byte outside ASCII in the version", com([](Partida &p) { p.versao = "1.0.0\xff"; }), "\"1.0.0\\xff\""},
        {"a C1 control in UTF-8 in the version", com([](Partida &p) { p.versao = "1\xc2\x9b"; }), "\"1\\xc2\\x9b\""},
        {"well-formed UTF-8 in the version", com([](Partida &p) { p.versao = "1.0-\xc3\xa7"; }), "\"1.0-\\xc3\\xa7\""},
        {"ESC sequences in the generator", com_gerador("\x1b[2Jpcg32"), "gerador \"\\x1b[2Jpcg32\" nao e' texto ASCII"},
        {"a NUL after the generator's name", com_gerador(std::string("pcg32\0", 6)), "gerador \"pcg32\\x00\""},
        {"a byte outside ASCII in the generator", com_gerador("pcg\xe9"), "gerador \"pcg\\xe9\""},
        {"a long generator of controls, cut in the reason", com_gerador(std::string(255, '\x1b')), "\\x1b...\""},
        {"the seconds' gaps wrapping past 2^64 (5, then 2^64 - 3: the sum back at 2)", com([](Partida &p) {
             p.segundos.clear();
             vimba::acrescenta_varint(p.segundos, 5);
             vimba::acrescenta_varint(p.segundos, ~uint64_t{0} - 2);
         }),
         "a lista de segundos passa do ultimo quadro"},
        {"the events' gaps at their largest", com([](Partida &p) {
             vimba::acrescenta_varint(p.eventos, ~uint64_t{0} & ~uint64_t{7});
         }),
         "a lista de eventos passa do ultimo quadro"},
    };
    for (const Caso &c : casos) {
        const std::string motivo = leitura(c.bytes);
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.nome << ": " << motivo;
        EXPECT_EQ(vimba::escapa(motivo), motivo) << c.nome << ": the reason itself is printable";
    }

    // At the edges: a printable version of every printable byte, and ticks adding up to the last
    // frame exactly, are taken.
    Partida p = partida_exemplo();
    for (int c = 0x20; c <= 0x7e; c++) p.versao += static_cast<char>(c);
    p.segundos.clear();
    vimba::acrescenta_varint(p.segundos, 100);
    vimba::acrescenta_varint(p.segundos, p.quadros - 100);
    Partida lida;
    ASSERT_EQ(leitura(vimba::escreve_partida(p), &lida), "");
    EXPECT_EQ(lida.versao, p.versao);
}

// Text made safe to print: controls and bytes outside well-formed UTF-8 escaped one by one,
// characters kept (or, for ASCII alone, escaped); escaping twice changes nothing.
TEST(Partida, Escapa) {
    const std::pair<std::string, std::string> casos[] = {
        {"ultima.vimba", "ultima.vimba"},
        {"C:\\jogos\\a b.vimba", "C:\\jogos\\a b.vimba"},               // backslashes kept
        {"a\x1b[2Jb", "a\\x1b[2Jb"},                                      // C0
        {std::string("a\0b", 3), "a\\x00b"},                              // a NUL inside
        {"\t\n\r\x7f", "\\x09\\x0a\\x0d\\x7f"},                           // and DEL
        {"partida_\xc3\xa7\xc3\xa3o", "partida_\xc3\xa7\xc3\xa3o"},            // UTF-8 kept (ção)
        {"\xf0\x9f\x90\x8d", "\xf0\x9f\x90\x8d"},                            // four bytes kept
        {"\xc2\xa0", "\xc2\xa0"},                                          // the first after C1 kept
        {"\xc2\x9b" "31m", "\\xc2\\x9b" "31m"},                             // C1 CSI in UTF-8
        {"\x9b" "31m", "\\x9b" "31m"},                                       // C1 CSI as one byte
        {"\xc0\xaf", "\\xc0\\xaf"},                                         // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                                // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},                       // past U+10FFFF
        {"ab\xe2\x82", "ab\\xe2\\x82"},                                      // cut at the end
        {"\xe2\x82" "a", "\\xe2\\x82" "a"},                                   // cut before a letter
    };
    for (const auto &[dado, esperado] : casos) {
        EXPECT_EQ(vimba::escapa(dado), esperado);
        EXPECT_EQ(vimba::escapa(vimba::escapa(dado)), esperado);
    }
    // ASCII alone, for the reader's reasons: characters escaped too.
    EXPECT_EQ(vimba::escapa("a\xc3\xa7\x1b~", true), "a\\xc3\\xa7\\x1b~");
}

// Random bytes after a good header, and random bytes alone: refused or taken, never a crash.
TEST(Partida, BytesAoAcaso) {
    const std::vector<uint8_t> bom = vimba::escreve_partida(partida_exemplo());
    vimba::semeia(2026);
    for (int k = 0; k < 2000; k++) {
        std::vector<uint8_t> b = bom;
        const int trocas = 1 + vimba::sorteia() % 8;
        for (int t = 0; t < trocas; t++) b[vimba::sorteia() % b.size()] = static_cast<uint8_t>(vimba::sorteia());
        leitura(b);
        std::vector<uint8_t> lixo(vimba::sorteia() % 200);
        for (uint8_t &c : lixo) c = static_cast<uint8_t>(vimba::sorteia());
        leitura(lixo);
    }
}

// The headless frames of a run: the new game, then n frames with the given arrows typed before
// frame k (pairs k, scancode) and P held at frames in `pausas`, a second's tick every 16 frames
// and 300 ms between frames (live); every frame's state digest, up to the frame where a replay
// ends.
struct Jogada {
    std::vector<std::pair<int, int>> setas;
    std::vector<int> pausas;
};

std::vector<uint64_t> joga(int n, const Jogada &j) {
    std::vector<uint64_t> digestos;
    vimba::desenhando = false;
    vimba::solta_vimba();
    vimba::inicializa_jogo();
    for (int q = 1; q <= n; q++) {
        if (vimba::modo == vimba::Modo::AO_VIVO) {
            for (auto [k, s] : j.setas)
                if (k == q) simulate_keypress(s << 8);
            if (q % 16 == 0) vimba::segundos_pendentes.fetch_add(1);
            key[KEY_P] = 0;
            for (int k : j.pausas) key[KEY_P] |= k == q;
            vimba::milesimos += 300;
        }
        const bool segue = vimba::jogar();
        digestos.push_back(vimba::digesto_estado());
        if (!segue) break;
    }
    key[KEY_P] = 0;
    vimba::desenhando = true;
    return digestos;
}

// A run kept live and fed back from its own file's bytes gives the same state at every frame;
// with one event removed the feed leaves the run at that frame, or a checkpoint differs.
TEST(Reproducao, AoVivoEDeVoltaQuadroAQuadro) {
    apoio::dados_reais();
    vimba::modo = vimba::Modo::AO_VIVO;
    vimba::semeia_partida(777);
    vimba::maximo_pontos = 3;
    clear_keybuf();
    const Jogada j{{{5, KEY_DOWN}, {9, KEY_LEFT}, {9, KEY_UP}, {30, KEY_RIGHT}, {60, KEY_DOWN}, {61, KEY_LEFT}},
                   {20, 30}};
    const int n = 400;
    const std::vector<uint64_t> vivo = joga(n, j);
    vimba::gravada.quadros = vimba::quadro_atual;
    vimba::gravada.digesto_final = vimba::digesto_estado();
    const Partida gravada = vimba::gravada;
    EXPECT_EQ(gravada.semente, 777u);
    EXPECT_EQ(gravada.recorde, 3);
    EXPECT_EQ(gravada.marcos.size(), static_cast<size_t>(n / 128));
    // Kept: the arrows that turned the snake (of the six, Up at frame 9 would reverse the step
    // just taken down, Right at 30 the step left), and the two toggles of the pause, at jogar's call.
    int setas = 0, pausas = 0;
    size_t pos = 0;
    for (uint64_t v; vimba::le_varint(gravada.eventos.data(), gravada.eventos.size(), pos, v);)
        ((v & 7) == vimba::EVENTO_PAUSA ? pausas : setas)++;
    EXPECT_EQ(setas, 4);
    EXPECT_EQ(pausas, 2);
    const std::vector<uint8_t> bytes = vimba::escreve_partida(gravada);
    Partida lida;
    ASSERT_EQ(leitura(bytes, &lida), "");

    vimba::comeca_reproducao(lida);
    const std::vector<uint64_t> de_volta = joga(n, {});
    EXPECT_EQ(de_volta, vivo);
    EXPECT_EQ(vimba::divergencia, 0u);
    EXPECT_EQ(vimba::digesto_estado(), lida.digesto_final);

    // The first arrow removed (typed before frame 5, taken at frame 6 once the tail has left the
    // entrance): the steering differs from then on, which the first checkpoint (frame 128)
    // tells, unless an arrow the run can then not take (its steering closed) tells it first.
    Partida sem = lida;
    pos = 0;
    uint64_t v;
    ASSERT_TRUE(vimba::le_varint(sem.eventos.data(), sem.eventos.size(), pos, v));
    ASSERT_EQ(v, (6u << 3) | vimba::BAIXO);
    sem.eventos.erase(sem.eventos.begin(), sem.eventos.begin() + static_cast<long>(pos));
    uint64_t seguinte;
    size_t pos2 = 0;
    ASSERT_TRUE(vimba::le_varint(sem.eventos.data(), sem.eventos.size(), pos2, seguinte));
    sem.eventos.erase(sem.eventos.begin(), sem.eventos.begin() + static_cast<long>(pos2));
    std::vector<uint8_t> junto;
    vimba::acrescenta_varint(junto, seguinte + ((v >> 3) << 3));
    sem.eventos.insert(sem.eventos.begin(), junto.begin(), junto.end());
    vimba::comeca_reproducao(sem);
    joga(n, {});
    EXPECT_GE(vimba::divergencia, 6u);
    EXPECT_LE(vimba::divergencia, 128u);
    EXPECT_TRUE(vimba::motivo_divergencia == vimba::DIVERGE_MARCO || vimba::motivo_divergencia == vimba::DIVERGE_EVENTO);
    vimba::modo = vimba::Modo::AO_VIVO;
    vimba::solta_vimba();
}

}  // namespace

namespace {

// A golden run's bytes and the figures of its check's report (tests/replays/NAME.txt).
struct Dourada {
    std::vector<uint8_t> bytes;
    unsigned quadros = 0;
    int tamanho = 0, comidas = 0, muro = 0, mordidas = 0, portais = 0, pausas = 0, minutos = 0, segundos = 0;
};

Dourada dourada(const std::string &nome) {
    const std::string base = std::string(std::getenv("VIMBA_FONTE")) + "/tests/replays/" + nome;
    Dourada d;
    EXPECT_TRUE(vimba::le_arquivo((base + ".vimba").c_str(), d.bytes)) << base;
    std::FILE *f = std::fopen((base + ".txt").c_str(), "r");
    EXPECT_NE(f, nullptr) << base;
    if (f == nullptr) return d;
    char linha[256];
    int lidos = 0;
    while (std::fgets(linha, sizeof linha, f) != nullptr) {
        lidos += std::sscanf(linha, "Quadros: %u", &d.quadros);
        lidos += std::sscanf(linha, "Tamanho maximo: %d; comida: %d; tempo: %d:%d", &d.tamanho, &d.comidas, &d.minutos,
                             &d.segundos);
        lidos += std::sscanf(linha, "Mortes: %d no muro, %d mordidas; portais: %d; pausas: %d", &d.muro, &d.mordidas,
                             &d.portais, &d.pausas);
    }
    std::fclose(f);
    EXPECT_EQ(lidos, 9) << base << ".txt";
    return d;
}

// The check as a call: every golden run checked again and again in one process, interleaved,
// gives its report each time and keeps nothing from one check to the next (no snake, no feed: the
// .asan run's LeakSanitizer sees any node left, and the heap in use here stays as it was).
TEST(Conferencia, DouradasVezesSemDeixarNada) {
    ASSERT_NE(apoio::dados_reais(), nullptr);
    const uint64_t dados = vimba::digesto_arquivo((std::string(std::getenv("VIMBA_FONTE")) + "/data/vimba.dat").c_str());
    std::vector<Dourada> douradas;
    for (const char *nome : {"esc", "fechar", "sinal", "tres"}) douradas.push_back(dourada(nome));
    [[maybe_unused]] size_t depois_da_primeira = 0;  // the heap in use after the warm-up rounds
    for (int volta = 0; volta < 20; volta++) {
        for (const Dourada &d : douradas) {
            const vimba::Conferencia r = vimba::confere_partida(d.bytes.data(), d.bytes.size(), dados);
            ASSERT_EQ(r.veredito, vimba::Veredito::IGUAL) << r.motivo << " frame " << r.divergencia;
            EXPECT_EQ(r.quadros, d.quadros);
            EXPECT_EQ(r.tamanho, d.tamanho);
            EXPECT_EQ(r.alcance.comidas, d.comidas);
            EXPECT_EQ(r.alcance.segundos, 60 * d.minutos + d.segundos);
            EXPECT_EQ(r.alcance.muro, d.muro);
            EXPECT_EQ(r.alcance.mordidas, d.mordidas);
            EXPECT_EQ(r.alcance.portais, d.portais);
            EXPECT_EQ(r.alcance.pausas, d.pausas);
            EXPECT_EQ(vimba::inicio, nullptr) << "the check left its snake";
            EXPECT_TRUE(vimba::gravada.eventos.empty() && vimba::gravada.marcos.empty());
            EXPECT_EQ(vimba::modo, vimba::Modo::AO_VIVO);
        }
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
        // The first rounds may warm up what the process keeps once (buffers, statics); from then on
        // a check that kept anything would show in every round.
        const size_t em_uso = mallinfo2().uordblks;
        if (volta == 2) depois_da_primeira = em_uso;
        if (volta > 2) {
            EXPECT_EQ(em_uso, depois_da_primeira) << "round " << volta;
        }
#endif
    }
    // A damaged copy and one of another data file are told apart, and leave nothing either.
    std::vector<uint8_t> cortada(douradas[0].bytes.begin(), douradas[0].bytes.end() - 3);
    EXPECT_EQ(vimba::confere_partida(cortada.data(), cortada.size(), dados).veredito, vimba::Veredito::ILEGIVEL);
    EXPECT_EQ(vimba::confere_partida(douradas[0].bytes.data(), douradas[0].bytes.size(), dados + 1).veredito,
              vimba::Veredito::OUTROS_DADOS);
    EXPECT_EQ(vimba::inicio, nullptr);
}

}  // namespace

namespace {

// A game left paused for more than a day and then ended: the run the recorder keeps (more frames
// than the reader once took, 17,280,000) reads back and checks to its end. Played headless as
// the game plays it (the one loop, records from the devices): P at frame 6, once the snake is in,
// then nothing until Esc.
TEST(Conferencia, PausaDeMaisDeUmDiaLidaEConferida) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "seventeen million frames: the plain build's run is enough";
#endif
    constexpr uint32_t QUADROS = 17280000 + 1000;
    ASSERT_NE(apoio::dados_reais(), nullptr);
    vimba::modo = vimba::Modo::AO_VIVO;
    vimba::desenhando = false;
    vimba::semeia_partida(99);
    vimba::maximo_pontos = 0;
    vimba::zera_regras();  // as a new process starts, whatever the tests before left
    vimba::comando = vimba::Comando{};
    clear_keybuf();
    vimba::solta_vimba();
    vimba::inicializa_jogo();
    vimba::gravando = true;
    vimba::milesimos = 1000;
    // Esc held once the last frame has been played: the next record ends the run.
    bool segue = true;
    for (uint32_t q = 1; segue && q <= QUADROS + 1; q++) {
        key[KEY_P] = q == 6;
        key[KEY_ESC] = q == QUADROS + 1;
        segue = vimba::jogar();
    }
    key[KEY_P] = key[KEY_ESC] = 0;
    vimba::desenhando = true;
    ASSERT_FALSE(segue);
    EXPECT_EQ(vimba::pausado, vimba::SIM);
    const uint64_t dados = vimba::digesto_arquivo((std::string(std::getenv("VIMBA_FONTE")) + "/data/vimba.dat").c_str());
    vimba::gravada.dados = dados;  // the working folder here has no vimba.dat for the header to take
    vimba::gravada.quadros = vimba::quadro_atual;
    vimba::gravada.fim = vimba::fim_partida;
    vimba::gravada.digesto_final = vimba::digesto_estado();
    const std::vector<uint8_t> bytes = vimba::escreve_partida(vimba::gravada);
    vimba::gravada = Partida{};
    vimba::solta_vimba();
    const vimba::Conferencia r = vimba::confere_partida(bytes.data(), bytes.size(), dados);
    EXPECT_EQ(r.veredito, vimba::Veredito::IGUAL) << r.motivo << " frame " << r.divergencia;
    EXPECT_EQ(r.quadros, QUADROS);
    EXPECT_EQ(r.cabecalho.fim, vimba::FIM_ESC);
    EXPECT_EQ(r.alcance.pausas, 1);
}

}  // namespace
