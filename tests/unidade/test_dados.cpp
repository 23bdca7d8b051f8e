// Checks of the shipped data file (objects, images, palette, sounds, music) and of the music's patch set.
#include "apoio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// A folder given by the test environment, or "." when run by hand.
std::string pasta(const char *var) {
    const char *v = std::getenv(var);
    return v ? v : ".";
}

#ifndef _WIN32
// The build folder: $VIMBA_BUILD, else the folder above this test program's own.
std::string pasta_build() {
    if (const char *v = std::getenv("VIMBA_BUILD")) return v;
    char caminho[4096];
    ssize_t n = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
    if (n <= 0) return ".";
    std::string s(caminho, static_cast<size_t>(n));
    s = s.substr(0, s.rfind('/'));
    return s.substr(0, s.rfind('/'));
}

const char *const FREEPATS_CFG = "/etc/timidity/freepats.cfg";
#endif

// The name an object carries inside its data file.
std::string nome_de(const DATAFILE &d) { return get_datafile_property(&d, DAT_NAME); }

// Number of objects before the end marker.
int conta(const DATAFILE *d) {
    int n = 0;
    while (d[n].type != DAT_END) n++;
    return n;
}

// Palette entry as 8-bit sRGB components, the way the screen shows a 6-bit entry.
struct Rgb {
    double r, g, b;
};
Rgb rgb_de(const RGB &c) {
    auto esc = [](int v) { return double((v << 2) | (v >> 4)); };
    return {esc(c.r), esc(c.g), esc(c.b)};
}

