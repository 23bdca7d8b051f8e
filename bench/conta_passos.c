/* Measuring aid, preloaded into the native game (LD_PRELOAD) by bench/web_pagina.sh: writes the
 * time of each of the game's 60 ms waits, one per running frame and so one per step of the
 * snake, to the file named by VIMBA_PASSOS (milliseconds of the monotonic clock, one a line),
 * then waits as the library would. */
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
   if (ms == ESPERA_JOGO) {
      if (arquivo == NULL && getenv("VIMBA_PASSOS") != NULL)
         arquivo = fopen(getenv("VIMBA_PASSOS"), "w");
      if (arquivo != NULL) {
         struct timespec t;
         clock_gettime(CLOCK_MONOTONIC, &t);
         fprintf(arquivo, "%.3f\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6);
         fflush(arquivo);
      }
   }
   original(ms);
}
