// The bench player: runs played headless by the game's own rules and recorder, a stand-in player
// turning at random moments, kept as replay files. The score server's tests and bench send them.
//
//   vimba-placar-jogador --dados FILE --saida DIR [--quantas N] [--segundos S] [--inicio T]
//                        [--diaria] [--pausa QUADROS] [--primeira K] [--mede] [--copias FILE]
//
// Writes DIR/partida-K.vimba for K from --primeira (0) on: N runs (1) of S seconds (180) at
// 65 ms a frame, each begun at T - K (UTC seconds; default now, less an hour): free runs seeded by
// that time, or with --diaria that day's daily run, told apart by the player's turns. --pausa
// pauses the run at frame 6 and plays that many frames paused before it ends (a long run that
// takes little to make). Prints the longest snake of each; with --mede, then checks each once in
// this process as a worker does and prints the median milliseconds of one check. --copias FILE
// writes N copies of a kept free run instead, told apart by their start time (T - K), which the
// rules never read: a person's run, as many times as a bench needs.
#include "vimba.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

std::deque<int> teclas;                  // the stand-in keyboard's buffer

int tem_tecla() { return teclas.empty() ? 0 : 1; }
int le_tecla() {
    if (teclas.empty()) return 0;
    const int k = teclas.front();
    teclas.pop_front();
    return k;
}

