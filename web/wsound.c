/* The web platform's digital sound driver: the library's mixer (and through it the MIDI
 * synthesizer) feeding Web Audio from the page's audio context, which the page makes as it loads
 * and wakes on the player's first click or key. */

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#include <emscripten.h>
#include <string.h>

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

#define QUADROS_MISTURA 1024       /* stereo frames the mixer makes per call */
#define QUADROS_SAIDA 2048         /* frames Web Audio asks for at a time: two mixes */
#define FREQUENCIA_SEM_SAIDA 44100 /* the mixer's rate when there is no audio context, Hz */

static int web_digi_detect(int input);
static int web_digi_init(int input, int voices);
static void web_digi_exit(int input);
static int web_digi_buffer_size(void);

DIGI_DRIVER digi_web =
{
   DIGI_WEB,
   empty_string,
   empty_string,
   "Web Audio",
   0,
   0,
   MIXER_MAX_SFX,        /* the same voices as the desktop's ALSA driver, so the same volumes */
   MIXER_DEF_SFX,

   web_digi_detect,
   web_digi_init,
   web_digi_exit,
   NULL,
   NULL,

   NULL,
   NULL,
   web_digi_buffer_size,
   _mixer_init_voice,
   _mixer_release_voice,
   _mixer_start_voice,
   _mixer_stop_voice,
   _mixer_loop_voice,

   _mixer_get_position,
   _mixer_set_position,

   _mixer_get_volume,
   _mixer_set_volume,
   _mixer_ramp_volume,
   _mixer_stop_volume_ramp,

   _mixer_get_frequency,
   _mixer_set_frequency,
   _mixer_sweep_frequency,
   _mixer_stop_frequency_sweep,

   _mixer_get_pan,
   _mixer_set_pan,
   _mixer_sweep_pan,
   _mixer_stop_pan_sweep,

   _mixer_set_echo,
   _mixer_set_tremolo,
   _mixer_set_vibrato,
   0, 0,
   0,
   0,
   0,
   0,
   0,
   0
};

static short mistura[QUADROS_MISTURA * 2];   /* one mix: signed 16-bit, interleaved stereo */
static int ligado = FALSE;

/* The page's audio context's sample rate, or 0 when there is none (Node, or a browser that
 * refused it). */
EM_JS(int, web_js_som_frequencia, (void), {
   var ctx = Module.vimbaAudio;
   return ctx && typeof ctx.createScriptProcessor === 'function' ? ctx.sampleRate : 0;
});

/* Starts (1) or stops (0) the audio node that pulls mixes from _web_som_mistura. What it mixes
 * is counted in window.vimbaSom: amostras (stereo frames) and pico (the largest |sample| met,
 * in 16-bit terms). */
EM_JS(void, web_js_som, (int ligar, int quadros_saida, int quadros_mistura), {
   var ctx = Module.vimbaAudio;
   if (Module.vimbaNo) {
      Module.vimbaNo.onaudioprocess = null;
      Module.vimbaNo.disconnect();
      Module.vimbaNo = null;
   }
   if (!ligar || !ctx) return;
   if (typeof window !== 'undefined' && !window.vimbaSom) window.vimbaSom = { amostras: 0, pico: 0 };
   var no = ctx.createScriptProcessor(quadros_saida, 0, 2);
   no.onaudioprocess = function(e) {
      var esq = e.outputBuffer.getChannelData(0), dir = e.outputBuffer.getChannelData(1);
      if (ABORT) { esq.fill(0); dir.fill(0); return; }
      var pico = 0;
      for (var feito = 0; feito < esq.length; feito += quadros_mistura) {
         var p = Module['__web_som_mistura']() >> 1;
         var s = HEAP16;
         for (var i = 0; i < quadros_mistura && feito + i < esq.length; i++) {
            var a = s[p + 2 * i], b = s[p + 2 * i + 1];
            esq[feito + i] = a / 32768;
            dir[feito + i] = b / 32768;
            a = a < 0 ? -a : a; b = b < 0 ? -b : b;
            if (a > pico) pico = a;
            if (b > pico) pico = b;
         }
      }
      if (typeof window !== 'undefined') {
         window.vimbaSom.amostras += esq.length;
         if (pico > window.vimbaSom.pico) window.vimbaSom.pico = pico;
      }
   };
   no.connect(ctx.destination);
   Module.vimbaNo = no;
});


/* _web_som_mistura:
 *  Brings the timers (and so the MIDI player) up to date and mixes the next stretch of sound;
 *  called by the audio node. Returns where the mix lies.
 */
