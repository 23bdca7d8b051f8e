// What the game tells the page around it in the browser (web/pagina/partida.js): its pause flag,
// which the screen's wake lock follows, and a run's results as it ends. Nothing elsewhere.
#include "vimba.h"

#ifdef ALLEGRO_WEB
#include <emscripten.h>
#endif

namespace vimba {

#ifdef ALLEGRO_WEB
// Under Node (the tests' builds) there is no page, and no Module.vimbaPausa to call.
EM_JS(void, web_js_pausa, (int p), {
    if (typeof Module.vimbaPausa === 'function') Module.vimbaPausa(p);
});

EM_JS(void, web_js_fim, (int tamanho, int recorde, int comidas, int segundos, int novo), {
    if (typeof Module.vimbaResultado !== 'function') return;
    Module.vimbaResultado({ tamanho: tamanho, recorde: recorde, comidas: comidas, segundos: segundos,
                            novoRecorde: novo });
});

// Tells the page the pause's flag (1 paused, 0 running); called by the loop where it changes and
// as a run starts.
void avisa_pagina_pausa(int pausado) { web_js_pausa(pausado ? 1 : 0); }

// Hands the page a run's results for its end screen; called by shutdown before the end message.
void avisa_pagina_fim(int tamanho, int recorde, int comidas, int segundos, bool novo_recorde) {
    web_js_fim(tamanho, recorde, comidas, segundos, novo_recorde ? 1 : 0);
}
#else
void avisa_pagina_pausa(int) {}
void avisa_pagina_fim(int, int, int, int, bool) {}
#endif

}  // namespace vimba
