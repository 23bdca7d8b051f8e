// Benchmark of one frame's work (atualiza without its wait) and of its floor, the bare library calls.
//
// The timer is deliberately not installed: then the library's rest() returns at once, so the
// frame's closing wait costs nothing and what is timed is the drawing alone. main checks that
// before running. Each benchmark also reports the heap allocations made per frame.
//
// Data file: $VIMBA_DADOS, else $VIMBA_FONTE/data/vimba.dat, else the source tree's data/vimba.dat.
// Needs an X display (run under xvfb-run).
#include "vimba.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alocacoes.h"

namespace {

using vimba::coordenada;
using vimba::segmento;

// Lengths of snake measured.
const int COMPRIMENTOS[] = {5, 100, 1000};

// Replaces the snake by n nodes laid row by row over the field's cells (a snake longer than the
// field has cells wraps round and lies on itself, which costs the drawing the same).
void monta_vimba(int n) {
    using namespace vimba;
    while (inicio != nullptr) {
        segmento *s = inicio->proximo;
        delete inicio;
        inicio = s;
    }
    const int passo = imagem(BMP_SEGMENTO)->w;
    const int x0 = imagem(BMP_MURO)->w, y0 = 3 * imagem(BMP_MURO)->h;
    const int colunas = (LARGURA_TELA - 2 * x0) / passo, linhas = (ALTURA_TELA - y0 - x0) / passo;
    segmento *anterior = nullptr;
    for (int i = 0; i < n; i++) {
        int celula = i % (colunas * linhas);
        int linha = celula / colunas, coluna = celula % colunas;
        if (linha % 2 == 1) coluna = colunas - 1 - coluna;
        segmento *s = new segmento{x0 + coluna * passo, y0 + linha * passo, nullptr};
        if (anterior == nullptr) inicio = s; else anterior->proximo = s;
        anterior = s;
    }
    ultimo = anterior;
    tamanho_vimba = n;
    maximo_pontos = n;
    pontos = 7;
}

// The snake's node positions, head first, for the floor's bare calls.
std::vector<coordenada> posicoes() {
    std::vector<coordenada> v;
    for (segmento *s = vimba::inicio; s != nullptr; s = s->proximo) v.push_back({s->x, s->y});
    return v;
}

// Reports the allocations per frame (not counted under AddressSanitizer, which owns malloc).
void conta(benchmark::State &estado, long alocacoes_feitas) {
    if (CONTA_ALOCACOES)
        estado.counters["alocacoes"] = benchmark::Counter(static_cast<double>(alocacoes_feitas),
                                                          benchmark::Counter::kAvgIterations);
    else
        estado.SetLabel("allocations not counted under AddressSanitizer");
}

// One frame of the game as main's loop draws it (the wait is free without the timer).
void BM_quadro(benchmark::State &estado) {
    monta_vimba(static_cast<int>(estado.range(0)));
    vimba::atualiza();  // first frame outside the count: nothing lazy left for the timed ones
    long alocacoes_feitas = 0;
    for (auto _ : estado) {
        alocacoes::liga();
        vimba::atualiza();
        alocacoes_feitas += alocacoes::desliga();
    }
    conta(estado, alocacoes_feitas);
}

// The floor: only the library calls such a frame must make, with the same images, places and
// numbers, and none of the game's own bookkeeping.
void BM_piso(benchmark::State &estado) {
    using namespace vimba;
    monta_vimba(static_cast<int>(estado.range(0)));
    const std::vector<coordenada> nos = posicoes();
    BITMAP *muro = imagem(BMP_MURO), *seg = imagem(BMP_SEGMENTO), *com = imagem(BMP_COMIDA);
    BITMAP *img_fundo = imagem(BMP_FUNDO), *img_portal = imagem(BMP_PORTAL);
    const int w = muro->w, h = muro->h;
    int oy[2] = {0, 0};
    int a1 = 0, a2 = 0;
    char texto[64];
    long alocacoes_feitas = 0;
    for (auto _ : estado) {
        alocacoes::liga();
        stretch_sprite(buffer, img_fundo, w, h, LARGURA_TELA - w, ALTURA_TELA - h);
        std::snprintf(texto, sizeof texto, "Tamanho maximo : %3d", maximo_pontos);
        textout_ex(buffer, font, texto, 40, 30, 25, 0);
        std::snprintf(texto, sizeof texto, "Tamanho atual : %2d", tamanho_vimba);
        textout_ex(buffer, font, texto, 220, 30, 35, 0);
        std::snprintf(texto, sizeof texto, "Pontos : %2d", pontos);
        textout_ex(buffer, font, texto, 390, 30, 45, 0);
        std::snprintf(texto, sizeof texto, "Tempo : %02d:%02d", 1, 15);
        textout_ex(buffer, font, texto, 500, 30, 55, 0);
        for (int i = 0; i < 2; i++) {
            draw_sprite(buffer, fundo[i], 0, oy[i]);
            draw_sprite(buffer, fundo[i], 0, oy[i] - ALTURA_TELA);
            oy[i] = (oy[i] + i + 1) % ALTURA_TELA;
        }
        for (int yy = 0; yy <= ALTURA_TELA; yy += h) {
            draw_sprite(buffer, muro, 0, yy);
            draw_sprite(buffer, muro, LARGURA_TELA - w, yy);
        }
        for (int xx = 0; xx <= LARGURA_TELA; xx += w) {
            draw_sprite(buffer, muro, xx, 0);
            draw_sprite(buffer, muro, xx, ALTURA_TELA - h);
        }
        a1 = (a1 + 226) & 255;
        rotate_sprite(buffer, img_portal, portal.x, portal.y, itofix(a1));
        for (const coordenada &c : comida) draw_sprite(buffer, com, c.x, c.y);
        for (const coordenada &c : nos) {
            rotate_sprite(buffer, seg, c.x, c.y, itofix(a2));
            a2 = (a2 + 255) & 255;
        }
        blit(buffer, screen, 0, 0, 0, 0, LARGURA_TELA, ALTURA_TELA);
        clear_bitmap(buffer);
        alocacoes_feitas += alocacoes::desliga();
    }
    conta(estado, alocacoes_feitas);
}

// One frame at a screen scale: 1, 2 or 3 is the window at that zoom, 0 full screen (the whole
// desktop, the picture at its largest whole scale, centred). 100 nodes. Run on a 1920 x 1080
// display by bench/ampliacao.sh; the 640 x 480 window is put back afterwards.
void BM_escala(benchmark::State &estado) {
    const int z = static_cast<int>(estado.range(0));
    if (!vimba::abre_tela(z == 0 ? 1 : z, z == 0)) {
        estado.SkipWithError("the library refused the screen");
        return;
    }
    monta_vimba(100);
    vimba::atualiza();
    for (auto _ : estado) vimba::atualiza();
    estado.counters["escala"] = vimba::escala;
    vimba::abre_tela(1, false);
}

BENCHMARK(BM_quadro)->Arg(5)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_escala)->Arg(1)->Arg(2)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_piso)->Arg(5)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data file to load, by the rules in the file's header.
std::string arquivo_dados() {
    if (const char *d = std::getenv("VIMBA_DADOS")) return d;
    if (const char *f = std::getenv("VIMBA_FONTE")) return std::string(f) + "/data/vimba.dat";
    return VIMBA_DADOS_PADRAO;
}

