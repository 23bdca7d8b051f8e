/* The web platform's system driver: start-up, the executable's name (where patches.dat is
 * looked for), messages handed to the page, the page hidden or unfocused as the library's
 * display switch, and the driver lists. */

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#include <emscripten.h>
#include <stdio.h>
#include <sys/stat.h>

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

/* The program's name in the virtual file system: the page puts patches.dat in this folder, and
 * the library looks for it next to the executable. */
#define NOME_EXECUTAVEL "/dados/vimba"

/* Hands a message to the page (Module.vimbaMensagem); true when the page took it. Under Node,
 * with no page, it is not taken. */
EM_JS(int, web_js_mensagem, (const char *texto), {
   if (typeof Module.vimbaMensagem !== 'function') return 0;
   Module.vimbaMensagem(UTF8ToString(texto));
   return 1;
});

/* Sets the page's title, when there is a page. */
EM_JS(void, web_js_titulo, (const char *titulo), {
   if (typeof document !== 'undefined') document.title = UTF8ToString(titulo);
});

/* Starts (1) or stops (0) watching the page: hidden (another tab or app, the phone locked) or
 * unfocused is the library's switch out, shown and focused again its switch in, each reported
 * once to _web_troca and then to the page (Module.vimbaFora(1 out, 0 back), after the program's
 * callbacks ran). Without a page (Node) there is nothing to watch. */
EM_JS(void, web_js_troca, (int ligar), {
   if (typeof document === 'undefined') return;
   if (Module.vimbaTroca) {
      document.removeEventListener('visibilitychange', Module.vimbaTroca);
      window.removeEventListener('blur', Module.vimbaTroca);
      window.removeEventListener('focus', Module.vimbaTroca);
      window.removeEventListener('pagehide', Module.vimbaTroca);
      Module.vimbaTroca = null;
   }
   if (!ligar) return;
   var fora = false;
   Module.vimbaTroca = function(e) {
      if (ABORT) return;
      var agora = document.hidden || e.type === 'blur' || e.type === 'pagehide';
      if (agora === fora) return;
      fora = agora;
      Module['__web_troca'](fora ? 1 : 0);
      if (typeof Module.vimbaFora === 'function') Module.vimbaFora(fora ? 1 : 0);
   };
   document.addEventListener('visibilitychange', Module.vimbaTroca);
   window.addEventListener('blur', Module.vimbaTroca);
   window.addEventListener('focus', Module.vimbaTroca);
   window.addEventListener('pagehide', Module.vimbaTroca);
});

/* web_umask:
 *  Runs before main. Emscripten starts processes with the file-creation mask 0777, so a file a
 *  program creates with the usual 0666 would get no permissions at all and could not be read
 *  back by the next run; a Unix login's 022 instead.
 */
__attribute__((constructor)) static void web_umask(void)
{
   umask(022);
}

static int web_sys_init(void);
static void web_sys_exit(void);
static void web_get_executable_name(char *output, int size);
static void web_set_window_title(AL_CONST char *name);
static int web_set_close_button_callback(void (*proc)(void));
static void web_message(AL_CONST char *msg);
static int web_desktop_color_depth(void);
static int web_get_desktop_resolution(int *width, int *height);
static void web_get_gfx_safe_mode(int *driver, struct GFX_MODE *mode);
static int web_set_display_switch_mode(int mode);

SYSTEM_DRIVER system_web =
{
   SYSTEM_WEB,
   empty_string,
   empty_string,
   "Web",
   web_sys_init,
   web_sys_exit,
   web_get_executable_name,
   NULL,  /* find_resource */
   web_set_window_title,
   web_set_close_button_callback,
   web_message,
   NULL,  /* assert */
   NULL,  /* save_console_state */
   NULL,  /* restore_console_state */
   NULL,  /* create_bitmap */
   NULL,  /* created_bitmap */
   NULL,  /* create_sub_bitmap */
   NULL,  /* created_sub_bitmap */
   NULL,  /* destroy_bitmap */
   NULL,  /* read_hardware_palette */
   NULL,  /* set_palette_range */
   NULL,  /* get_vtable */
   web_set_display_switch_mode,
   NULL,  /* display_switch_lock */
   web_desktop_color_depth,
   web_get_desktop_resolution,
   web_get_gfx_safe_mode,
   _web_yield_timeslice,
   NULL,  /* create_mutex: one thread, nothing to lock */
   NULL,  /* destroy_mutex */
   NULL,  /* lock_mutex */
   NULL,  /* unlock_mutex */
   NULL,  /* gfx_drivers: the lists below */
   NULL,  /* digi_drivers */
   NULL,  /* midi_drivers */
   NULL,  /* keyboard_drivers */
   NULL,  /* mouse_drivers */
   NULL,  /* joystick_drivers */
   NULL   /* timer_drivers */
};