EMSCRIPTEN_KEEPALIVE short *_web_som_mistura(void)
{
   _web_timer_avanca();
   _mix_some_samples((uintptr_t)mistura, 0, TRUE);
   return mistura;
}


/* The playing music's instruments still to load from the real patches.dat, one per call of
 * _web_instrumento. */
static char faltam_patches[128], faltam_drums[128];


/* instrumentos_faltando:
 *  How many instruments _web_instrumento has still to load.
 */
static int instrumentos_faltando(void)
{
   int i, n = 0;

   for (i = 0; i < 128; i++)
      n += (faltam_patches[i] != 0) + (faltam_drums[i] != 0);
   return n;
}


/* _web_patches_chegaram:
 *  The music's instruments (patches.dat) are here, and the program runs with the page's stand-in
 *  (a patch set with no instruments, so the synthesizer is there and plays the music silently):
 *  notes the instruments the playing music uses and holds the music until they are in. Answers
 *  how many to load, 0 while no music plays yet (asked again later: the real file must not be in
 *  place before, or play_midi would load them all at once), -1 when the sound started without a
 *  MIDI driver. Called by the page, which then puts the real file in place and calls
 *  _web_instrumento until it answers 0.
 */
EMSCRIPTEN_KEEPALIVE int _web_patches_chegaram(void)
{
   int n;

   _web_timer_avanca();
   if (!_sound_installed)
      return 0;
   if (midi_driver == NULL || midi_driver->id == MIDI_NONE)
      return -1;
   memset(faltam_patches, 0, sizeof faltam_patches);
   memset(faltam_drums, 0, sizeof faltam_drums);
   if (!_web_midi_instrumentos(faltam_patches, faltam_drums))
      return 0;
   n = instrumentos_faltando();
   if (n > 0)
      midi_pause();
   return n;
}


/* _web_instrumento:
 *  Loads the next instrument _web_patches_chegaram noted: one at a time, so that each load fits
 *  in one of the game's waits instead of stopping the snake (all of them take a fifth of a
 *  second on a slow phone). After the last, the music starts again from its beginning. Answers
 *  how many are still to load.
 */
EMSCRIPTEN_KEEPALIVE int _web_instrumento(void)
{
   char um[128], nenhum[128];
   int i, n;

   _web_timer_avanca();
   memset(um, 0, sizeof um);
   memset(nenhum, 0, sizeof nenhum);
   for (i = 0; i < 128 && !faltam_patches[i] && !faltam_drums[i]; i++)
      ;
   if (i == 128)
      return 0;
   um[i] = TRUE;
   if (faltam_patches[i]) {
      faltam_patches[i] = FALSE;
      midi_driver->load_patches(um, nenhum);
   }
   else {
      faltam_drums[i] = FALSE;
      midi_driver->load_patches(nenhum, um);
   }
   n = instrumentos_faltando();
   if (n == 0)
      midi_seek(0);
   return n;
}


/* web_digi_detect:
 *  Always there: without an audio context the mixer still runs, silently, so the program's
 *  sounds behave as anywhere else.
 */
static int web_digi_detect(int input)
{
   if (input) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Input is not supported"));
      return FALSE;
   }
   return TRUE;
}


/* web_digi_init:
 *  Starts the mixer at the audio context's rate (44.1 kHz without one) and the node that pulls it.
 */
static int web_digi_init(int input, int voices)
{
   int frequencia;

   if (input) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Input is not supported"));
      return -1;
   }
   frequencia = web_js_som_frequencia();
   if (frequencia <= 0)
      frequencia = FREQUENCIA_SEM_SAIDA;

   digi_web.voices = voices;
   if (_mixer_init(QUADROS_MISTURA * 2, frequencia, TRUE, TRUE, &digi_web.voices) != 0) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Error initialising sound"));
      return -1;
   }
   web_js_som(1, QUADROS_SAIDA, QUADROS_MISTURA);
   ligado = TRUE;
   return 0;
}


/* web_digi_exit:
 *  Stops the node, then the mixer.
 */
static void web_digi_exit(int input)
{
   if (input || !ligado)
      return;
   web_js_som(0, 0, 0);
   _mixer_exit();
   ligado = FALSE;
}


/* web_digi_buffer_size:
 *  Frames per mix, for the library's streams.
 */
static int web_digi_buffer_size(void)
{
   return QUADROS_MISTURA;
}
