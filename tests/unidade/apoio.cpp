// Test support: the library started under the virtual display, stand-in data files, snakes.
#include "apoio.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Under AddressSanitizer: leaks reported, with full stacks, except the library's own (sound
// start-up, the patch loader, ALSA), which are not the game's to mend.
extern "C" const char *__asan_default_options() { return "detect_leaks=1:fast_unwind_on_malloc=0"; }
extern "C" const char *__lsan_default_suppressions() {
    // One rule a line: a leak is dropped when a function or library in its allocation stack
    // matches, so the stacks have to reach back as far as install_sound or play_midi.
    return "leak:install_sound\nleak:play_midi\nleak:libasound.so.2\n";
}

namespace apoio {

// Picks the branch inside inicia_allegro, so it has to be set before the first call of that
// function; while it is true, abre_janela ends the program.
bool sem_tela = false;

namespace {

// Sets an environment variable; an existing one is kept unless `troca`.
void define(const char *nome, const char *valor, bool troca) {
#ifdef _WIN32
    // _putenv_s overwrites, so the getenv test does here what setenv's third argument does below.
    if (troca || std::getenv(nome) == nullptr) _putenv_s(nome, valor);
#else
    setenv(nome, valor, troca ? 1 : 0);
#endif
}

// The folders of the build, for tests run without ctest's environment.
const bool pastas = [] {
    define("VIMBA_FONTE", VIMBA_FONTE_PADRAO, false);
    define("VIMBA_BUILD", VIMBA_BUILD_PADRAO, false);
    define("VIMBA_BIN", VIMBA_BIN_PADRAO, false);
    return true;
}();

bool iniciada = false;
bool janela = false;
// The extra slot holds the DAT_END mark. Static storage starts zeroed, so a null `dat` means an
// empty slot from the first call of libera_falsos on.
DATAFILE falso[vimba::NUM_OBJETOS + 1];

// Starts the library before any test of the program runs.
class Ambiente : public ::testing::Environment {
public:
    void SetUp() override { inicia_allegro(); }
};
// Registered during static initialisation, before main can start the tests; googletest owns the
// object and deletes it.
const auto *registro = ::testing::AddGlobalTestEnvironment(new Ambiente);

BITMAP *imagem_cheia(int w, int h, int cor) {
    BITMAP *b = create_bitmap_ex(8, w, h);
    clear_to_color(b, cor);
    return b;
}

SAMPLE *amostra(int tamanho) {
    SAMPLE *s = create_sample(16, FALSE, 22050, tamanho);
    unsigned short *d = static_cast<unsigned short *>(s->data);
    // Samples are unsigned, so the middle value 0x8000 is silence, not 0.
    for (int i = 0; i < tamanho; i++) d[i] = 0x8000;
    return s;
}

void libera_falsos() {
    for (int i = 0; i < vimba::NUM_OBJETOS; i++) {
        if (falso[i].dat == nullptr) continue;
        switch (falso[i].type) {
            case DAT_BITMAP: destroy_bitmap(static_cast<BITMAP *>(falso[i].dat)); break;
            case DAT_SAMPLE: destroy_sample(static_cast<SAMPLE *>(falso[i].dat)); break;
            case DAT_MIDI: destroy_midi(static_cast<MIDI *>(falso[i].dat)); break;
            // The palette ends up here, since it comes from calloc.
            default: std::free(falso[i].dat); break;
        }
        falso[i].dat = nullptr;
    }
}

}  // namespace

void inicia_allegro() {
    if (iniciada) return;
    if (sem_tela) {
        // No display, keyboard or timer: nothing of the X server this program could lose.
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
            std::fprintf(stderr, "install_allegro(SYSTEM_NONE) failed: %s\n", allegro_error);
            std::exit(1);
        }
    } else {
        if (allegro_init() != 0) {
            std::fprintf(stderr, "allegro_init failed: the tests need an X display (run under xvfb-run)\n");
            std::exit(1);
        }
        install_keyboard();
        install_timer();
    }
    // Comes before any window or data file is opened, as both follow the colour depth in force.
    set_color_depth(8);
    iniciada = true;
}

void abre_janela() {
    if (janela) return;
    if (sem_tela) {
        std::fprintf(stderr, "abre_janela: this program is built to run without a display (sem_tela.cpp)\n");
        std::exit(1);
    }
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, vimba::LARGURA_TELA, vimba::ALTURA_TELA, 0, 0) != 0) {
        std::fprintf(stderr, "set_gfx_mode failed: %s\n", allegro_error);
        std::exit(1);
    }
    janela = true;
}

// ALSA reads $HOME/.asoundrc when the device is opened, so the file is written and HOME changed
// before install_sound. The default device then writes raw samples to `captura` and passes them on
// to a null output, so no sound card is needed. The temporary stream closes the file at the end of
// its statement.
bool instala_som(const std::string &captura) {
    std::string casa = pasta_temporaria();
    std::ofstream(casa + "/.asoundrc") << "pcm.!default { type file; slave.pcm \"nullout\"; file \"" << captura
                                       << "\"; format \"raw\" }\npcm.nullout { type null }\n";
    define("HOME", casa.c_str(), true);
    // Autodetection can succeed without finding a digital driver, so digi_card is looked at as
    // well.
    return install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0 && digi_card != 0 && digi_card != DIGI_NONE;
}

// Goes by voice, so a sample playing in two voices is listed twice.
std::vector<SAMPLE *> sons_tocando() {
    std::vector<SAMPLE *> tocando;
    for (int v = 0; v < 256; v++) {
        const SAMPLE *s = voice_check(v);
        if (s != nullptr) tocando.push_back(const_cast<SAMPLE *>(s));
    }
    return tocando;
}

