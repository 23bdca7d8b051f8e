// Scripted player: choosing the snake's next step on the grid.
#ifndef JOGADOR_ESTRATEGIA_H
#define JOGADOR_ESTRATEGIA_H

#include "visao.h"

#include <vector>

namespace jogador {

// Directions, with the game's codes.
enum Direcao { ESQUERDA = 0, DIREITA = 1, CIMA = 2, BAIXO = 3 };

Celula vizinha(Celula c, int dir);
int contraria(int dir);
const char *tecla_de(int dir);   // the X keysym name of the arrow

// The field as the planner sees it, one entry per cell (COLUNAS * LINHAS).
struct Campo {
    int xmin = 20, xmax = 600, ymin = 20, ymax = 440;   // where the head may be, pixels
    std::vector<char> ocupada;   // the snake: a step there is fatal
    std::vector<char> zona;      // portal cells that take the snake away (harmless, not progress)
    std::vector<char> alvo;      // cells to head for
    int comprimento = 5;         // snake length, for the room check
    bool dentro(Celula c) const { return c.x >= xmin && c.x <= xmax && c.y >= ymin && c.y <= ymax; }
};

struct Escolha {
    int dir = DIREITA;
    int distancia = -1;          // steps to the nearest target, -1 when none can be reached
    bool portal = false;         // the step goes into the portal
    bool segura = true;          // the step leaves room enough to live on
};

// The next step for a head at `cabeca` that last moved in `dir`: the shortest way to a target
// that leaves room to live; when no target can be reached, into the portal or where there is
// most room.
Escolha escolhe(const Campo &campo, Celula cabeca, int dir);

// Free cells straight ahead of the head before a wall, the snake or the portal.
int livre_adiante(const Campo &campo, Celula cabeca, int dir);

}  // namespace jogador

#endif
