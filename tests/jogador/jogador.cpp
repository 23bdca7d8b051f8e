// Scripted player for Space Vimba: plays the real game through its window and reports what it saw.
//
// It knows only the window's pixels and sends only key events.
// Usage: jogador [--dados ARQ] [--janela ID] [--prazo S] [--soak S]
//   --dados ARQ  the game's data file, for the looks of segments, food and portal (vimba.dat)
//   --janela ID  the game's window (default: the window titled "Space Vimba")
//   --prazo S    seconds of play to reach the goals before giving up (default 45)
//   --soak S     play for S seconds instead, eating, taking the portal and pausing now and then
//   --quadros D  on a death or a lost head, write the last frames seen into folder D (PPM)
// The goals: go through the portal and see it move, pause and see the snake hold still while
// the stars move, and grow one snake to a length of 17 or more; then hold Esc. The exit status
// is 0 when the goals were met (with --soak: when the game lived to the end), else 1.
#include "estrategia.h"
#include "tela.h"
#include "visao.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

using namespace jogador;

namespace {

double inicio_ms = 0;

// One line of the player's log on stdout, with the time since play began.
void relata(const char *formato, ...) {
    std::printf("[%7.2f] ", inicio_ms > 0 ? (agora_ms() - inicio_ms) / 1000 : 0.0);
    va_list a;
    va_start(a, formato);
    std::vprintf(formato, a);
    va_end(a);
    std::printf("\n");
    std::fflush(stdout);
}

// A cheap fingerprint of a frame: any change of the picture changes it.
uint64_t impressao(const std::vector<uint32_t> &px) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : px) h = (h ^ p) * 1099511628211ull;
    return h;
}

// What a new frame told about the snake.
enum Evento { NADA, PASSO, VIDA_NOVA, ENTROU, SAIU, PERDIDA };

// Follows the snake's head from frame to frame: the head is the cell the snake has just
// covered, next to where it was, in the direction it went or was last told to turn.
struct Rastro {
    bool conhecida = false;
    Celula cabeca;
    int dir = DIREITA;
    int pedida = -1;            // arrow sent since the last step
    int atrasos = 0;            // turns asked for that the step did not take
    int ultimas_novas = 0;      // cells the last frame newly covered
    int pedida_antes = -1;      // the arrow the last step was judged with
    bool transito = false;      // the head is inside the portal
    std::vector<char> antes = std::vector<char>(COLUNAS * LINHAS, 0);

