/* The web platform's joystick driver: the first pad the browser's Gamepad API reports, read at
 * each poll, so a pad connected at any time (before the start or after) is picked up. The library
 * sees one joystick from the start: the left stick (stick 0), the D-pad (stick 1, digital) and
 * eight buttons numbered as on an Xbox layout (A, B, X, Y, LB, RB, Back, Start), which is how the
 * desktop drivers number a common pad. Without a pad every control reads as at rest. */

#include "allegro.h"
#include "allegro/internal/aintern.h"

#include <emscripten.h>

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

#define EIXO_MAXIMO   128   /* the library's full travel of an axis */
#define DIGITAL       64    /* d1 and d2 beyond half of it */
#define NUM_BOTOES    8

static int web_joy_init(void);
static void web_joy_exit(void);
static int web_joy_poll(void);

JOYSTICK_DRIVER joystick_web =
{
   JOY_TYPE_WEB,
   empty_string,
   empty_string,
   "Browser gamepad",
   web_joy_init,
   web_joy_exit,
   web_joy_poll,
   NULL,   /* save_data */
   NULL,   /* load_data */
   NULL,   /* calibrate_name */
   NULL    /* calibrate */
};

static const char *nomes_botoes[NUM_BOTOES] = { "A", "B", "X", "Y", "LB", "RB", "Back", "Start" };

/* Reads the first connected pad into estado: the left stick's x and y, the D-pad's x and y
 * (-128..128 each), then the eight buttons (1 pressed). Returns 0 when no pad is connected (or
 * there is no Gamepad API, as under Node). The standard mapping's D-pad is buttons 12 to 15 and
 * Back and Start are 8 and 9; a pad without that mapping gives its first axes and buttons. */
EM_JS(int, web_js_pad, (int *estado), {
   if (typeof navigator === 'undefined' || !navigator.getGamepads) return 0;
   var pads = navigator.getGamepads() || [];
   var pad = null;
   for (var i = 0; i < pads.length && !pad; i++)
      if (pads[i] && pads[i].connected) pad = pads[i];
   if (!pad) return 0;
   var eixo = function(v) { v = +v || 0; return Math.max(-128, Math.min(128, Math.round(v * 128))); };
   var botao = function(n) { var b = pad.buttons[n]; return b && (b.pressed || b.value > 0.5) ? 1 : 0; };
   var padrao = pad.mapping === 'standard';
   var x = 0, y = 0;
   if (padrao) {
      x = (botao(15) - botao(14)) * 128;
      y = (botao(13) - botao(12)) * 128;
   } else if (pad.axes.length >= 4) {
      x = eixo(pad.axes[pad.axes.length - 2]);
      y = eixo(pad.axes[pad.axes.length - 1]);
   }
   var ordem = padrao ? [0, 1, 2, 3, 4, 5, 8, 9] : [0, 1, 2, 3, 4, 5, 6, 7];
   var valores = [eixo(pad.axes[0]), eixo(pad.axes[1]), x, y];
   for (var b = 0; b < ordem.length; b++) valores.push(botao(ordem[b]));
   for (var k = 0; k < valores.length; k++) HEAP32[(estado >> 2) + k] = valores[k];
   return 1;
});


/* web_joy_init:
 *  One joystick, always there: the left stick, the D-pad and the eight buttons.
 */
static int web_joy_init(void)
{
   JOYSTICK_INFO *j = &joy[0];
   int s, b;

   num_joysticks = 1;
   j->flags = JOYFLAG_ANALOGUE | JOYFLAG_DIGITAL;
   j->num_sticks = 2;
   for (s = 0; s < 2; s++) {
      j->stick[s].flags = s == 0 ? (JOYFLAG_ANALOGUE | JOYFLAG_SIGNED) : (JOYFLAG_DIGITAL | JOYFLAG_SIGNED);
      j->stick[s].num_axis = 2;
      j->stick[s].axis[0].name = "X";
      j->stick[s].axis[1].name = "Y";
      j->stick[s].name = s == 0 ? "Stick" : "D-pad";
   }
   j->num_buttons = NUM_BOTOES;
   for (b = 0; b < NUM_BOTOES; b++)
      j->button[b].name = nomes_botoes[b];
   return 0;
}


/* web_joy_exit:
 *  Nothing to close.
 */
static void web_joy_exit(void)
{
}


/* web_joy_poll:
 *  The pad's state now into joy[0]; all at rest when no pad is connected.
 */
static int web_joy_poll(void)
{
   int estado[4 + NUM_BOTOES] = { 0 };
   JOYSTICK_INFO *j = &joy[0];
   int s, a, b;

   web_js_pad(estado);
   for (s = 0; s < 2; s++) {
      for (a = 0; a < 2; a++) {
         JOYSTICK_AXIS_INFO *eixo = &j->stick[s].axis[a];
         eixo->pos = estado[2 * s + a];
         eixo->d1 = eixo->pos < -DIGITAL;
         eixo->d2 = eixo->pos > DIGITAL;
      }
   }
   for (b = 0; b < NUM_BOTOES; b++)
      j->button[b].b = estado[4 + b];
   return 0;
}
