/* The web platform's graphics driver: the 8-bit screen lives in memory and is shown on the page's
 * canvas through the current palette, whenever it or the palette changed, before each sleep. */

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#include <emscripten.h>

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

static BITMAP *web_gfx_init(int w, int h, int v_w, int v_h, int color_depth);
static void web_gfx_exit(BITMAP *b);

GFX_DRIVER gfx_web =
{
   GFX_WEB,
   empty_string,
   empty_string,
   "Canvas",
   web_gfx_init,
   web_gfx_exit,
   NULL,          /* scroll */
   _web_vsync,
   _web_set_palette,
   NULL,          /* request_scroll */
   NULL,          /* poll_scroll */
   NULL,          /* enable_triple_buffer */
   NULL,          /* create_video_bitmap */
   NULL,          /* destroy_video_bitmap */
   NULL,          /* show_video_bitmap */
   NULL,          /* request_video_bitmap */
   NULL,          /* create_system_bitmap */
   NULL,          /* destroy_system_bitmap */
   NULL,          /* set_mouse_sprite */
   NULL,          /* show_mouse */
   NULL,          /* hide_mouse */
   NULL,          /* move_mouse */
   NULL,          /* drawing_mode */
   NULL,          /* save_video_state */
   NULL,          /* restore_video_state */
   NULL,          /* set_blender_mode */
   NULL,          /* fetch_mode_list */
   0, 0,          /* physical screen size */
   TRUE,          /* linear */
   0, 0,          /* bank size and granularity */
   0,             /* video memory size */
   0,             /* physical address of video memory */
   TRUE           /* windowed: it sits in the page */
};

static unsigned char *pixels = NULL;      /* the screen's 8-bit pixels */
static uint32_t *imagem = NULL;            /* the same, as the canvas's RGBA bytes */
static uint32_t cores[PAL_SIZE];           /* the palette as RGBA, little-endian words */
static int largura, altura;                /* the screen's size, pixels */
static int mudou = FALSE;                  /* screen or palette changed since last shown */
static int so_lisos = TRUE;                /* this screen has shown one-colour pictures only */
static uint32_t liso_mostrado = 0;         /* the RGBA of the one it showed last (0: none yet) */

/* Puts the RGBA picture on the page's canvas (Module.canvas) and counts it in
 * window.vimbaQuadros, with the time since inicio (the conversion included) in
 * window.vimbaCustoQuadro. Without a canvas (Node) nothing is drawn. */
EM_JS(void, web_js_mostra, (const uint32_t *rgba, int w, int h, double inicio), {
   var tela = Module.canvas;
   if (!tela || typeof ImageData === 'undefined') return;
   if (!Module.vimbaContexto) Module.vimbaContexto = tela.getContext('2d');
   var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
   Module.vimbaContexto.putImageData(new ImageData(bytes, w, h), 0, 0);
   if (typeof window !== 'undefined') {
      window.vimbaQuadros = (window.vimbaQuadros || 0) + 1;
      window.vimbaCustoQuadro = performance.now() - inicio;
   }
});


/* web_linha_escrita:
 *  The screen's write_bank: every drawing call asks it for the line it writes, which marks the
 *  screen as changed.
 */
static uintptr_t web_linha_escrita(BITMAP *bmp, int linha)
{
   mudou = TRUE;
   return (uintptr_t)bmp->line[linha];
}


/* liso:
 *  Whether the screen is all colour 0, as a new screen and a cleared one are.
 */
static int liso(void)
{
   const uint32_t *p = (const uint32_t *)pixels;   /* malloc's alignment */
   int i, n = largura * altura;

   for (i = 0; i < n / 4; i++)
      if (p[i] != 0)
         return FALSE;
   for (i = n / 4 * 4; i < n; i++)
      if (pixels[i] != 0)
         return FALSE;
   return TRUE;
}