    // Takes in the snake cells of a new frame; `zona` holds the portal's cells, `entrada` the
    // cell every life starts on, `saida` the portal's exit cell.
    Evento atualiza(const std::vector<char> &cobra, const std::vector<char> &zona, Celula entrada, Celula saida) {
        if (cobra == antes) return NADA;
        std::vector<Celula> novas;
        for (int i = 0; i < COLUNAS * LINHAS; i++)
            if (cobra[i] && !antes[i]) novas.push_back(Celula{(i % COLUNAS) * CELULA, (i / COLUNAS) * CELULA});
        ultimas_novas = static_cast<int>(novas.size());
        const std::vector<char> anterior = antes;
        antes = cobra;
        auto tem = [&](Celula c) { return c.na_tela() && cobra[c.indice()]; };
        auto nova = [&](Celula c) { return c.na_tela() && cobra[c.indice()] && !anterior[c.indice()]; };

        // A life begins with the snake in the entrance of the left wall, heading right; it keeps
        // to that row until it is steered, so a first look may find it a few steps on.
        auto na_linha = [&]() {
            Celula c{CELULA * COLUNAS, entrada.y};
            for (int i = 0; i < COLUNAS * LINHAS; i++)
                if (cobra[i]) {
                    if (i / COLUNAS != entrada.y / CELULA) return Celula{-1, -1};
                    c.x = std::min(c.x, (i % COLUNAS) * CELULA);
                }
            return c;
        };
        Celula inicio_linha = entrada;
        if (!nova(entrada) && !conhecida) inicio_linha = na_linha();
        if (nova(entrada) || (!conhecida && inicio_linha.x >= 0 && tem(inicio_linha))) {
            Celula c = inicio_linha;
            while (tem(vizinha(c, DIREITA))) c = vizinha(c, DIREITA);
            cabeca = c;
            dir = DIREITA;
            pedida = -1;
            transito = false;
            conhecida = true;
            return VIDA_NOVA;
        }
        if (!conhecida) return NADA;

        if (transito) {
            // The head comes out at the portal's exit cell, still going the same way.
            if (novas.empty()) return NADA;
            Celula c = novas[0];
            for (Celula n : novas)
                if (n == saida) c = n;
            cabeca = c;
            transito = false;
            pedida = -1;
            return SAIU;
        }

        const int pedida_agora = pedida;
        pedida = -1;
        pedida_antes = pedida_agora;
        int opcoes[2] = {pedida_agora, dir};
        for (int d : opcoes) {
            if (d < 0 || d == contraria(dir)) continue;
            Celula c = vizinha(cabeca, d);
            if (tem(c) && (nova(c) || novas.empty())) {
                if (pedida_agora >= 0 && pedida_agora != dir && d == dir) atrasos++;
                cabeca = c;
                dir = d;
                return PASSO;
            }
        }
        // The head vanished on a portal cell: the portal took it.
        for (int d : opcoes) {
            if (d < 0 || d == contraria(dir)) continue;
            Celula c = vizinha(cabeca, d);
            if (c.na_tela() && zona[c.indice()] && !tem(c)) {
                dir = d;
                transito = true;
                return ENTROU;
            }
        }
        // Frames went by unseen: follow the newly covered cells from the head.
        Celula c = cabeca;
        std::vector<char> usada(novas.size(), 0);
        for (bool andou = true; andou;) {
            andou = false;
            for (size_t i = 0; i < novas.size(); i++) {
                if (usada[i]) continue;
                for (int d = 0; d < 4; d++)
                    if (vizinha(c, d) == novas[i]) {
                        usada[i] = 1;
                        c = novas[i];
                        dir = d;
                        andou = true;
                    }
            }
        }
        if (c != cabeca) {
            cabeca = c;
            return PASSO;
        }
        if (novas.size() == 1) {
            cabeca = novas[0];
            return PASSO;
        }
        return PERDIDA;
    }
};

enum EstadoPausa { SEM_PAUSA, PEDIDA, RETOMANDO };

struct Opcoes {
    std::string dados = "vimba.dat";
    unsigned long janela = 0;
    double prazo = 45;
    double soak = 0;
    std::string quadros;
};

// Reads the command line; exits with status 2 on anything it does not know.
Opcoes le_opcoes(int argc, char **argv) {
    Opcoes o;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--dados" && v) o.dados = argv[++i];
        else if (a == "--janela" && v) o.janela = std::strtoul(argv[++i], nullptr, 0);
        else if (a == "--prazo" && v) o.prazo = std::atof(argv[++i]);
        else if (a == "--soak" && v) o.soak = std::atof(argv[++i]);
        else if (a == "--quadros" && v) o.quadros = argv[++i];
        else {
            std::fprintf(stderr, "usage: jogador [--dados ARQ] [--janela ID] [--prazo S] [--soak S] [--quadros D]\n");
            std::exit(2);
        }
    }
    return o;
}

// The last frames seen, kept for a look after something went wrong.
struct Memoria {
    static constexpr int N = 8;
    std::vector<uint32_t> px[N];
    double quando[N] = {};
    int proximo = 0, gravados = 0;

    void guarda(const std::vector<uint32_t> &p, double t) {
        px[proximo] = p;
        quando[proximo] = t;
        proximo = (proximo + 1) % N;
    }
    // Writes them oldest first as PASTA/NNN-K.ppm.
    void grava(const std::string &pasta) {
        if (pasta.empty()) return;
        gravados++;
        for (int k = 0; k < N; k++) {
            const auto &p = px[(proximo + k) % N];
            if (p.empty()) continue;
            char nome[64];
            std::snprintf(nome, sizeof nome, "/%03d-%d.ppm", gravados, k);
            FILE *f = std::fopen((pasta + nome).c_str(), "wb");
            if (!f) return;
            std::fprintf(f, "P6\n%d %d\n255\n", LARGURA, ALTURA);
            for (uint32_t c : p) {
                unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                        static_cast<unsigned char>(c)};
                std::fwrite(rgb, 1, 3, f);
            }
            std::fclose(f);
        }
        std::string tempos;
        for (int k = 0; k < N; k++) tempos += " " + std::to_string(static_cast<int>(quando[(proximo + k) % N] - inicio_ms));
        relata("frames written to %s/%03d-*.ppm, at ms%s", pasta.c_str(), gravados, tempos.c_str());
    }
};

}  // namespace