// WCAG relative luminance of an sRGB colour.
double luminancia(Rgb c) {
    auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// WCAG contrast ratio of two colours (1 to 21).
double contraste(Rgb a, Rgb b) {
    double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the tests need to know of a tune.
struct Resumo {
    double segundos = 0;
    std::set<int> programas;                 // melodic programs (0-based), channels other than 10
    std::set<int> percussao;                 // notes played on channel 10
    int notas = 0;                           // note-ons
    int penduradas = 0;                      // notes still sounding when their track ends
    std::set<int> classes_inicio, classes_fim;  // pitch classes sounding at the first and last tick (no drums)
};

// Reads a variable-length quantity.
unsigned vlq(const unsigned char *&p, const unsigned char *fim) {
    unsigned v = 0;
    while (p < fim) {
        unsigned char b = *p++;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    return v;
}

// Walks every track of a loaded tune: programs, drum notes, unterminated notes, the harmony at
// both ends, and its length in seconds (following the tempo changes).
Resumo resume(const MIDI *m) {
    Resumo r;
    struct Ev {
        unsigned tick;
        int canal, nota;
        bool liga;
    };
    std::vector<Ev> notas;
    std::map<unsigned, unsigned> tempos = {{0, 500000}};
    unsigned fim_total = 0;
    for (int t = 0; t < MIDI_TRACKS; t++) {
        const unsigned char *p = m->track[t].data;
        if (p == nullptr) continue;
        const unsigned char *fim = p + m->track[t].len;
        unsigned tick = 0;
        unsigned char status = 0;
        std::map<std::pair<int, int>, int> soando;
        while (p < fim) {
            tick += vlq(p, fim);
            if (p >= fim) break;
            if (*p & 0x80) status = *p++;
            if (status == 0xFF) {
                int tipo = *p++;
                unsigned n = vlq(p, fim);
                if (tipo == 0x51 && n == 3) tempos[tick] = (p[0] << 16) | (p[1] << 8) | p[2];
                p += n;
                if (tipo == 0x2F) break;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                p += vlq(p, fim);
                continue;
            }
            int tipo = status & 0xF0, canal = status & 0x0F;
            int a = *p++, b = (tipo == 0xC0 || tipo == 0xD0) ? 0 : *p++;
            if (tipo == 0xC0 && canal != 9) r.programas.insert(a);
            if (tipo == 0x90 && b > 0) {
                r.notas++;
                if (canal == 9) r.percussao.insert(a);
                soando[{canal, a}]++;
                notas.push_back({tick, canal, a, true});
            } else if (tipo == 0x80 || (tipo == 0x90 && b == 0)) {
                if (soando[{canal, a}] > 0) soando[{canal, a}]--;
                notas.push_back({tick, canal, a, false});
            }
        }
        for (const auto &s : soando) r.penduradas += s.second;
        fim_total = std::max(fim_total, tick);
    }
    // Length: sum each tempo's span.
    double us = 0;
    for (auto it = tempos.begin(); it != tempos.end(); ++it) {
        auto prox = std::next(it);
        unsigned ate = prox == tempos.end() ? fim_total : std::min(prox->first, fim_total);
        if (ate > it->first) us += double(ate - it->first) * it->second / m->divisions;
    }
    r.segundos = us / 1e6;
    // Harmony at the first tick and just before the end (melodic channels only).
    auto classes_em = [&](unsigned tick) {
        std::map<std::pair<int, int>, int> on;
        for (const Ev &e : notas)
            if (e.canal != 9 && e.tick <= tick) on[{e.canal, e.nota}] += e.liga ? 1 : -1;
        std::set<int> c;
        for (const auto &o : on)
            if (o.second > 0) c.insert(o.first.second % 12);
        return c;
    };
    std::stable_sort(notas.begin(), notas.end(), [](const Ev &a, const Ev &b) { return a.tick < b.tick; });
    r.classes_inicio = classes_em(0);
    r.classes_fim = classes_em(fim_total - 1);
    return r;
}

// The shipped data file, loaded once for the suite.
DATAFILE *d = nullptr;

class Dados : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        apoio::inicia_allegro();
        if (d == nullptr) d = load_datafile((pasta("VIMBA_FONTE") + "/data/vimba.dat").c_str());
    }
    void SetUp() override { ASSERT_NE(d, nullptr) << "data/vimba.dat did not load"; }
    static BITMAP *bmp(int i) { return static_cast<BITMAP *>(d[i].dat); }
    static const RGB *paleta() { return static_cast<const RGB *>(d[vimba::PALETA].dat); }
};

TEST_F(Dados, OnzeObjetosNaOrdemComOsTiposCertos) {
    struct {
        const char *nome;
        int tipo;
    } const esperado[] = {{"SOM_COMER", DAT_SAMPLE},  {"BMP_MURO", DAT_BITMAP}, {"BMP_SEGMENTO", DAT_BITMAP},
                          {"BMP_COMIDA", DAT_BITMAP}, {"BMP_FUNDO", DAT_BITMAP}, {"BMP_PORTAL", DAT_BITMAP},
                          {"SOM_MURO", DAT_SAMPLE},   {"SOM_MORDIDA", DAT_SAMPLE}, {"MUSICA", DAT_MIDI},
                          {"PALETA", DAT_PALETTE},    {"SOM_PORTAL", DAT_SAMPLE}};
    ASSERT_EQ(conta(d), 11);
    for (int i = 0; i < 11; i++) {
        EXPECT_EQ(d[i].type, esperado[i].tipo) << "object " << i;
        EXPECT_EQ(nome_de(d[i]), esperado[i].nome) << "object " << i;
        EXPECT_NE(d[i].dat, nullptr) << "object " << i;
    }
}

// Sizes the rules are laid out for, every image 8-bit, and where colour 0 (transparent) may be.
TEST_F(Dados, ImagensOitoBitsNosTamanhosDaGrade) {
    struct {
        int i, w, h;
        bool opaca;  // no colour-0 pixel at all (else: colour 0 at the corners, opaque in the middle)
    } const casos[] = {{vimba::BMP_MURO, 20, 20, true},
                       {vimba::BMP_SEGMENTO, 20, 20, false},
                       {vimba::BMP_COMIDA, 20, 20, false},
                       {vimba::BMP_PORTAL, 40, 40, false},
                       {vimba::BMP_FUNDO, 320, 240, true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(nome_de(d[c.i]));
        BITMAP *b = bmp(c.i);
        ASSERT_EQ(bitmap_color_depth(b), 8);
        EXPECT_EQ(b->w, c.w);
        EXPECT_EQ(b->h, c.h);
        int zeros = 0;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++) zeros += getpixel(b, x, y) == 0;
        if (c.opaca) {
            EXPECT_EQ(zeros, 0);
        } else {
            EXPECT_EQ(getpixel(b, 0, 0), 0);
            EXPECT_EQ(getpixel(b, b->w - 1, 0), 0);
            EXPECT_EQ(getpixel(b, 0, b->h - 1), 0);
            EXPECT_EQ(getpixel(b, b->w - 1, b->h - 1), 0);
            EXPECT_NE(getpixel(b, b->w / 2, b->h / 2), 0);
            EXPECT_GT(b->w * b->h - zeros, b->w * b->h / 3) << "the sprite is a speck in its box";
        }
    }
    // The wall's size bounds the arena: food and the entrance need room inside it.
    EXPECT_LT(bmp(vimba::BMP_MURO)->w, 320);
    EXPECT_LT(bmp(vimba::BMP_MURO)->h, 160);
}

// Colour 0 is black; the text colours and the star white stand out from black and from the
// background picture, and the four text colours differ from one another.
TEST_F(Dados, CoresFixasSeDestacamDoFundo) {
    const RGB *p = paleta();
    EXPECT_EQ(p[0].r + p[0].g + p[0].b, 0);
    EXPECT_EQ(p[255].r + p[255].g + p[255].b, 3 * 63);

    BITMAP *f = bmp(vimba::BMP_FUNDO);
    double soma[3] = {0, 0, 0};
    int claros = 0;
    for (int y = 0; y < f->h; y++)
        for (int x = 0; x < f->w; x++) {
            Rgb c = rgb_de(p[getpixel(f, x, y)]);
            soma[0] += c.r;
            soma[1] += c.g;
            soma[2] += c.b;
            claros += contraste(c, Rgb{255, 255, 255}) < 3.0;
        }
    const double n = f->w * f->h;
    const Rgb media{soma[0] / n, soma[1] / n, soma[2] / n};
    EXPECT_LT(luminancia(media), 0.05) << "the background should be dark";
    EXPECT_LT(claros, n / 100) << "too much of the background is nearly as bright as a star";

    const Rgb preto{0, 0, 0};
    const int fixas[] = {25, 35, 45, 55, 255};
    for (int i : fixas) {
        SCOPED_TRACE(i);
        EXPECT_GE(contraste(rgb_de(p[i]), preto), 7.0);
        EXPECT_GE(contraste(rgb_de(p[i]), media), 4.5);
    }
    const int textos[] = {25, 35, 45, 55};
    for (int a : textos)
        for (int b : textos) {
            if (a >= b) continue;
            Rgb x = rgb_de(p[a]), y = rgb_de(p[b]);
            double dist = std::sqrt(std::pow(x.r - y.r, 2) + std::pow(x.g - y.g, 2) + std::pow(x.b - y.b, 2));
            EXPECT_GT(dist, 100) << "text colours " << a << " and " << b << " look alike";
        }
}

// The four effects: mono, 16-bit, a usual rate, under a second, audible, and fading in and out.
TEST_F(Dados, SonsCurtosAudiveisESemEstalos) {
    const int sons[] = {vimba::SOM_COMER, vimba::SOM_MURO, vimba::SOM_MORDIDA, vimba::SOM_PORTAL};
    for (int i : sons) {
        SCOPED_TRACE(nome_de(d[i]));
        const SAMPLE *s = static_cast<const SAMPLE *>(d[i].dat);
        ASSERT_EQ(s->bits, 16);
        EXPECT_EQ(s->stereo, 0);
        EXPECT_TRUE(s->freq == 22050 || s->freq == 44100) << s->freq;
        EXPECT_LT(s->len, static_cast<unsigned long>(s->freq));
        EXPECT_GT(s->len, static_cast<unsigned long>(s->freq / 10));
        const unsigned short *v = static_cast<const unsigned short *>(s->data);
        int pico = 0;
        for (unsigned long k = 0; k < s->len; k++) pico = std::max(pico, std::abs(int(v[k]) - 32768));
        EXPECT_GT(pico, 16000);
        EXPECT_LT(std::abs(int(v[0]) - 32768), 200) << "starts with a click";
        EXPECT_LT(std::abs(int(v[s->len - 1]) - 32768), 200) << "ends with a click";
    }
}

// The tune lasts over a minute, leaves no note hanging and ends on the harmony it starts with,
// so the loop joins without a seam.
TEST_F(Dados, MusicaLongaQueFechaOLaco) {
    const Resumo r = resume(static_cast<const MIDI *>(d[vimba::MUSICA].dat));
    EXPECT_GE(r.segundos, 60.0);
    EXPECT_LT(r.segundos, 300.0);
    EXPECT_GT(r.notas, 500);
    EXPECT_EQ(r.penduradas, 0);
    EXPECT_FALSE(r.classes_inicio.empty());
    EXPECT_EQ(r.classes_inicio, r.classes_fim);
    EXPECT_FALSE(r.programas.empty());
    EXPECT_FALSE(r.percussao.empty());
}

// The music's patch set is the Linux build's; on Windows the system's MIDI device plays the music.
#ifndef _WIN32
// Patch lists: program or drum note -> patch file.
struct Patches {
    std::map<int, std::string> tons, bateria;
};

// Reads timidity's configuration (bank 0 and drumset 0, numbered from 0).
Patches le_timidity(const std::string &nome) {
    Patches p;
    std::ifstream f(nome);
    std::string linha;
    std::map<int, std::string> *alvo = &p.tons;
    while (std::getline(f, linha)) {
        std::istringstream l(linha);
        std::string a, b;
        if (!(l >> a)) continue;
        if (a == "bank" && l >> b) alvo = b == "0" ? &p.tons : nullptr;
        else if (a == "drumset" && l >> b) alvo = b == "0" ? &p.bateria : nullptr;
        else if (alvo && std::isdigit(static_cast<unsigned char>(a[0])) && l >> b) (*alvo)[std::stoi(a)] = b;
    }
    return p;
}

// Reads the GUS configuration that pat2dat stores in patches.dat: melodic patches numbered from 1,
// drums by note inside "129 begin_multipatch" ... "end_multipatch".
Patches le_gus(const std::string &texto) {
    Patches p;
    std::istringstream f(texto);
    std::string linha;
    bool bateria = false;
    while (std::getline(f, linha)) {
        std::istringstream l(linha);
        std::string a, b;
        if (!(l >> a) || a[0] == '#') continue;
        if (a == "end_multipatch") bateria = false;
        else if (!(l >> b)) continue;
        else if (b == "begin_multipatch") bateria = true;
        else if (std::isdigit(static_cast<unsigned char>(a[0]))) {
            if (bateria) p.bateria[std::stoi(a)] = b;
            else p.tons[std::stoi(a) - 1] = b;
        }
    }
    return p;
}

// patches.dat, built next to the game, holds the right freepats patch for every program and
// drum note of the tune.
TEST_F(Dados, PatchesTemCadaInstrumentoDaMusica) {
    const Resumo r = resume(static_cast<const MIDI *>(d[vimba::MUSICA].dat));
    DATAFILE *p = load_datafile((pasta_build() + "/patches.dat").c_str());
    ASSERT_NE(p, nullptr) << "patches.dat missing from the build folder";
    std::map<std::string, long> objetos;
    std::string cfg;
    for (int i = 0; p[i].type != DAT_END; i++) {
        objetos[nome_de(p[i])] = p[i].size;
        if (nome_de(p[i]) == "default_cfg") cfg.assign(static_cast<const char *>(p[i].dat), p[i].size);
    }
    ASSERT_FALSE(cfg.empty()) << "no default_cfg object";
    const Patches gus = le_gus(cfg), timidity = le_timidity(FREEPATS_CFG);
    ASSERT_FALSE(timidity.tons.empty());

    auto confere = [&](const std::map<int, std::string> &g, const std::map<int, std::string> &t, int n,
                       const char *o_que) {
        SCOPED_TRACE(std::string(o_que) + " " + std::to_string(n));
        ASSERT_EQ(t.count(n), 1u) << "freepats has no patch for it";
        ASSERT_EQ(g.count(n), 1u) << "the converted configuration lacks it";
        EXPECT_EQ(g.at(n), t.at(n)) << "mapped to the wrong patch";
        ASSERT_EQ(objetos.count(g.at(n)), 1u) << g.at(n) << " not in patches.dat";
        EXPECT_GT(objetos[g.at(n)], 1000);
    };
    for (int prog : r.programas) confere(gus.tons, timidity.tons, prog, "program");
    for (int nota : r.percussao) confere(gus.bateria, timidity.bateria, nota, "drum note");
    unload_datafile(p);
}

// Plays the tune for a moment the way the game does (MIDI driver autodetected), with the ALSA
// default device sent to a file, and returns the peak distance from silence in the capture.
// com_patches puts patches.dat in the scratch home, where the library looks for it.
int toca_e_mede(bool com_patches) {
    // One home per process: ALSA reads its configuration only once.
    static const std::string casa = apoio::pasta_temporaria();
    const std::string captura = casa + "/captura.raw";
    std::ofstream(casa + "/.asoundrc") << "pcm.!default { type file; slave.pcm \"nullout\"; file \"" << captura
                                       << "\"; format \"raw\" }\npcm.nullout { type null }\n";
    std::remove(captura.c_str());
    std::remove((casa + "/patches.dat").c_str());
    if (com_patches) {
        std::ifstream de(pasta_build() + "/patches.dat", std::ios::binary);
        std::ofstream para(casa + "/patches.dat", std::ios::binary);
        para << de.rdbuf();
    }
    setenv("HOME", casa.c_str(), 1);
    unsetenv("ALLEGRO");
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0 || digi_card == DIGI_NONE || digi_card == 0) {
        ADD_FAILURE() << "no digital sound driver: " << allegro_error;
        return -1;
    }
    if (com_patches) {
        EXPECT_EQ(midi_card, MIDI_DIGMID);
    }
    set_volume(128, 200);
    play_midi(static_cast<MIDI *>(d[vimba::MUSICA].dat), TRUE);
    rest(1500);  // a moment of the tune: its opening chord starts at once
    stop_midi();
    remove_sound();
    std::ifstream f(captura, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 44100u * 4) << "the capture is shorter than a second";
    int pico = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int v = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        pico = std::max(pico, std::abs(v - 32768));
    }
    return pico;
}

TEST_F(Dados, MusicaSoaComOsPatches) { EXPECT_GT(toca_e_mede(true), 2000); }

// Without a patch set the synthesizer stays silent: the sound above comes from patches.dat.
TEST_F(Dados, SemPatchesAMusicaCala) { EXPECT_EQ(toca_e_mede(false), 0); }
#endif

}  // namespace
