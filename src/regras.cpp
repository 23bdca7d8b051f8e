// Game rules: the world's state, the snake, steering, collisions, placement, portal and pause.
#include "vimba.h"

namespace vimba {

segmento *inicio = nullptr;
segmento *ultimo = nullptr;
coordenada comida[NUM_COMIDAS];
coordenada portal;
int tamanho_vimba = 0;
int pontos = 0;
int tamanho_execucao = 0;
int maximo_pontos = 0;
std::atomic<int> tempo{0};
std::atomic<int> milesimos{0};
int pausa_pedida = 0;
int pausado = NAO;
static int milesimos_troca = 0;  // milesimos at the last toggle by P, ms
int direcao = DIREITA;
int direcao_anterior = ESQUERDA;
Alcance alcance;
uint64_t semente_estrelas = 0;

// Plays one effect the way every rule does; called by the hazard, meal and portal rules.
static void toca(int objeto) {
    play_sample(som(objeto), VOLUME_SOM, PAN_SOM, FREQ_SOM, 0);
}

// The y of the entrance, where every life begins; called by the new game and the restart.
static int y_entrada() {
    return LINHA_ENTRADA * imagem(BMP_MURO)->h;
}

// ---- The snake ----------------------------------------------------------

// Pushes n new nodes onto the head and counts one meal; called on a meal, a new game and a restart.
void aumenta_vimba(int n) {
    for (int i = 0; i < n; i++) {
        segmento *novo = new segmento{inicio->x, inicio->y, inicio};
        inicio = novo;
        tamanho_vimba++;
        if (tamanho_vimba > maximo_pontos) maximo_pontos = tamanho_vimba;
        if (tamanho_vimba > tamanho_execucao) tamanho_execucao = tamanho_vimba;
    }
    pontos++;
}

// Frees every node of the snake and leaves the list empty; called at the end of a check, so that
// a process checking run after run keeps no snake.
void solta_vimba() {
    for (segmento *s = inicio; s != nullptr;) {
        segmento *seguinte = s->proximo;
        delete s;
        s = seguinte;
    }
    inicio = ultimo = nullptr;
}

// A new game's rules: the snake at the entrance, the portal and the food, drawn from the generator
// in that order; then the star field's own generator is split off (the stars are the drawing's,
// laid from it without touching the rules' draws, which skip as many as the field takes, as
// they always have). The recording or the feed is rewound first. Called by inicializa_jogo; a
// snake from before is the caller's to free (solta_vimba), as the check does at its end.
void novo_jogo() {
    comeca_partida();
    inicio = ultimo = new segmento{0, y_entrada(), nullptr};
    tamanho_vimba = 1;
    tamanho_execucao = 1;
    for (coordenada &c : comida) c = {MARCA_FORA, MARCA_FORA};
    gera_portal();
    for (int i = 0; i < NUM_COMIDAS; i++) gera_comida(i);
    aumenta_vimba(CRESCIMENTO);
    pontos = 0;
    semente_estrelas = estado_sorteio;
    for (int i = 0; i < SORTEIOS_ESTRELAS; i++) sorteia();
}

// Starts the next life at the entrance, reusing the dead head as the new tail; called by jogar.
void recomeca_jogo() {
    segmento *s = inicio->proximo;
    while (s != nullptr) {
        segmento *seguinte = s->proximo;
        delete s;
        s = seguinte;
    }
    inicio->proximo = nullptr;
    inicio->x = 0;
    inicio->y = y_entrada();
    ultimo = inicio;
    tamanho_vimba = 1;
    aumenta_vimba(CRESCIMENTO);
    pontos = 0;
    zera_tempo();
    movimenta(-1);
}

// True when the head lies on another node of the snake; called by suicidio and the frame's rules.
static bool na_propria_vimba() {
    for (segmento *s = inicio->proximo; s != nullptr; s = s->proximo)
        if (s->x == inicio->x && s->y == inicio->y) return true;
    return false;
}

// The step: one frame's record (comando) applied to the world through the rules. The seconds it
// carries are added to the life's clock; then, unless the pause's first look answers paused, a
// step, a death, a portal transit and a meal; then the pause's second look, which chooses the
// frame's wait. Counts what the frame reached and answers what the rules did (MORREU_NO_MURO,
// MORDEU, ATRAVESSOU, COMEU; 0 while paused). Called by the loop for every frame after the new
// game's, whatever the record's source.
int passo() {
    tempo.fetch_add(comando.segundos, std::memory_order_relaxed);
    alcance.segundos += comando.segundos;
    const int pausa_antes = pausado;
    int feito = 0;
    if (pause(PAUSA_JOGAR) != SIM) {
        movimenta(0);
        if (suicidio() == SIM) {
            feito |= na_propria_vimba() ? MORDEU : MORREU_NO_MURO;
            recomeca_jogo();
        }
        if (entrou_portal() == SIM) {
            feito |= ATRAVESSOU;
            muda_posicao(-1);
        }
        if (verifica_colisao() == SIM) {
            feito |= COMEU;
            aumenta_vimba(CRESCIMENTO);
        }
    }
    comando.curta = espera_curta();
    alcance.muro += (feito & MORREU_NO_MURO) != 0;
    alcance.mordidas += (feito & MORDEU) != 0;
    alcance.portais += (feito & ATRAVESSOU) != 0;
    alcance.comidas += (feito & COMEU) != 0;
    alcance.pausas += pausa_antes == NAO && pausado == SIM;
    return feito;
}

// ---- Steering and movement ----------------------------------------------

// The direction that reverses the given one.
static int oposta(int direcao) {
    static const int opostas[] = {DIREITA, ESQUERDA, BAIXO, CIMA};
    return opostas[direcao];
}

// With -1 resets the steering to "right"; otherwise judges the record's arrows, oldest first,
// while the steering is open (the head in the window, the tail out of the entrance), and moves
// one step. The arrows it judged and the turns they made are noted in the record; those it could
// not judge wait for the next frame. Called by the step (0) and recomeca_jogo (-1).
void movimenta(int a) {
    if (a == -1) {
        direcao = DIREITA;
        direcao_anterior = ESQUERDA;
        return;
    }
    int antes_x = inicio->x;
    int antes_y = inicio->y;
    bool na_janela = antes_x >= 0 && antes_x <= LARGURA_TELA && antes_y >= 0 && antes_y <= ALTURA_TELA;
    if (na_janela && ultimo->x > 0) {
        Comando &c = comando;
        for (; c.setas_tomadas < c.num_setas; c.setas_tomadas++) {
            const int pedida = c.setas[c.setas_tomadas];
            if (oposta(pedida) == direcao_anterior || pedida == direcao) continue;
            direcao = pedida;
            c.viradas[c.num_viradas++] = pedida;
        }
    }
    int passo = imagem(BMP_SEGMENTO)->w;
    switch (direcao) {
        case ESQUERDA: inicio->x -= passo; break;
        case DIREITA: inicio->x += passo; break;
        case CIMA: inicio->y -= passo; break;
        case BAIXO: inicio->y += passo; break;
    }
    direcao_anterior = direcao;
    for (segmento *s = inicio->proximo; s != nullptr; s = s->proximo) {
        int seu_x = s->x, seu_y = s->y;
        s->x = antes_x;
        s->y = antes_y;
        antes_x = seu_x;
        antes_y = seu_y;
    }
}

// ---- Collisions, hazards and eating -------------------------------------

// -1 when image a at (ax, ay) and image b at (bx, by) overlap; called by placement and eating.
int colisao(BITMAP *a, int ax, int ay, BITMAP *b, int bx, int by) {
    if (ax < bx + b->w && bx < ax + a->w && ay < by + b->h && by < ay + a->h) return SIM;
    return NAO;
}

// The portal's centre on each axis (odd sizes drop the half pixel).
static int centro_x() { return (2 * portal.x + imagem(BMP_PORTAL)->w) / 2; }
static int centro_y() { return (2 * portal.y + imagem(BMP_PORTAL)->h) / 2; }

// -1 when the image at (x, y) overlaps the 60 x 60 hot zone round the portal's centre;
// called by entrou_portal.
int colisao_portal(BITMAP *img, int x, int y) {
    int zx = centro_x() - ZONA_RECUO;
    int zy = centro_y() - ZONA_RECUO;
    if (x < zx + ZONA_LADO && zx < x + img->w && y < zy + ZONA_LADO && zy < y + img->h) return SIM;
    return NAO;
}

// -1 (with its sound) when the head lies on another node or in the wall; called by jogar.
int suicidio() {
    int hx = inicio->x, hy = inicio->y;
    if (na_propria_vimba()) {
        toca(SOM_MORDIDA);
        return SIM;
    }
    int w = imagem(BMP_MURO)->w, h = imagem(BMP_MURO)->h;
    if (hx >= w && hx <= LARGURA_TELA - 2 * w && hy >= h && hy <= ALTURA_TELA - 2 * h) return NAO;
    // Far outside the window (portal transit): no wall there.
    if (hx < -w || hx > LARGURA_TELA || hx <= -2 * w || hy > ALTURA_TELA || hy <= -2 * h) return NAO;
    toca(SOM_MURO);
    return SIM;
}

// -1 when the head overlaps a food item, lowest index first, which is re-placed and sounded;
// called by jogar.
int verifica_colisao() {
    for (int i = 0; i < NUM_COMIDAS; i++) {
        if (colisao(imagem(BMP_SEGMENTO), inicio->x, inicio->y, imagem(BMP_COMIDA), comida[i].x, comida[i].y) == SIM) {
            gera_comida(i);
            toca(SOM_COMER);
            return SIM;
        }
    }
    return NAO;
}

// ---- Placement of food and portal ---------------------------------------

// True when an image at (x, y) overlaps any node of the snake, head to tail. The overlap test is
// symmetric, so the order of its two images does not matter.
static bool sobre_vimba(BITMAP *img, int x, int y) {
    for (segmento *s = inicio; s != nullptr; s = s->proximo)
        if (colisao(img, x, y, imagem(BMP_SEGMENTO), s->x, s->y) == SIM) return true;
    return false;
}

// True when an image at (x, y) overlaps any food item but item `exceto`, in index order.
static bool sobre_comida(BITMAP *img, int x, int y, int exceto) {
    for (int j = 0; j < NUM_COMIDAS; j++)
        if (j != exceto && colisao(img, x, y, imagem(BMP_COMIDA), comida[j].x, comida[j].y) == SIM) return true;
    return false;
}

// Draws grid candidates for food item i until one is free, or parks the item after 101 tries;
// called by the new game and by the meal.
void gera_comida(int i) {
    BITMAP *c = imagem(BMP_COMIDA);
    int w = imagem(BMP_MURO)->w, h = imagem(BMP_MURO)->h;
    int contados = 0;
    for (;;) {
        comida[i].x = sorteia() % (LARGURA_TELA - 2 * w) + w;
        comida[i].y = sorteia() % (ALTURA_TELA - 3 * h) + 2 * h;
        int x = comida[i].x, y = comida[i].y;
        if (x % GRADE != 0 || y % GRADE != 0) continue;
        bool rejeitada = sobre_vimba(c, x, y) || sobre_comida(c, x, y, i) ||
                         colisao(c, x, y, imagem(BMP_PORTAL), portal.x, portal.y) == SIM;
        if (contados++ > TOLERANCIA_COMIDA) {
            comida[i] = {ESTACIONADA, ESTACIONADA};
            return;
        }
        if (!rejeitada) return;
    }
}

// True when the portal at its current place clears the snake and every food item.
static bool portal_livre() {
    BITMAP *p = imagem(BMP_PORTAL);
    return !sobre_vimba(p, portal.x, portal.y) && !sobre_comida(p, portal.x, portal.y, -1);
}

// Draws portal candidates until one lies on its grid and is free; called by the new game and the
// transit. After LIMITE_PORTAL candidates the 153 grid places are scanned from a random start,
// so oversized images cannot hang a frame; if none is free the last candidate stays.
void gera_portal() {
    BITMAP *p = imagem(BMP_PORTAL);
    for (int tentativa = 0; tentativa < LIMITE_PORTAL; tentativa++) {
        portal.x = sorteia() % PORTAL_MOD_X + PORTAL_MIN;
        portal.y = sorteia() % PORTAL_MOD_Y + PORTAL_MIN;
        int cx = centro_x(), cy = centro_y();
        if ((cx - PORTAL_CENTRO) % GRADE != 0 || (cy - PORTAL_CENTRO) % GRADE != 0) continue;
        if (portal_livre()) return;
    }
    // The grid places: the smallest x (and y) in range whose centre less 9 is on the grid.
    coordenada ultimo_candidato = portal;
    const int colunas = PORTAL_MOD_X / GRADE, linhas = PORTAL_MOD_Y / GRADE;
    int x0 = PORTAL_MIN, y0 = PORTAL_MIN;
    while ((x0 + p->w / 2 - PORTAL_CENTRO) % GRADE != 0) x0++;
    while ((y0 + p->h / 2 - PORTAL_CENTRO) % GRADE != 0) y0++;
    const int lugares = colunas * linhas;
    int partida = sorteia() % lugares;
    for (int k = 0; k < lugares; k++) {
        int lugar = (partida + k) % lugares;
        portal.x = x0 + GRADE * (lugar % colunas);
        portal.y = y0 + GRADE * (lugar / colunas);
        if (portal_livre()) return;
    }
    portal = ultimo_candidato;
}

// ---- Portal transit -----------------------------------------------------

// Takes the head off the field when it meets the hot zone (unless the tail is still on the trail);
// -1 once the tail has reached the portal's mouth. Called by jogar.
int entrou_portal() {
    if (colisao_portal(imagem(BMP_SEGMENTO), inicio->x, inicio->y) == SIM && ultimo->x != MARCA_FORA &&
        ultimo->y != MARCA_FORA) {
        inicio->x = MARCA_FORA;
        inicio->y = MARCA_FORA;
        toca(SOM_PORTAL);
    }
    return (ultimo->x == MARCA_FORA && ultimo->y == MARCA_FORA) ? SIM : NAO;
}

// With -1 moves the portal; then sets the head on the portal's exit cell. Called by jogar.
void muda_posicao(int a) {
    if (a == -1) gera_portal();
    inicio->x = centro_x() - PORTAL_CENTRO;
    inicio->y = centro_y() - PORTAL_CENTRO;
}

// ---- Pause --------------------------------------------------------------

// One look of the pause at the frame's record (chamada: PAUSA_JOGAR before the rules,
// PAUSA_ATUALIZA before the wait); answers -1 while paused. From the devices: P toggles (200 ms
// apart, once the snake is in), the millisecond counter is kept small, an arrow resumes, and the
// player turning away pauses a running game once the snake is in and on the field (never in the
// entrance or in portal transit) without touching the time of the last toggle, so P resumes at
// once. From a kept run the file alone decides where the flag flips, each flip taken in the order
// the frame meets it. A flip is noted in the record.
int pause(int chamada) {
    Comando &c = comando;
    if (c.do_arquivo) {
        const bool alcancavel = chamada == PAUSA_JOGAR ||
                                ((!c.troca[PAUSA_JOGAR] || c.trocou[PAUSA_JOGAR]) && c.setas_tomadas == c.num_setas);
        if (c.troca[chamada] && !c.trocou[chamada] && alcancavel) {
            pausado = (pausado == SIM) ? NAO : SIM;
            c.trocou[chamada] = true;
        }
        return pausado;
    }
    if (c.afastou) {
        pausa_pedida = 1;
        c.afastou = false;
    }
    int pause = pausado;
    if (pausa_pedida != 0) {
        if (pause == SIM) {
            pausa_pedida = 0;
        } else if (ultimo->x > 0 && inicio->x != MARCA_FORA && inicio->y != MARCA_FORA) {
            pause = SIM;
            pausa_pedida = 0;
        }
    }
    if (c.p && ultimo->x > 0 && c.ms - milesimos_troca > GUARDA_PAUSA) {
        pause = (pause == SIM) ? NAO : SIM;
        milesimos_troca = c.ms;
    }
    if (c.ms > VOLTA_MILESIMOS) {
        milesimos.store(0, std::memory_order_relaxed);
        c.ms = 0;
        milesimos_troca = 0;
    }
    if (pause == SIM && c.seta) pause = NAO;
    if (pause != pausado) {
        pausado = pause;
        c.trocou[chamada] = true;
    }
    return pausado;
}

// The pause's second look, skipped while the head is off the field (in portal transit); true when
// the frame waits the short time, which the record keeps. Called by the step and the new game.
bool espera_curta() {
    const bool fora = inicio->x == MARCA_FORA || inicio->y == MARCA_FORA;
    return fora || pause(PAUSA_ATUALIZA) == SIM;
}

// The pause and the steering as at start-up; called when a replay begins.
void zera_regras() {
    pausado = NAO;
    milesimos_troca = 0;
    pausa_pedida = 0;
    movimenta(-1);
}

// ---- Library callbacks --------------------------------------------------

// Counts a second for the next frame to take (comeca_quadro); the library calls it every 1000 ms
// on its timer thread.
void tempo_jogo() { segundos_pendentes.fetch_add(1, std::memory_order_relaxed); }

// Counts milliseconds for the pause guard; the library calls it every 1 ms on its timer thread.
void milesimos_passados() { milesimos.fetch_add(1, std::memory_order_relaxed); }

}  // namespace vimba
