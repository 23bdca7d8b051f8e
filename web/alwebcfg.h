/* Configuration of the library for the web (Emscripten): the platform this game's web port adds,
 * chosen by ALLEGRO_WEB in alplatf.h. Portable C core only, no assembler. */

#ifndef ALWEBCFG_H
#define ALWEBCFG_H

#ifndef SCAN_DEPEND
   #include <fcntl.h>
   #include <unistd.h>
   #include <sys/stat.h>
#endif

/* The program's own main runs as it is: nothing to mangle. */
#undef END_OF_MAIN
#define END_OF_MAIN()

/* What Emscripten's C library has. */
#define ALLEGRO_HAVE_DIRENT_H   1
#define ALLEGRO_HAVE_INTTYPES_H 1
#define ALLEGRO_HAVE_STDINT_H   1
#define ALLEGRO_HAVE_SYS_TIME_H 1
#define ALLEGRO_HAVE_SYS_STAT_H 1
#define ALLEGRO_HAVE_TIME_H     1

/* Describe this platform */
#define ALLEGRO_PLATFORM_STR  "Web"
#define ALLEGRO_USE_CONSTRUCTOR
#define ALLEGRO_LITTLE_ENDIAN

#ifndef ALLEGRO_NO_ASM
   #define ALLEGRO_NO_ASM
#endif

/* The drivers' declarations come after the library's own headers. */
#define ALLEGRO_EXTRA_HEADER     "allegro/platform/alweb.h"

#endif
