// Fuzz target for vimba.dat: any bytes go through what start-up does with the data file and must
// never crash the checks or, once they accept, the library that plays and draws the objects.
//
// Built for libFuzzer with clang, and with gcc into the regression replay (tests/dados/repete_dados.cpp).
// Needs an X display (the library starts as the game starts it, window included).
#include "vimba.h"

#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

constexpr int DIGI_MISTURA = AL_ID('V', 'M', 'I', 'X');  // this target's sound driver
constexpr int MISTURA_FREQ = 44100;     // Hz, the mixer's output rate
constexpr int MISTURA_QUADROS = 1024;   // stereo frames per mixing pass
constexpr int MISTURA_PASSES = 48;      // passes at most per sample (about a second of sound)
constexpr int MISTURA_VOZES = 8;
constexpr int QUALIDADES = 3;           // the mixer's qualities 0, 1, 2, each mixing differently
constexpr int LONGE = 4000;             // the farthest the game draws a segment
constexpr int VOLUME_SOM = 255;         // the game's effects: full volume, centred, own pitch
constexpr int PAN_SOM = 128;
constexpr int FREQ_SOM = 1000;

int vozes_mistura = MISTURA_VOZES;

int mistura_detecta(int) { return TRUE; }
int mistura_inicia(int, int vozes) {
    vozes_mistura = vozes;
    return _mixer_init(MISTURA_QUADROS * 2, MISTURA_FREQ, TRUE, TRUE, &vozes_mistura);
}
void mistura_fecha(int) { _mixer_exit(); }

// A sound driver that is the library's own software mixer with no device behind it: the target
// runs the mixer itself (_mix_some_samples), so every sample is mixed in the same thread, in order.
DIGI_DRIVER driver_mistura = {
    DIGI_MISTURA, "", "", "mixer only", MISTURA_VOZES, 0, MISTURA_VOZES, MISTURA_VOZES,
    mistura_detecta, mistura_inicia, mistura_fecha, nullptr, nullptr,
    nullptr, nullptr, nullptr,
    _mixer_init_voice, _mixer_release_voice, _mixer_start_voice, _mixer_stop_voice, _mixer_loop_voice,
    _mixer_get_position, _mixer_set_position,
    _mixer_get_volume, _mixer_set_volume, _mixer_ramp_volume, _mixer_stop_volume_ramp,
    _mixer_get_frequency, _mixer_set_frequency, _mixer_sweep_frequency, _mixer_stop_frequency_sweep,
    _mixer_get_pan, _mixer_set_pan, _mixer_sweep_pan, _mixer_stop_pan_sweep,
    _mixer_set_echo, _mixer_set_tremolo, _mixer_set_vibrato,
    0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

unsigned short saida_mistura[MISTURA_QUADROS * 2];
BITMAP *quadro = nullptr;
std::string pasta;

// Removes the scratch folder when the fuzzer ends.
void limpa() {
    std::remove("vimba.dat");
    rmdir(pasta.c_str());
}

// Plays one sample as the game does and mixes it, in each of the mixer's qualities, until it ends
// or for a second; then from just before its end, where the mixer's reads are closest to the edge.
void toca(SAMPLE *s) {
    for (int q = 0; q < QUALIDADES; q++) {
        set_mixer_quality(q);
        int voz = play_sample(s, VOLUME_SOM, PAN_SOM, FREQ_SOM, 0);
        for (int i = 0; i < MISTURA_PASSES && voz >= 0 && voice_check(voz) == s; i++)
            _mix_some_samples(reinterpret_cast<uintptr_t>(saida_mistura), 0, TRUE);
        if (voz >= 0 && voice_check(voz) == s) deallocate_voice(voz);
        voz = allocate_voice(s);
        if (voz < 0) continue;
        voice_set_volume(voz, VOLUME_SOM);
        voice_set_position(voz, static_cast<int>(s->len) - 1);
        voice_start(voz);
        _mix_some_samples(reinterpret_cast<uintptr_t>(saida_mistura), 0, TRUE);
        deallocate_voice(voz);
    }
}

// One frame of the game's drawing into a memory bitmap: the stretched background, the wall tiles
// round the edge, the turning portal, the food and segments at every angle, near and far.
void desenha(DATAFILE *d) {
    BITMAP *muro = static_cast<BITMAP *>(d[vimba::BMP_MURO].dat);
    const int w = muro->w, h = muro->h;
    clear_bitmap(quadro);
    stretch_sprite(quadro, static_cast<BITMAP *>(d[vimba::BMP_FUNDO].dat), w, h, vimba::LARGURA_TELA - w,
                   vimba::ALTURA_TELA - h);
    for (int yy = 0; yy <= vimba::ALTURA_TELA; yy += h) {
        draw_sprite(quadro, muro, 0, yy);
        draw_sprite(quadro, muro, vimba::LARGURA_TELA - w, yy);
    }
    for (int xx = 0; xx <= vimba::LARGURA_TELA; xx += w) {
        draw_sprite(quadro, muro, xx, 0);
        draw_sprite(quadro, muro, xx, vimba::ALTURA_TELA - h);
    }
    // No negative places: the library's inline rotate_sprite shifts x and y left, which the
    // undefined-behaviour sanitizer reports for a negative value whatever the data.
    const int lugares[][2] = {{0, 0}, {w, h}, {300, 200}, {vimba::LARGURA_TELA - 1, vimba::ALTURA_TELA - 1},
                              {LONGE, LONGE}};
    for (int a = 0; a < 256; a += 15) {
        for (const auto &l : lugares) {
            rotate_sprite(quadro, static_cast<BITMAP *>(d[vimba::BMP_PORTAL].dat), l[0], l[1], itofix(a));
            rotate_sprite(quadro, static_cast<BITMAP *>(d[vimba::BMP_SEGMENTO].dat), l[0], l[1], itofix(a));
        }
    }
    for (const auto &l : lugares) draw_sprite(quadro, static_cast<BITMAP *>(d[vimba::BMP_COMIDA].dat), l[0], l[1]);
}

}  // namespace

