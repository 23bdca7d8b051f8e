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

/* The drivers' hooks that sleep: the timer's rest, the screen's vsync and palette (which waits
 * for retraces when asked), the system's yield. The library's rest, vsync, set_palette_range and
 * yield_timeslice call them by name on this platform (tools/allegro-web.patch), not through the
 * driver tables: the program is linked with ASYNCIFY_IGNORE_INDIRECT, which instruments only the
 * calls it can follow, and so leaves every other indirect call (drawing, files, the mixer) as
 * plain code, smaller and faster. */
AL_FUNC(void, _web_rest, (unsigned int ms, void (*callback)(void)));
AL_FUNC(void, _web_vsync, (void));
AL_FUNC(void, _web_set_palette, (AL_CONST RGB *p, int from, int to, int retracesync));
AL_FUNC(void, _web_yield_timeslice, (void));

/* Lists the instruments the playing MIDI file uses (flags for the 128 patches and the 128
 * drums), as play_midi loads them, without loading them; FALSE when no file is playing. In the
 * library's midi.c (tools/allegro-web.patch), for the sound driver's late instruments. */
AL_FUNC(int, _web_midi_instrumentos, (char *patches, char *drums));

#endif
