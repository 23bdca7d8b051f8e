/* The web platform's timer driver: the installed callbacks run from the browser's clock, as many
 * times as the real time passed says; rest() sleeps by handing control to the browser. */

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#include <emscripten.h>

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

/* How often the browser brings the timers up to date while the program sleeps, ms. */
#define INTERVALO_RELOGIO 4

/* The most time handed to the library in one call, in its timer units (one second); the
 * library's interval is an int. */
#define MAXIMO_TIQUE ((double)TIMERS_PER_SECOND)

static int web_timer_init(void);
static void web_timer_exit(void);

TIMER_DRIVER timer_web =
{
   TIMER_WEB,
   empty_string,
   empty_string,
   "Browser clock",
   web_timer_init,
   web_timer_exit,
   NULL, NULL,   /* install_int, remove_int: the library's own queue */
   NULL, NULL,   /* install_param_int, remove_param_int */
   NULL, NULL,   /* can_simulate_retrace, simulate_retrace */
   _web_rest
};

static int ligado = FALSE;      /* between init and exit */
static double anterior = 0;     /* the clock when time was last handed out, ms */

/* Starts (or stops, with 0) the browser interval that calls _web_timer_avanca while the program
 * sleeps. */
EM_JS(void, web_js_relogio, (int intervalo), {
   if (Module.vimbaRelogio) clearInterval(Module.vimbaRelogio);
   Module.vimbaRelogio = null;
   if (intervalo > 0)
      Module.vimbaRelogio = setInterval(function() {
         if (!ABORT) Module['__web_timer_avanca']();
      }, intervalo);
});


/* _web_timer_avanca:
 *  Hands the time passed since the last call to the library, which runs every due callback as
 *  many times as that time says (a 1 ms callback runs once per millisecond passed).
 */
EMSCRIPTEN_KEEPALIVE void _web_timer_avanca(void)
{
   double agora, passou;

   if (!ligado)
      return;
   agora = emscripten_get_now();
   passou = (agora - anterior) * TIMERS_PER_SECOND / 1000.0;
   while (passou >= 1.0) {
      double parte = passou < MAXIMO_TIQUE ? passou : MAXIMO_TIQUE;
      int tique = (int)parte;
      _handle_timer_tick(tique);
      anterior += tique * 1000.0 / TIMERS_PER_SECOND;
      passou -= tique;
   }
}


/* _web_dorme:
 *  Shows what changed, then sleeps ms milliseconds in the browser (0: just lets it run its
 *  events), with the timers brought up to date before and after.
 */
void _web_dorme(unsigned int ms)
{
   _web_gfx_mostra();
   _web_timer_avanca();
   emscripten_sleep(ms);
   _web_timer_avanca();
}


/* web_timer_init:
 *  Starts counting from now, with the browser interval for the times the program sleeps.
 */
static int web_timer_init(void)
{
   anterior = emscripten_get_now();
   ligado = TRUE;
   web_js_relogio(INTERVALO_RELOGIO);
   return 0;
}


/* web_timer_exit:
 *  Stops the interval; no callback runs after this.
 */
static void web_timer_exit(void)
{
   web_js_relogio(0);
   ligado = FALSE;
}


/* _web_rest:
 *  Waits ms milliseconds of real time from the call, sleeping in the browser: the screen is shown
 *  first, inside the wait, so showing it does not lengthen the game's frame. With a callback,
 *  calls it between short sleeps as the library's own rest_callback does.
 */
void _web_rest(unsigned int ms, void (*callback)(void))
{
   double fim = emscripten_get_now() + ms;
   double falta;

   _web_gfx_mostra();
   _web_timer_avanca();
   while ((falta = fim - emscripten_get_now()) > 0) {
      if (callback) {
         callback();
         falta = 1;
      }
      emscripten_sleep((unsigned int)(falta + 0.999));
      _web_timer_avanca();
   }
}