void para_sons() {
    for (SAMPLE *s : sons_tocando()) stop_sample(s);
}

bool som_instalado() {
    // Tried once, on the first call; a failure is remembered as well and not tried again.
    static const bool ok = instala_som(pasta_temporaria() + "/captura.raw");
    return ok;
}

// Names follow voice order, joined as in "muro+comer"; silence gives an empty string. Samples are
// matched by pointer, so one that is none of the four current sounds shows as "?".
std::string som_tocando() {
    using namespace vimba;
    std::string nomes;
    for (SAMPLE *s : sons_tocando()) {
        std::string nome = "?";
        if (s == som(SOM_COMER)) nome = "comer";
        if (s == som(SOM_MURO)) nome = "muro";
        if (s == som(SOM_MORDIDA)) nome = "mordida";
        if (s == som(SOM_PORTAL)) nome = "portal";
        nomes += (nomes.empty() ? "" : "+") + nome;
    }
    return nomes;
}

DATAFILE *dados_falsos(const Tamanhos &t) {
    libera_falsos();
    using namespace vimba;
    auto bmp = [](int i, BITMAP *b) { falso[i] = {b, DAT_BITMAP, 0, nullptr}; };
    auto smp = [](int i, int n) { falso[i] = {amostra(n), DAT_SAMPLE, 0, nullptr}; };
    smp(SOM_COMER, 22050 + 1);
    bmp(BMP_MURO, imagem_cheia(t.muro_w, t.muro_h, 10));
    bmp(BMP_SEGMENTO, imagem_cheia(t.segmento_w, t.segmento_h, 20));
    bmp(BMP_COMIDA, imagem_cheia(t.comida_w, t.comida_h, 30));
    bmp(BMP_FUNDO, imagem_cheia(64, 48, 40));
    bmp(BMP_PORTAL, imagem_cheia(t.portal_w, t.portal_h, 50));
    smp(SOM_MURO, 22050 + 2);
    smp(SOM_MORDIDA, 22050 + 3);
    MIDI *m = static_cast<MIDI *>(std::calloc(1, sizeof(MIDI)));
    m->divisions = 120;
    falso[MUSICA] = {m, DAT_MIDI, 0, nullptr};
    RGB *p = static_cast<RGB *>(std::calloc(PAL_SIZE, sizeof(RGB)));
    // Palette entries have 6 bits: c / 4 takes 0..255 to a grey of 0..63.
    for (int c = 0; c < PAL_SIZE; c++) p[c].r = p[c].g = p[c].b = static_cast<unsigned char>(c / 4);
    falso[PALETA] = {p, DAT_PALETTE, 0, nullptr};
    smp(SOM_PORTAL, 22050 + 4);
    falso[NUM_OBJETOS] = {nullptr, DAT_END, 0, nullptr};
    arquivo = falso;
    return falso;
}

DATAFILE *dados_reais() {
    const char *fonte = std::getenv("VIMBA_FONTE");
    std::string nome = std::string(fonte ? fonte : ".") + "/data/vimba.dat";
    static DATAFILE *reais = nullptr;
    // Loaded once and kept; later calls only point `arquivo` back at it, for instance after
    // dados_falsos. After a failed load `arquivo` stays as it was and the next call tries again.
    if (reais == nullptr) reais = load_datafile(nome.c_str());
    if (reais != nullptr) vimba::arquivo = reais;
    return reais;
}

// Replaces the whole list, first point as the head. With no points, `inicio` and `ultimo` are null
// and the length is 0.
void monta_vimba(const std::vector<Ponto> &nos) {
    using namespace vimba;
    while (inicio != nullptr) {
        // Read before the delete, which takes the link with it.
        segmento *s = inicio->proximo;
        delete inicio;
        inicio = s;
    }
    segmento *anterior = nullptr;
    for (const Ponto &p : nos) {
        segmento *s = new segmento{p.first, p.second, nullptr};
        if (anterior == nullptr) inicio = s; else anterior->proximo = s;
        anterior = s;
    }
    ultimo = anterior;
    tamanho_vimba = static_cast<int>(nos.size());
}

std::vector<Ponto> posicoes() {
    std::vector<Ponto> v;
    for (vimba::segmento *s = vimba::inicio; s != nullptr; s = s->proximo) v.emplace_back(s->x, s->y);
    return v;
}

std::string pasta_temporaria() {
    // Every scratch folder goes when the test program ends.
    static std::vector<std::string> feitas;
    // Registered after `feitas` is constructed, so at exit the handler runs before that vector is
    // destroyed.
    static const bool limpeza = [] {
        std::atexit([] {
            std::error_code erro;
            // The error_code form does not throw for a folder that cannot be removed, which inside
            // an exit handler would end the program abnormally.
            for (const std::string &p : feitas) std::filesystem::remove_all(p, erro);
        });
        return true;
    }();
    (void)limpeza;
#ifdef _WIN32
    // No mkdtemp on Windows: numbered names in the system's temporary folder until one is new.
    static unsigned numero = 0;
    std::string modelo;
    do {
        // create_directory returns false for a name already there, and the loop moves on to the
        // next number.
        modelo = (std::filesystem::temp_directory_path() / ("vimba-teste-" + std::to_string(++numero))).string();
    } while (!std::filesystem::create_directory(modelo));
#else
    const char *base = std::getenv("TMPDIR");
    std::string modelo = std::string(base ? base : "/tmp") + "/vimba-teste-XXXXXX";
    // mkdtemp writes the final name over the X's in place; the length stays the same, so the
    // string remains valid.
    if (mkdtemp(modelo.data()) == nullptr) std::abort();
#endif
    feitas.push_back(modelo);
    return modelo;
}

}  // namespace apoio
