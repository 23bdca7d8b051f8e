// Scripted player: breadth-first search to the targets and flood fill for room, on the grid.
#include "estrategia.h"

#include <deque>
#include <initializer_list>

namespace jogador {

namespace {

constexpr int LONGE = 1 << 20;

// Steps from `inicio` to the nearest target, not passing through the snake or the portal.
int distancia(const Campo &campo, Celula inicio) {
    std::vector<int> dist(COLUNAS * LINHAS, -1);
    std::deque<Celula> fila{inicio};
    dist[inicio.indice()] = 0;
    while (!fila.empty()) {
        Celula c = fila.front();
        fila.pop_front();
        if (campo.alvo[c.indice()]) return dist[c.indice()];
        if (campo.zona[c.indice()] && c != inicio) continue;
        for (int d = 0; d < 4; d++) {
            Celula n = vizinha(c, d);
            if (!campo.dentro(n) || campo.ocupada[n.indice()] || dist[n.indice()] >= 0) continue;
            dist[n.indice()] = dist[c.indice()] + 1;
            fila.push_back(n);
        }
    }
    return -1;
}

// Free cells reachable from `inicio`; a reachable portal counts as endless room.
int espaco(const Campo &campo, Celula inicio) {
    std::vector<char> visto(COLUNAS * LINHAS, 0);
    std::deque<Celula> fila{inicio};
    visto[inicio.indice()] = 1;
    int n = 0;
    while (!fila.empty()) {
        Celula c = fila.front();
        fila.pop_front();
        if (campo.zona[c.indice()]) return LONGE;
        n++;
        for (int d = 0; d < 4; d++) {
            Celula v = vizinha(c, d);
            if (!campo.dentro(v) || campo.ocupada[v.indice()] || visto[v.indice()]) continue;
            visto[v.indice()] = 1;
            fila.push_back(v);
        }
    }
    return n;
}

}  // namespace

// The cell one step from `c` in direction `dir`; used by the planner and the head's tracker.
Celula vizinha(Celula c, int dir) {
    switch (dir) {
        case ESQUERDA: return {c.x - CELULA, c.y};
        case DIREITA: return {c.x + CELULA, c.y};
        case CIMA: return {c.x, c.y - CELULA};
        default: return {c.x, c.y + CELULA};
    }
}

// The reverse of a direction: the step the game refuses.
int contraria(int dir) {
    static const int oposta[4] = {DIREITA, ESQUERDA, BAIXO, CIMA};
    return oposta[dir];
}

// The arrow key that asks for a direction, as an X keysym name.
const char *tecla_de(int dir) {
    static const char *nomes[4] = {"Left", "Right", "Up", "Down"};
    return nomes[dir];
}

// Free cells straight ahead; the player pauses only with room ahead in case P is refused.
int livre_adiante(const Campo &campo, Celula cabeca, int dir) {
    int n = 0;
    for (Celula c = vizinha(cabeca, dir); campo.dentro(c) && !campo.ocupada[c.indice()] && !campo.zona[c.indice()];
         c = vizinha(c, dir))
        n++;
    return n;
}

// The next step for the head; called by the player once per step of the game.
Escolha escolhe(const Campo &campo, Celula cabeca, int dir) {
    struct Opcao {
        Escolha e;
        int area;
        int ate_portal;
    };
    std::vector<Opcao> opcoes;
    for (int d : {dir, (dir + 1) % 4, (dir + 2) % 4, (dir + 3) % 4}) {
        if (d == contraria(dir)) continue;
        Celula n = vizinha(cabeca, d);
        if (!campo.dentro(n) || campo.ocupada[n.indice()]) continue;
        Opcao o{};
        o.e.dir = d;
        if (campo.zona[n.indice()] && !campo.alvo[n.indice()]) {
            o.e.portal = true;
            o.e.distancia = -1;
            o.area = LONGE;
        } else {
            o.e.distancia = distancia(campo, n);
            o.area = espaco(campo, n);
        }
        o.e.segura = o.area >= campo.comprimento + 2;
        opcoes.push_back(o);
    }
    if (opcoes.empty()) return Escolha{dir, -1, false, false};   // boxed in: nothing saves this life

    // A safe step that brings a target nearer; straight on when it is as good. A step after
    // which going on straight would soon be fatal counts as longer: it leaves no margin for an
    // arrow that reaches the game a frame late.
    auto fatal = [&](Celula c) { return !campo.dentro(c) || campo.ocupada[c.indice()]; };
    auto custo = [&](const Opcao &o) {
        Celula um = vizinha(vizinha(cabeca, o.e.dir), o.e.dir), dois = vizinha(um, o.e.dir);
        return o.e.distancia + (fatal(um) ? 6 : fatal(dois) ? 2 : 0);
    };
    const Opcao *melhor = nullptr;
    for (const Opcao &o : opcoes)
        if (o.e.segura && !o.e.portal && o.e.distancia >= 0 && (!melhor || custo(o) < custo(*melhor))) melhor = &o;
    if (melhor) return melhor->e;

    // No target within reach: the portal, when it is next to the head, sets the snake down
    // elsewhere; else head for it, else keep to the most room.
    for (const Opcao &o : opcoes)
        if (o.e.portal) return o.e;
    Campo ao_portal = campo;
    ao_portal.alvo = campo.zona;
    for (Opcao &o : opcoes) o.ate_portal = distancia(ao_portal, vizinha(cabeca, o.e.dir));
    for (const Opcao &o : opcoes)
        if (o.e.segura && o.ate_portal >= 0 && (!melhor || o.ate_portal < melhor->ate_portal)) melhor = &o;
    if (melhor) return melhor->e;
    for (const Opcao &o : opcoes)
        if (!melhor || o.area > melhor->area) melhor = &o;
    return melhor->e;
}

}  // namespace jogador