uint64_t passo_acaso(uint64_t &x) {      // the player's own generator (SplitMix64)
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Where the stand-in player steers: toward the nearest food item, along the axis it is farther
// on, never straight back; -1 when it has nothing to aim at (the snake in the portal).
int rumo() {
    const vimba::segmento *cabeca = vimba::inicio;
    if (cabeca == nullptr || cabeca->x >= vimba::MARCA_FORA) return -1;
    int melhor = -1;
    long distancia = 0;
    for (int i = 0; i < vimba::NUM_COMIDAS; i++) {
        const auto &c = vimba::comida[i];
        if (c.x >= vimba::ESTACIONADA) continue;
        const long d = std::labs(c.x - cabeca->x) + std::labs(c.y - cabeca->y);
        if (melhor < 0 || d < distancia) {
            melhor = i;
            distancia = d;
        }
    }
    if (melhor < 0) return -1;
    const int dx = vimba::comida[melhor].x - cabeca->x, dy = vimba::comida[melhor].y - cabeca->y;
    const int horizontal = dx > 0 ? vimba::DIREITA : vimba::ESQUERDA, vertical = dy > 0 ? vimba::BAIXO : vimba::CIMA;
    const auto contrario = [](int a, int b) { return (a ^ 1) == b; };  // left/right, up/down
    // A step is a segment's width; a move is safe when it is not straight back and no node of
    // the body (but the tail, which moves on) lies where the head would go: a bite is the head
    // on a node's very place.
    const int passo = vimba::imagem(vimba::BMP_SEGMENTO)->w;
    const auto livre = [&](int d) {
        if (contrario(d, vimba::direcao_anterior)) return false;
        const int x = cabeca->x + (d == vimba::DIREITA ? passo : d == vimba::ESQUERDA ? -passo : 0);
        const int y = cabeca->y + (d == vimba::BAIXO ? passo : d == vimba::CIMA ? -passo : 0);
        for (const vimba::segmento *s = cabeca->proximo; s != nullptr && s->proximo != nullptr; s = s->proximo)
            if (s->x == x && s->y == y) return false;
        return true;
    };
    const int primeiro = std::abs(dx) >= std::abs(dy) ? horizontal : vertical;
    const int segundo_rumo = primeiro == horizontal ? vertical : horizontal;
    for (int d : {primeiro, segundo_rumo, vimba::direcao, segundo_rumo ^ 1, primeiro ^ 1})
        if (livre(d)) return d;
    return vimba::direcao;
}

// One run played and kept; false when it could not be written.
bool joga(const std::string &saida, int k, int64_t inicio, bool diaria, int segundos, long pausa, uint64_t dados) {
    static const int SETAS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
    uint64_t acaso = 0x5eed0000ULL + static_cast<uint64_t>(k) * 7919;
    vimba::modo = vimba::Modo::AO_VIVO;
    vimba::desenhando = false;
    vimba::tipo_jogo = diaria ? vimba::PARTIDA_DIARIA : vimba::PARTIDA_LIVRE;
    vimba::semeia_do_relogio(inicio);
    vimba::maximo_pontos = 0;
    vimba::zera_regras();
    vimba::comando = vimba::Comando{};
    teclas.clear();
    vimba::solta_vimba();
    vimba::inicializa_jogo();
    vimba::gravando = true;
    vimba::milesimos = 1000;
    const long quadros = pausa > 0 ? pausa + 6 : static_cast<long>(segundos) * 1000 / 65;
    long proxima = 10;
    double tique = 0;
    bool segue = true;
    for (long q = 1; segue && q <= quadros + 1; q++) {
        // Mostly after the food, now and then a turn at random (each run its own).
        if (pausa == 0 && q >= proxima) {
            const int d = passo_acaso(acaso) % 400 == 0 ? static_cast<int>(passo_acaso(acaso) % 4) : rumo();
            if (d >= 0 && d != vimba::direcao) {
                teclas.push_back(SETAS[d] << 8);
                proxima = q + 2;
            }
        }
        if ((tique += 0.065) >= 1) {
            tique -= 1;
            vimba::segundos_pendentes.fetch_add(1);
        }
        key[KEY_P] = pausa > 0 && q == 6;
        key[KEY_ESC] = q == quadros + 1;
        vimba::milesimos.store(vimba::milesimos.load() + 65);
        segue = vimba::jogar();
    }
    key[KEY_P] = key[KEY_ESC] = 0;
    vimba::gravada.dados = dados;
    vimba::gravada.quadros = vimba::quadro_atual;
    vimba::gravada.fim = vimba::fim_partida;
    vimba::gravada.digesto_final = vimba::digesto_estado();
    const std::vector<uint8_t> b = vimba::escreve_partida(vimba::gravada);
    vimba::gravada = vimba::Partida{};
    std::printf("%d %d %d %d %d %d\n", k, vimba::tamanho_execucao, vimba::alcance.muro, vimba::alcance.mordidas, vimba::alcance.comidas, vimba::alcance.portais);
    vimba::solta_vimba();
    char nome[64];
    std::snprintf(nome, sizeof nome, "/partida-%d.vimba", k);
    std::FILE *f = std::fopen((saida + nome).c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
    std::string dados = vimba::NOME_DADOS, saida, copias;
    long quantas = 1, segundos = 180, pausa = 0, primeira = 0;
    int64_t inicio = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() - 3600;
    bool diaria = false, mede = false;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--diaria" || a == "--mede") {
            (a == "--diaria" ? diaria : mede) = true;
            continue;
        }
        i++;
        if (a == "--dados") dados = v;
        else if (a == "--saida") saida = v;
        else if (a == "--quantas") quantas = std::atol(v);
        else if (a == "--segundos") segundos = std::atol(v);
        else if (a == "--pausa") pausa = std::atol(v);
        else if (a == "--primeira") primeira = std::atol(v);
        else if (a == "--copias") copias = v;
        else if (a == "--inicio") inicio = std::atoll(v);
        else {
            std::fprintf(stderr, "usage: vimba-placar-jogador --dados FILE --saida DIR [--quantas N] [--segundos S] "
                                 "[--inicio T] [--diaria] [--pausa QUADROS] [--primeira K] [--mede]\n");
            return 2;
        }
    }
    if (saida.empty() || install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) return 2;
    install_keyboard_hooks(tem_tecla, le_tecla);
    set_color_depth(8);
    char erro[256] = "";
    vimba::arquivo = vimba::confere_arquivo(dados.c_str()) ? load_datafile(dados.c_str()) : nullptr;
    if (vimba::arquivo == nullptr || !vimba::confere_objetos(vimba::arquivo, erro, sizeof erro)) {
        std::fprintf(stderr, "vimba-placar-jogador: %s is not a usable data file %s\n", dados.c_str(), erro);
        return 3;
    }
    const uint64_t digesto = vimba::digesto_arquivo(dados.c_str());
    if (!copias.empty()) {
        std::vector<uint8_t> b;
        vimba::Partida p;
        char motivo[256];
        if (!vimba::le_arquivo(copias.c_str(), b) || !vimba::le_partida(b.data(), b.size(), p, motivo, sizeof motivo)) {
            std::fprintf(stderr, "vimba-placar-jogador: %s is not a kept run\n", copias.c_str());
            return 1;
        }
        for (long k = primeira; k < primeira + quantas; k++) {
            p.inicio = inicio - k;
            const std::vector<uint8_t> c = vimba::escreve_partida(p);
            char nome[64];
            std::snprintf(nome, sizeof nome, "/partida-%ld.vimba", k);
            std::FILE *f = std::fopen((saida + nome).c_str(), "wb");
            if (f == nullptr || std::fwrite(c.data(), 1, c.size(), f) != c.size() || std::fclose(f) != 0) return 1;
        }
    }
    for (long k = primeira; copias.empty() && k < primeira + quantas; k++)
        if (!joga(saida, static_cast<int>(k), inicio - k, diaria, static_cast<int>(segundos), pausa, digesto)) {
            std::fprintf(stderr, "vimba-placar-jogador: cannot write into %s\n", saida.c_str());
            return 1;
        }
    if (mede) {
        std::vector<double> ms;
        for (long k = primeira; k < primeira + quantas; k++) {
            std::vector<uint8_t> b;
            char nome[64];
            std::snprintf(nome, sizeof nome, "/partida-%ld.vimba", k);
            if (!vimba::le_arquivo((saida + nome).c_str(), b)) return 1;
            const auto t0 = std::chrono::steady_clock::now();
            const vimba::Conferencia r = vimba::confere_partida(b.data(), b.size(), digesto);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (r.veredito != vimba::Veredito::IGUAL) {
                std::fprintf(stderr, "vimba-placar-jogador: run %ld does not check\n", k);
                return 1;
            }
        }
        std::sort(ms.begin(), ms.end());
        std::printf("conferencia_ms %.4f\n", ms[ms.size() / 2]);
    }
    return 0;
}
END_OF_MAIN()
