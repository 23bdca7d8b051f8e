/* The web platform's keyboard driver: the browser's key events, by physical key
 * (KeyboardEvent.code), turned into the library's scancodes for key[] and the key buffer. */

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#include <emscripten.h>
#include <string.h>

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

static int web_keyboard_init(void);
static void web_keyboard_exit(void);

KEYBOARD_DRIVER keyboard_web =
{
   KEYBOARD_WEB,
   empty_string,
   empty_string,
   "Browser keyboard",
   FALSE,  /* autorepeat by the library: no, the browser repeats held keys itself */
   web_keyboard_init,
   web_keyboard_exit,
   NULL,   /* poll */
   NULL,   /* set_leds */
   NULL,   /* set_rate */
   NULL,   /* wait_for_input */
   NULL,   /* stop_waiting_for_input */
   NULL,   /* scancode_to_ascii */
   NULL    /* scancode_to_name */
};

/* The browser's name of each physical key and its scancode. */
static const struct { const char *codigo; int scancode; } teclas[] = {
   { "KeyA", KEY_A }, { "KeyB", KEY_B }, { "KeyC", KEY_C }, { "KeyD", KEY_D }, { "KeyE", KEY_E },
   { "KeyF", KEY_F }, { "KeyG", KEY_G }, { "KeyH", KEY_H }, { "KeyI", KEY_I }, { "KeyJ", KEY_J },
   { "KeyK", KEY_K }, { "KeyL", KEY_L }, { "KeyM", KEY_M }, { "KeyN", KEY_N }, { "KeyO", KEY_O },
   { "KeyP", KEY_P }, { "KeyQ", KEY_Q }, { "KeyR", KEY_R }, { "KeyS", KEY_S }, { "KeyT", KEY_T },
   { "KeyU", KEY_U }, { "KeyV", KEY_V }, { "KeyW", KEY_W }, { "KeyX", KEY_X }, { "KeyY", KEY_Y },
   { "KeyZ", KEY_Z },
   { "Digit0", KEY_0 }, { "Digit1", KEY_1 }, { "Digit2", KEY_2 }, { "Digit3", KEY_3 },
   { "Digit4", KEY_4 }, { "Digit5", KEY_5 }, { "Digit6", KEY_6 }, { "Digit7", KEY_7 },
   { "Digit8", KEY_8 }, { "Digit9", KEY_9 },
   { "Numpad0", KEY_0_PAD }, { "Numpad1", KEY_1_PAD }, { "Numpad2", KEY_2_PAD },
   { "Numpad3", KEY_3_PAD }, { "Numpad4", KEY_4_PAD }, { "Numpad5", KEY_5_PAD },
   { "Numpad6", KEY_6_PAD }, { "Numpad7", KEY_7_PAD }, { "Numpad8", KEY_8_PAD },
   { "Numpad9", KEY_9_PAD },
   { "F1", KEY_F1 }, { "F2", KEY_F2 }, { "F3", KEY_F3 }, { "F4", KEY_F4 }, { "F5", KEY_F5 },
   { "F6", KEY_F6 }, { "F7", KEY_F7 }, { "F8", KEY_F8 }, { "F9", KEY_F9 }, { "F10", KEY_F10 },
   { "F11", KEY_F11 }, { "F12", KEY_F12 },
   { "Escape", KEY_ESC }, { "Backquote", KEY_TILDE }, { "Minus", KEY_MINUS },
   { "Equal", KEY_EQUALS }, { "Backspace", KEY_BACKSPACE }, { "Tab", KEY_TAB },
   { "BracketLeft", KEY_OPENBRACE }, { "BracketRight", KEY_CLOSEBRACE }, { "Enter", KEY_ENTER },
   { "Semicolon", KEY_COLON }, { "Quote", KEY_QUOTE }, { "Backslash", KEY_BACKSLASH },
   { "IntlBackslash", KEY_BACKSLASH2 }, { "Comma", KEY_COMMA }, { "Period", KEY_STOP },
   { "Slash", KEY_SLASH }, { "Space", KEY_SPACE },
   { "Insert", KEY_INSERT }, { "Delete", KEY_DEL }, { "Home", KEY_HOME }, { "End", KEY_END },
   { "PageUp", KEY_PGUP }, { "PageDown", KEY_PGDN },
   { "ArrowLeft", KEY_LEFT }, { "ArrowRight", KEY_RIGHT }, { "ArrowUp", KEY_UP },
   { "ArrowDown", KEY_DOWN },
   { "NumpadDivide", KEY_SLASH_PAD }, { "NumpadMultiply", KEY_ASTERISK },
   { "NumpadSubtract", KEY_MINUS_PAD }, { "NumpadAdd", KEY_PLUS_PAD },
   { "NumpadDecimal", KEY_DEL_PAD }, { "NumpadEnter", KEY_ENTER_PAD },
   { "NumpadEqual", KEY_EQUALS_PAD },
   { "PrintScreen", KEY_PRTSCR }, { "Pause", KEY_PAUSE }, { "IntlRo", KEY_ABNT_C1 },
   { "IntlYen", KEY_YEN },
   { "ShiftLeft", KEY_LSHIFT }, { "ShiftRight", KEY_RSHIFT },
   { "ControlLeft", KEY_LCONTROL }, { "ControlRight", KEY_RCONTROL },
   { "AltLeft", KEY_ALT }, { "AltRight", KEY_ALTGR },
   { "MetaLeft", KEY_LWIN }, { "MetaRight", KEY_RWIN }, { "ContextMenu", KEY_MENU },
   { "ScrollLock", KEY_SCRLOCK }, { "NumLock", KEY_NUMLOCK }, { "CapsLock", KEY_CAPSLOCK },
};

