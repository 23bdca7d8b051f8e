/* What the web platform's drivers share among themselves (not for the program). */

#ifndef AINTWEB_H
#define AINTWEB_H

/* Runs the installed timer callbacks for the real time passed since the last call; called
 * whenever control passes through the drivers (rest, vsync, key events, the audio callback,
 * and a browser interval while the program sleeps). */
AL_FUNC(void, _web_timer_avanca, (void));

/* Shows the screen on the canvas when it or the palette changed since it was last shown;
 * called before every sleep. */
AL_FUNC(void, _web_gfx_mostra, (void));

/* Sleeps ms milliseconds, handing control to the browser; timers and the canvas are brought up
 * to date around it. */
AL_FUNC(void, _web_dorme, (unsigned int ms));

#endif
