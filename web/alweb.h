/* The web platform's drivers, as the program sees them. */

#ifndef ALWEB_H
#define ALWEB_H

#ifndef ALLEGRO_WEB
   #error bad include
#endif

/* System driver */
#define SYSTEM_WEB              AL_ID('W','E','B',' ')
AL_VAR(SYSTEM_DRIVER, system_web);

/* Timer driver */
#define TIMER_WEB               AL_ID('W','E','B','T')
AL_VAR(TIMER_DRIVER, timer_web);

/* Keyboard driver */
#define KEYBOARD_WEB            AL_ID('W','E','B','K')
AL_VAR(KEYBOARD_DRIVER, keyboard_web);

/* Graphics driver: the canvas */
#define GFX_WEB                 AL_ID('W','E','B','G')
AL_VAR(GFX_DRIVER, gfx_web);

/* Digital sound driver: Web Audio */
#define DIGI_WEB                AL_ID('W','E','B','S')
AL_VAR(DIGI_DRIVER, digi_web);

#define JOY_TYPE_WEB            AL_ID('W','E','B','J')
AL_VAR(JOYSTICK_DRIVER, joystick_web);

#endif