/* Starts (1) or stops (0) listening to the page's key events; each one goes to _web_tecla.
 * Keys the game may use never reach the page (no scrolling by arrows or space), except with
 * Ctrl, Alt or Meta held and the function keys and Tab, which stay the browser's. Without a page
 * (Node) there is nothing to listen to. */
EM_JS(void, web_js_teclado, (int ligar), {
   if (typeof window === 'undefined') return;
   if (Module.vimbaTeclas) {
      window.removeEventListener('keydown', Module.vimbaTeclas, true);
      window.removeEventListener('keyup', Module.vimbaTeclas, true);
      window.removeEventListener('blur', Module.vimbaSoltaTeclas);
      Module.vimbaTeclas = null;
   }
   if (!ligar) return;
   Module.vimbaTeclas = function(e) {
      if (ABORT) return;
      var especiais = { 'Enter': 13, 'Backspace': 8, 'Escape': 27, 'Tab': 9 };
      var ascii = e.key && e.key.length === 1 ? e.key.charCodeAt(0) : (especiais[e.key] || 0);
      var pilha = stackSave();
      var conhecida = Module['__web_tecla'](allocateUTF8OnStack(e.code || ''), ascii, e.type === 'keydown' ? 1 : 0);
      stackRestore(pilha);
      if (conhecida && !e.ctrlKey && !e.altKey && !e.metaKey && !/^F[0-9]+$/.test(e.code) && e.code !== 'Tab')
         e.preventDefault();
   };
   Module.vimbaSoltaTeclas = function() { if (!ABORT) Module['__web_solta_teclas'](); };
   window.addEventListener('keydown', Module.vimbaTeclas, true);
   window.addEventListener('keyup', Module.vimbaTeclas, true);
   window.addEventListener('blur', Module.vimbaSoltaTeclas);
});


/* _web_tecla:
 *  One key event from the page: code is the browser's name of the key, ascii the character it
 *  types (0 if none), pressionada 1 for down (or a repeat), 0 for up. Returns 1 when the key is
 *  one of the library's.
 */
EMSCRIPTEN_KEEPALIVE int _web_tecla(const char *codigo, int ascii, int pressionada)
{
   unsigned int i;

   _web_timer_avanca();
   for (i = 0; i < sizeof(teclas) / sizeof(teclas[0]); i++) {
      if (strcmp(codigo, teclas[i].codigo) == 0) {
         if (pressionada)
            _handle_key_press(ascii, teclas[i].scancode);
         else
            _handle_key_release(teclas[i].scancode);
         return 1;
      }
   }
   return 0;
}


/* _web_solta_teclas:
 *  The page lost the focus: every held key is let go, as the X11 driver does, since their
 *  releases will not arrive.
 */
EMSCRIPTEN_KEEPALIVE void _web_solta_teclas(void)
{
   int i;
   for (i = 1; i < KEY_MAX; i++)
      if (key[i])
         _handle_key_release(i);
}


/* web_keyboard_init:
 *  Starts listening to the page's keys.
 */
static int web_keyboard_init(void)
{
   web_js_teclado(1);
   return 0;
}


/* web_keyboard_exit:
 *  Stops listening; the page gets its keys back.
 */
static void web_keyboard_exit(void)
{
   web_js_teclado(0);
}
