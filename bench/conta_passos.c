/* Measuring aid, preloaded into the native game (LD_PRELOAD) by bench/web_pagina.sh and
 * bench/wine_passos.sh: writes the start and the end of each of the game's 60 ms waits, one per
 * running frame and so one per step of the snake, to the file named by VIMBA_PASSOS
 * (milliseconds of the monotonic clock, two a line), waiting as the library would in between. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* The game's wait after a running frame (ESPERA_JOGO in src/vimba.h). */
#define ESPERA_JOGO 60

void rest(unsigned int ms)
{
   static void (*original)(unsigned int) = NULL;
   static FILE *arquivo = NULL;
   if (original == NULL)
      original = (void (*)(unsigned int))dlsym(RTLD_NEXT, "rest");
   struct timespec antes, depois;
   clock_gettime(CLOCK_MONOTONIC, &antes);
   original(ms);
   clock_gettime(CLOCK_MONOTONIC, &depois);
   if (ms == ESPERA_JOGO) {
      if (arquivo == NULL && getenv("VIMBA_PASSOS") != NULL)
         arquivo = fopen(getenv("VIMBA_PASSOS"), "w");
      if (arquivo != NULL) {
         fprintf(arquivo, "%.3f %.3f\n", antes.tv_sec * 1e3 + antes.tv_nsec / 1e6,
                 depois.tv_sec * 1e3 + depois.tv_nsec / 1e6);
         fflush(arquivo);
      }
   }
}
