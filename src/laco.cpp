// The one frame loop: the game, the viewer of a kept run and the check, which differ only in
// where a frame's record comes from, whether the frame is drawn, and how long it waits.
#include "vimba.h"

namespace vimba {

bool desenhando = true;

constexpr int ESPERA_NEGRA = 100;        // the black screen before the first fade-in, ms

// Frame 0, the new game: its rules, the record of its one look (the pause's second), and, when
// drawn, its stars, its picture and the fade-in from black. Called once by main, the viewer and
// the check, before the frames.
void inicializa_jogo() {
    novo_jogo();
    le_entradas(0);
    comando.curta = espera_curta();
    fecha_quadro();
    if (desenhando) {
        avisa_pagina_pausa(pausado == SIM);
        semeia_estrelas();
        atualiza(comando.curta ? ESPERA_RAPIDA : ESPERA_JOGO);
        set_palette(black_palette);
        rest(ESPERA_NEGRA);
        fade_in(static_cast<RGB *>(arquivo[PALETA].dat), 1);
    }
    zera_tempo();
}

// One frame: while frames are shown, the controls' frame boundary, the screen keys and (watching)
// the viewer's keys; then the frame's record, the step, the picture and the wait. False once the
// run ends: by the record (Esc held, the close button, a signal; never before the first frame),
// the viewer's stop, or a kept run's last frame or first difference. Called by main's loop, the
// viewer and the check.
bool jogar() {
    if (desenhando) {
        atualiza_controles(comando.do_arquivo ? milesimos.load(std::memory_order_relaxed) : comando.ms);
        confere_teclas_tela();
        if (modo == Modo::REPRODUZ && !olha_espectador()) return false;
    }
    le_entradas(quadro_atual + 1);
    if (comando.fim != FIM_EM_CURSO && quadro_atual > 0) {
        fim_partida = comando.fim;
        return false;
    }
    comeca_quadro();
    passo();
    fecha_quadro();
    if (desenhando && (comando.trocou[PAUSA_JOGAR] != comando.trocou[PAUSA_ATUALIZA])) avisa_pagina_pausa(pausado == SIM);
    if (desenhando) atualiza((comando.curta ? ESPERA_RAPIDA : ESPERA_JOGO) / velocidade);
    return !fim_do_quadro();
}

}  // namespace vimba