_DRIVER_INFO _system_driver_list[] =
{
   { SYSTEM_WEB,              &system_web,              TRUE  },
   { SYSTEM_NONE,             &system_none,             FALSE },
   { 0,                       NULL,                     0     }
};

_DRIVER_INFO _keyboard_driver_list[] =
{
   { KEYBOARD_WEB,            &keyboard_web,            TRUE  },
   { 0,                       NULL,                     0     }
};

_DRIVER_INFO _timer_driver_list[] =
{
   { TIMER_WEB,               &timer_web,               TRUE  },
   { 0,                       NULL,                     0     }
};

_DRIVER_INFO _mouse_driver_list[] =
{
   { 0,                       NULL,                     0     }
};

_DRIVER_INFO _gfx_driver_list[] =
{
   { GFX_WEB,                 &gfx_web,                 TRUE  },
   { 0,                       NULL,                     0     }
};

_DRIVER_INFO _digi_driver_list[] =
{
   { DIGI_WEB,                &digi_web,                TRUE  },
   { 0,                       NULL,                     0     }
};

BEGIN_MIDI_DRIVER_LIST
MIDI_DRIVER_DIGMID
END_MIDI_DRIVER_LIST

BEGIN_JOYSTICK_DRIVER_LIST
   { JOY_TYPE_WEB,            &joystick_web,            TRUE  },
END_JOYSTICK_DRIVER_LIST


/* web_sys_init:
 *  Nothing to open: the page is already there.
 */
static int web_sys_init(void)
{
   os_type = OSTYPE_UNIX;
   set_display_switch_mode(SWITCH_BACKGROUND);
   web_js_troca(1);
   return 0;
}


/* web_sys_exit:
 *  Stops watching the page.
 */
static void web_sys_exit(void)
{
   web_js_troca(0);
}


/* _web_troca:
 *  The page was hidden or lost the focus (fora 1), or is back (0): the program's display-switch
 *  callbacks run, as when an X11 window loses or gets the focus. Called by the page's events.
 */
EMSCRIPTEN_KEEPALIVE void _web_troca(int fora)
{
   _web_timer_avanca();
   if (fora)
      _switch_out();
   else
      _switch_in();
}


/* web_set_display_switch_mode:
 *  The program runs on while the page is away (the library's background mode), as on X11; the
 *  program's callbacks decide what to do about it.
 */
static int web_set_display_switch_mode(int mode)
{
   return mode == SWITCH_BACKGROUND ? 0 : -1;
}


/* web_get_executable_name:
 *  The fixed name whose folder holds patches.dat.
 */
static void web_get_executable_name(char *output, int size)
{
   do_uconvert(NOME_EXECUTAVEL, U_ASCII, output, U_CURRENT, size);
}


/* web_set_window_title:
 *  The window's title is the page's.
 */
static void web_set_window_title(AL_CONST char *name)
{
   char tmp[256];
   web_js_titulo(uconvert(name, U_CURRENT, tmp, U_UTF8, sizeof(tmp)));
}


/* web_set_close_button_callback:
 *  A page has no close button of its own; closing the tab simply ends everything.
 */
static int web_set_close_button_callback(void (*proc)(void))
{
   (void)proc;
   return 0;
}


/* web_message:
 *  The page keeps the text and shows it once the program has ended and the record is stored;
 *  without a page (Node) it goes to standard output, as on X11 without xmessage.
 */
static void web_message(AL_CONST char *msg)
{
   char tmp[1024];
   const char *texto = uconvert(msg, U_CURRENT, tmp, U_UTF8, sizeof(tmp));
   if (!web_js_mensagem(texto)) {
      fputs(texto, stdout);
      fflush(stdout);
   }
}


/* web_desktop_color_depth:
 *  A browser shows true colour.
 */
static int web_desktop_color_depth(void)
{
   return 32;
}


/* web_get_desktop_resolution:
 *  The canvas's size: the page scales it to the window itself.
 */
static int web_get_desktop_resolution(int *width, int *height)
{
   *width = 640;
   *height = 480;
   return 0;
}


/* web_get_gfx_safe_mode:
 *  The one mode the canvas driver is built for.
 */
static void web_get_gfx_safe_mode(int *driver, struct GFX_MODE *mode)
{
   *driver = GFX_WEB;
   mode->width = 640;
   mode->height = 480;
   mode->bpp = 8;
}


/* _web_yield_timeslice:
 *  rest(0): hands control to the browser for a moment.
 */
void _web_yield_timeslice(void)
{
   _web_dorme(0);
}