// Plays one run of the game: waits out the fade-in and the entrance, steers to food, takes the
// portal, pauses and resumes, then holds Esc.
int main(int argc, char **argv) {
    const Opcoes opcoes = le_opcoes(argc, argv);
    Referencia ref;
    Tela tela;
    std::string erro;
    if (!ref.carrega(opcoes.dados, erro) || !tela.abre(erro)) {
        std::fprintf(stderr, "jogador: %s\n", erro.c_str());
        return 1;
    }
    if (!tela.acha_janela("Space Vimba", opcoes.janela, 15)) {
        std::fprintf(stderr, "jogador: the game's window did not appear\n");
        return 1;
    }
    tela.aponta();

    // The new game shows its first frame in full colour for a moment, then goes black and fades
    // in: play begins once the colours have held for a while.
    std::vector<uint32_t> px, px_parado;
    for (double fim = agora_ms() + 20000, prontas = 0;;) {
        if (!tela.captura(px)) {
            std::fprintf(stderr, "jogador: the window closed before play began\n");
            return 1;
        }
        if (!ref.cores_prontas(px.data())) prontas = 0;
        else if (prontas == 0) prontas = agora_ms();
        else if (agora_ms() - prontas >= 150) break;
        if (agora_ms() > fim) {
            std::fprintf(stderr, "jogador: the picture never came up in the game's colours\n");
            return 1;
        }
        dorme_ms(20);
    }
    inicio_ms = agora_ms();
    relata("window 0x%lx in full colour; playing", tela.janela());

    const bool soak = opcoes.soak > 0;
    const bool detalhes = std::getenv("JOGADOR_DETALHES") != nullptr;   // a line per step
    const double limite_ms = 1000 * (soak ? opcoes.soak : opcoes.prazo);
    const Celula entrada = ref.entrada();
    Rastro rastro;
    std::vector<std::pair<const char *, double>> soltar;   // held keys and when to let go

    int quadros = 0, passos = 0, perdidos = 0, vidas = 0, comidas = 0, portais = 0, pausas = 0;
    int tamanho = -1, maior = 0, recorde_lido = -1, estrelas_pausa = 0;
    int portal_cx = 0, portal_cy = 0, antes_cx = 0, antes_cy = 0;
    int passos_desde_saida = 1 << 20, comprimento_entrada = 0;
    double ultimo_portal = 0, ultima_pausa = 0;
    bool quer_portal = true, quer_pausa = true;
    EstadoPausa pausa = SEM_PAUSA;
    int passos_na_pedida = 0, parados = 0;
    double desde_parado = 0, retomada = 0;
    uint64_t ultima_impressao = 0;
    bool janela_viva = true;
    Memoria memoria;

    for (;;) {
        const double agora = agora_ms();
        for (auto it = soltar.begin(); it != soltar.end();) {
            if (agora >= it->second) {
                tela.solta(it->first);
                it = soltar.erase(it);
            } else {
                ++it;
            }
        }
        const bool metas = portais > 0 && pausas > 0 && maior >= 17;
        if ((!soak && metas) || agora - inicio_ms > limite_ms) break;

        if (!tela.captura(px)) {
            janela_viva = false;
            relata("the window is gone");
            break;
        }
        const uint64_t h = impressao(px);
        if (h == ultima_impressao) {
            dorme_ms(2);
            continue;
        }
        ultima_impressao = h;
        quadros++;
        if (!opcoes.quadros.empty()) memoria.guarda(px, agora);
        const Leitura l = ref.le(px.data());

        // The score line: meals show as the current length going up by four.
        // A life starts at length 5; what the first look or a new life shows above it was eaten.
        if (l.tamanho_atual > 0) {
            if (tamanho > 0 && l.tamanho_atual > tamanho) {
                comidas += (l.tamanho_atual - tamanho) / 4;
                relata("ate: length %d", l.tamanho_atual);
            } else if (tamanho < 0 || l.tamanho_atual < tamanho) {
                comidas += std::max(l.tamanho_atual - 5, 0) / 4;
                if (tamanho > 0) relata("the length fell from %d to %d", tamanho, l.tamanho_atual);
                if (tamanho > 0) memoria.grava(opcoes.quadros);
            }
            tamanho = l.tamanho_atual;
            maior = std::max(maior, tamanho);
        }
        if (l.tamanho_maximo > 0) recorde_lido = l.tamanho_maximo;
        if (l.tem_portal) {
            portal_cx = l.portal_cx;
            portal_cy = l.portal_cy;
        }
        const Celula saida = Referencia::saida_portal(portal_cx, portal_cy);
        std::vector<char> zona(COLUNAS * LINHAS, 0);
        if (portal_cx > 0)
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    Celula c{saida.x + dx * CELULA, saida.y + dy * CELULA};
                    if (c.na_tela()) zona[c.indice()] = 1;
                }

        const Evento ev = rastro.atualiza(l.cobra, zona, entrada, saida);
        switch (ev) {
            case VIDA_NOVA:
                vidas++;
                passos_desde_saida = 1 << 20;
                if (vidas > 1) {
                    relata("a new life began (death %d)", vidas - 1);
                    memoria.grava(opcoes.quadros);
                }
                break;
            case ENTROU:
                antes_cx = portal_cx;
                antes_cy = portal_cy;
                comprimento_entrada = std::max(l.celulas_cobra() + 1, tamanho);
                relata("the portal at (%d,%d) took the head", antes_cx, antes_cy);
                break;
            case SAIU:
                passos_desde_saida = 0;
                if (l.tem_portal && (l.portal_cx != antes_cx || l.portal_cy != antes_cy)) {
                    portais++;
                    ultimo_portal = agora;
                    quer_portal = false;
                    relata("portal moved (%d,%d) -> (%d,%d); the head came out at (%d,%d)%s", antes_cx, antes_cy,
                           l.portal_cx, l.portal_cy, rastro.cabeca.x, rastro.cabeca.y,
                           rastro.cabeca == saida ? ", its exit cell" : "");
                } else {
                    relata("the snake came out at (%d,%d) with the portal where it was", rastro.cabeca.x,
                           rastro.cabeca.y);
                }
                break;
            case PASSO:
                passos++;
                passos_desde_saida++;
                break;
            case PERDIDA:
                perdidos++;
                relata("lost track of the head at (%d,%d) going %d, arrow %d, %d new cells", rastro.cabeca.x,
                       rastro.cabeca.y, rastro.dir, rastro.pedida_antes, rastro.ultimas_novas);
                memoria.grava(opcoes.quadros);
                break;
            case NADA:
                break;
        }

        // The field as the planner sees it in this frame.
        auto monta_campo = [&]() {
            Campo campo;
            campo.xmin = ref.muro_w;
            campo.xmax = LARGURA - 2 * ref.muro_w;
            campo.ymin = ref.muro_h;
            campo.ymax = ALTURA - 2 * ref.muro_h;
            campo.ocupada = l.cobra;
            campo.comprimento = std::max(l.celulas_cobra(), tamanho);
            // While the snake is still coming out of the portal, its cells take nobody away.
            const bool zona_ativa = passos_desde_saida >= comprimento_entrada - 1;
            campo.zona = zona_ativa ? zona : std::vector<char>(COLUNAS * LINHAS, 0);
            if (quer_portal) {
                campo.alvo = zona;
            } else {
                campo.alvo = l.comida;
                for (int i = 0; i < COLUNAS * LINHAS; i++)
                    if (campo.zona[i]) campo.alvo[i] = 0;
            }
            return campo;
        };
        // The arrow that ends the pause also steers the first step after it (an arrow sent just
        // before P may still wait in the game's key buffer: the later one decides).
        auto retoma = [&]() {
            const int d = escolhe(monta_campo(), rastro.cabeca, rastro.dir).dir;
            tela.aperta(tecla_de(d));
            soltar.push_back({tecla_de(d), agora + 80});
            rastro.pedida = d;
            retomada = agora;
        };

        // The pause: P pressed, then the snake must hold still while the frames go on.
        bool pode_guiar = ev == PASSO || ev == SAIU;
        if (pausa == PEDIDA) {
            pode_guiar = false;
            if (ev == NADA) {
                if (parados++ == 0) {
                    px_parado = px;
                    desde_parado = agora;
                }
                if (parados >= 10 && agora - desde_parado >= 300) {
                    estrelas_pausa = ref.estrelas_diferentes(px_parado.data(), px.data(), l);
                    if (estrelas_pausa >= 20) {
                        pausas++;
                        quer_pausa = false;
                        relata("paused: the snake held still for %d frames over %.0f ms while %d star pixels "
                               "moved",
                               parados, agora - desde_parado, estrelas_pausa);
                    } else {
                        relata("paused, but the stars did not move (%d pixels)", estrelas_pausa);
                    }
                    ultima_pausa = agora;
                    retoma();
                    pausa = RETOMANDO;
                }
            } else {
                parados = 0;
                if (++passos_na_pedida >= 3) {
                    relata("P was not taken; trying again later");
                    pausa = SEM_PAUSA;
                    ultima_pausa = agora - 50000;
                    pode_guiar = ev == PASSO || ev == SAIU;
                }
            }
        } else if (pausa == RETOMANDO) {
            if (ev == PASSO) {
                relata("resumed with an arrow");
                pausa = SEM_PAUSA;
            } else if (agora - retomada > 500) {
                retoma();
            }
        }

        if (soak) {
            if (agora - ultimo_portal > 30000) quer_portal = true;
            if (agora - ultima_pausa > 60000) quer_pausa = true;
        }

        // A step is followed by at least 60 ms of the game's rest: no need to look before then.
        if (ev == PASSO && pausa == SEM_PAUSA) dorme_ms(25);

        // Steering: one arrow per step, once the whole snake is out of the entrance and the head
        // is on the field.
        if (!pode_guiar || !rastro.conhecida || rastro.transito || l.cobra[entrada.indice()]) continue;
        const Campo campo = monta_campo();
        const Escolha e = escolhe(campo, rastro.cabeca, rastro.dir);
        if (detalhes)
            relata("head (%d,%d) going %d: arrow %d, target %d steps away%s", rastro.cabeca.x, rastro.cabeca.y,
                   rastro.dir, e.dir, e.distancia, e.portal ? ", into the portal" : "");
        tela.tecla(tecla_de(e.dir), 8);
        rastro.pedida = e.dir;

        if (quer_pausa && pausa == SEM_PAUSA && agora - ultima_pausa > 2000 &&
            livre_adiante(campo, rastro.cabeca, e.dir) >= 5 && livre_adiante(campo, rastro.cabeca, rastro.dir) >= 5) {
            tela.aperta("p");
            soltar.push_back({"p", agora_ms() + 100});
            pausa = PEDIDA;
            passos_na_pedida = 0;
            parados = 0;
        }
    }

    for (auto &s : soltar) tela.solta(s.first);
    const double segundos = (agora_ms() - inicio_ms) / 1000;
    bool fechou = !janela_viva;
    for (int tentativa = 0; tentativa < 3 && !fechou; tentativa++) {
        tela.tecla("Escape", 300);
        for (double fim = agora_ms() + 5000; agora_ms() < fim && !fechou; dorme_ms(50)) fechou = !tela.captura(px);
    }
    relata("result: meals=%d longest=%d record_shown=%d portals=%d pauses=%d deaths=%d steps=%d frames=%d "
           "lost=%d late_turns=%d seconds=%.1f cpu=%.1fs",
           comidas, maior, recorde_lido, portais, pausas, std::max(vidas - 1, 0), passos, quadros, perdidos,
           rastro.atrasos, segundos, static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
    if (!fechou) relata("the game did not close after Esc");
    if (soak) return janela_viva && fechou ? 0 : 1;
    const bool ok = portais > 0 && pausas > 0 && maior >= 17 && fechou;
    if (!ok) relata("goals not met");
    return ok ? 0 : 1;
}