// Starts the library as the game does, with the mixer-only sound driver and no MIDI device (the
// player still walks every event), in a scratch folder of its own.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    pasta = access("/dev/shm", W_OK) == 0 ? "/dev/shm/vimba-dados-XXXXXX" : "/tmp/vimba-dados-XXXXXX";
    if (mkdtemp(pasta.data()) == nullptr || chdir(pasta.c_str()) != 0) std::abort();
    std::atexit(limpa);
    if (allegro_init() != 0) {
        std::fprintf(stderr, "allegro_init failed (no X display?)\n");
        std::exit(2);
    }
    install_timer();
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, vimba::LARGURA_TELA, vimba::ALTURA_TELA, 0, 0) != 0) std::exit(2);
    _unix_register_digi_driver(DIGI_MISTURA, &driver_mistura, FALSE, TRUE);
    reserve_voices(MISTURA_VOZES, 0);
    if (install_sound(DIGI_MISTURA, MIDI_NONE, nullptr) != 0) std::exit(2);
    quadro = create_bitmap(vimba::LARGURA_TELA, vimba::ALTURA_TELA);
    return 0;
}

// The input is the whole data file. What start-up does: the check, the loader, the objects'
// check; then what play does with accepted objects: the palette set, the tune played (and run to
// its end and round its loop), each sample played and mixed, a frame drawn; then all freed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    FILE *f = std::fopen("vimba.dat", "wb");
    if (f == nullptr || std::fwrite(dados, 1, n, f) != n || std::fclose(f) != 0) std::abort();
    if (!vimba::confere_arquivo("vimba.dat")) return 0;
    DATAFILE *d = load_datafile("vimba.dat");
    if (d == nullptr) return 0;
    char erro[256];
    if (vimba::confere_objetos(d, erro, sizeof erro)) {
        set_palette_range(static_cast<RGB *>(d[vimba::PALETA].dat), 0, PAL_SIZE - 1, FALSE);
        play_midi(static_cast<MIDI *>(d[vimba::MUSICA].dat), TRUE);
        midi_seek(INT_MAX);  // every event, to the end and back to the start
        stop_midi();
        for (int i : {vimba::SOM_COMER, vimba::SOM_MURO, vimba::SOM_MORDIDA, vimba::SOM_PORTAL})
            toca(static_cast<SAMPLE *>(d[i].dat));
        desenha(d);
    }
    unload_datafile(d);
    return 0;
}