/* _web_gfx_mostra:
 *  Converts the screen through the palette and puts it on the canvas, if anything changed. Until
 *  a screen shows its first real picture, a one-colour picture already on the canvas is not put
 *  there again: the library's start-up sets the palette of a black screen three times, and each
 *  picture costs a slow phone some 30 ms to put on the canvas and hand to the compositor. (The
 *  frames after that are not looked at: nothing is added to them.)
 */
void _web_gfx_mostra(void)
{
   double inicio;
   int i, n;

   if (!mudou || !pixels)
      return;
   mudou = FALSE;
   inicio = emscripten_get_now();
   if (so_lisos) {
      if (!liso())
         so_lisos = FALSE;
      else if (liso_mostrado == cores[0])
         return;
      else
         liso_mostrado = cores[0];
   }
   n = largura * altura;
   for (i = 0; i < n; i++)
      imagem[i] = cores[pixels[i]];
   web_js_mostra(imagem, largura, altura, inicio);
}


/* web_gfx_init:
 *  Makes the 8-bit screen in memory, with the hook that marks it changed; any size, no virtual
 *  screen larger than the visible one.
 */
static BITMAP *web_gfx_init(int w, int h, int v_w, int v_h, int color_depth)
{
   BITMAP *b;
   int i;

   if (color_depth != 8) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Unsupported color depth"));
      return NULL;
   }
   if ((v_w != 0 && v_w != w) || (v_h != 0 && v_h != h)) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Unsupported virtual resolution"));
      return NULL;
   }
   pixels = _AL_MALLOC_ATOMIC(w * h);
   imagem = _AL_MALLOC_ATOMIC(w * h * sizeof(uint32_t));
   if (!pixels || !imagem) {
      web_gfx_exit(NULL);
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Not enough memory"));
      return NULL;
   }
   memset(pixels, 0, w * h);
   for (i = 0; i < PAL_SIZE; i++)
      cores[i] = 0xFF000000;
   largura = w;
   altura = h;
   so_lisos = TRUE;
   liso_mostrado = 0;

   b = _make_bitmap(w, h, (uintptr_t)pixels, &gfx_web, 8, w);
   if (!b) {
      web_gfx_exit(NULL);
      return NULL;
   }
   b->write_bank = web_linha_escrita;
   gfx_web.w = w;
   gfx_web.h = h;
   mudou = TRUE;
   return b;
}


/* web_gfx_exit:
 *  Frees the screen's memory; the canvas keeps its last picture.
 */
static void web_gfx_exit(BITMAP *b)
{
   (void)b;
   _AL_FREE(pixels);
   _AL_FREE(imagem);
   pixels = NULL;
   imagem = NULL;
   mudou = FALSE;
}


/* espera_retraces:
 *  Sleeps until the library's retrace counter has moved n times (nothing to wait for without
 *  the timer, as on X11).
 */
static void espera_retraces(int n)
{
   int antes = retrace_count;

   if (!_timer_installed)
      return;
   while (retrace_count - antes < n)
      _web_dorme(1);
}


/* _web_vsync:
 *  The retrace wait: shows the screen and sleeps until the next retrace.
 */
void _web_vsync(void)
{
   espera_retraces(1);
}


/* _web_set_palette:
 *  Keeps the colours as RGBA, each 6-bit component v shown as (v << 2) | (v >> 4) as on X11.
 *  With retracesync it waits two retraces: the library's fade loop spins on the retrace counter
 *  between its steps, which moves only when control passes here, so each step must leave it
 *  moved enough for the next; two retraces a step is also the desktop's pace (about 28 ms).
 */
void _web_set_palette(AL_CONST RGB *p, int from, int to, int retracesync)
{
   int i;

   for (i = from; i <= to; i++) {
      uint32_t r = (p[i].r << 2) | (p[i].r >> 4);
      uint32_t g = (p[i].g << 2) | (p[i].g >> 4);
      uint32_t b = (p[i].b << 2) | (p[i].b >> 4);
      cores[i] = 0xFF000000 | (b << 16) | (g << 8) | r;
   }
   mudou = TRUE;
   if (retracesync)
      espera_retraces(2);
}