[[noreturn]] void falha(const std::string &motivo) {
    std::fprintf(stderr, "bench_quadro: %s\n", motivo.c_str());
    std::exit(1);
}

// Brings the library up as the game does, minus the timer (and the sound, which the frame does
// not touch), loads the data and sets the world: snake, portal, food, stars and clock.
void prepara() {
    using namespace vimba;
    if (allegro_init() != 0) falha("no X display (run under xvfb-run)");
    install_keyboard();
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, LARGURA_TELA, ALTURA_TELA, 0, 0) != 0)
        falha(std::string("no 640x480 8-bit window: ") + allegro_error);
    buffer = create_bitmap(LARGURA_TELA, ALTURA_TELA);
    for (BITMAP *&camada : fundo) {
        camada = create_bitmap(LARGURA_TELA, ALTURA_TELA);
        clear_bitmap(camada);
    }
    clear_bitmap(buffer);

    const std::string nome = arquivo_dados();
    if (!confere_arquivo(nome.c_str())) falha("unusable data file " + nome);
    arquivo = load_datafile(nome.c_str());
    char erro[256];
    if (arquivo == nullptr || !confere_objetos(arquivo, erro, sizeof erro)) falha("unusable data file " + nome);
    set_palette(static_cast<RGB *>(arquivo[PALETA].dat));

    vimba::semeia(1);
    semeia_estrelas();
    portal = {291, 191};
    for (int i = 0; i < NUM_COMIDAS; i++) comida[i] = {60 + 40 * i, 100 + 20 * (i % 3) * 5};
    tempo.store(75, std::memory_order_relaxed);  // 01:15 on the clock, entrance closed

    // Without the timer the closing wait must cost nothing, or the figures would include it (a
    // real wait takes the full 60 ms; slow tools such as valgrind make even a no-op take a while).
    auto antes = std::chrono::steady_clock::now();
    rest(60);
    auto gasto = std::chrono::steady_clock::now() - antes;
    if (gasto >= std::chrono::milliseconds(30)) falha("rest(60) waited without the timer installed");
}

}  // namespace

// Sets the game up, then runs the benchmarks with Google Benchmark's usual options.
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    prepara();
    std::fprintf(stderr, "data file: %s\n", arquivo_dados().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
