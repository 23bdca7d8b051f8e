// Presentation and platform: the library brought up and down, and each frame drawn and paced.
#include "vimba.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifdef ALLEGRO_WITH_XWINDOWS
// The library's X11 window icon; it has no declaration in the headers. On Windows the icon is
// the resource in vimba.rc.
extern "C" void *allegro_icon;
#endif

namespace vimba {

#ifdef ALLEGRO_WITH_XWINDOWS
#include "icone.xpm"
#endif

DATAFILE *arquivo = nullptr;
BITMAP *buffer = nullptr;
BITMAP *fundo[2] = {nullptr, nullptr};
int y[2] = {0, 0};

static const char NOME_DADOS[] = "vimba.dat";
static const char MSG_SEM_DADOS[] = "O arquivo \"vimba.dat\" nao foi encontrado.   ";
static const char MSG_RECORDE[] = "Voce quebrou um novo recorde !!  \n\n O tamanho maximo agora e'  %d.   ";
static const char MSG_FIM[] = "Seu recorde nessa partida foi  %d.  \n\n    O tamanho maximo e'  %d.   ";

// The score line.
constexpr int LINHA_PLACAR = 30;     // y of its four texts, pixels
constexpr int COR_RECORDE = 25;      // palette index of "Tamanho maximo"
constexpr int COR_TAMANHO = 35;      //   of "Tamanho atual"
constexpr int COR_PONTOS = 45;       //   of "Pontos"
constexpr int COR_TEMPO = 55;        //   of "Tempo"
constexpr int COR_FUNDO_TEXTO = 0;   // opaque text background, as the old text mode drew it
constexpr int MENOS_ESTRELAS = 25;   // each star layer has this many fewer than the one before

// A coordinate this far out can show no part of any sprite; such draws are skipped, which also
// keeps the transit trail's large values away from the library's fixed-point arithmetic.
constexpr int LONGE = 4000;

// Ends start-up when the graphics system cannot be had: no window means no message box.
[[noreturn]] static void sem_tela(const char *motivo) {
    std::fprintf(stderr, "Space Vimba: %s%s%s\n", motivo, allegro_error[0] ? ": " : "", allegro_error);
    std::exit(1);
}

// Leaves graphics mode, shows why the data file cannot be used and ends the run with status 1.
[[noreturn]] static void dados_inutilizaveis(const char *mensagem) {
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("%s", mensagem);
    std::exit(1);
}

// Starts the library, opens the window, reads the record and loads vimba.dat; called first by main.
// Does not return when the display or the data file cannot be used.
void inicializa_allegro() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    le_score();
#ifdef ALLEGRO_WITH_XWINDOWS
    allegro_icon = vimba_icone;
#endif
    prepara_janela();
    if (allegro_init() != 0) sem_tela("nao foi possivel iniciar a biblioteca grafica (ha uma tela X?)");
    install_keyboard();
    install_timer();
    // The screen the player chose last (or asked for on the command line), the plain 640 x 480
    // window when that cannot be had.
    le_ajustes();
    if (zoom_pedido != 0) {
        zoom = zoom_pedido;
        tela_cheia = false;
    }
    if (zoom > zoom_maximo()) zoom = zoom_maximo();
    set_color_depth(8);
    if (!abre_tela(zoom, tela_cheia) && !abre_tela(1, false))
        sem_tela("nao foi possivel abrir a janela de 640 x 480 em 256 cores");
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
    buffer = create_bitmap(LARGURA_TELA, ALTURA_TELA);
    for (BITMAP *&camada : fundo) {
        camada = create_bitmap(LARGURA_TELA, ALTURA_TELA);
        clear_bitmap(camada);
    }
    clear_bitmap(buffer);
    clear_bitmap(screen);

    if (!confere_arquivo(NOME_DADOS)) dados_inutilizaveis(MSG_SEM_DADOS);
    arquivo = load_datafile(NOME_DADOS);
    if (arquivo == nullptr) dados_inutilizaveis(MSG_SEM_DADOS);
    char erro[256];
    if (!confere_objetos(arquivo, erro, sizeof erro)) dados_inutilizaveis(erro);

    set_palette(static_cast<RGB *>(arquivo[PALETA].dat));
    set_volume(VOLUME_DIGI, VOLUME_MIDI);
    play_midi(static_cast<MIDI *>(arquivo[MUSICA].dat), -1);
    install_int(tempo_jogo, 1000);
    install_int(milesimos_passados, 1);
}

// Fades out, shows how the run compares with the record, takes the library down and stores the
// record; called last by main.
void finaliza() {
    fade_out(2);
    remove_int(tempo_jogo);
    stop_midi();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    if (tamanho_execucao == maximo_pontos)
        allegro_message(MSG_RECORDE, maximo_pontos);
    else
        allegro_message(MSG_FIM, tamanho_execucao, maximo_pontos);
    allegro_exit();
    grava_score();
}

// Scatters the white stars of both layers and rewinds their scroll; called by the new game.
void semeia_estrelas() {
    for (int i = 0; i < 2; i++) {
        for (int n = 0; n < ESTRELAS - MENOS_ESTRELAS * i; n++) {
            int sx = std::rand() % LARGURA_TELA;
            int sy = std::rand() % ALTURA_TELA;
            putpixel(fundo[i], sx, sy, COR_ESTRELA);
        }
        y[i] = 0;
    }
}

// Draws one text of the score line; called by atualiza. It is formatted on the stack because the
// library's own printf allocates on every call.
__attribute__((format(printf, 3, 4))) static void placar(int x, int cor, const char *formato, ...) {
    char texto[64];
    va_list valores;
    va_start(valores, formato);
    std::vsnprintf(texto, sizeof texto, formato, valores);
    va_end(valores);
    textout_ex(buffer, font, texto, x, LINHA_PLACAR, cor, COR_FUNDO_TEXTO);
}

// True when a sprite at (x, y) lies so far off the window that nothing of it can show.
static bool longe(int x, int yy) {
    return x > LONGE || yy > LONGE || x < -LONGE || yy < -LONGE;
}

// Follows the zoom and full-screen keys, draws the whole frame into the back buffer, shows it
// (scaled) and waits 60 ms (5 ms while paused or in portal transit); called by jogar every frame
// and once by the new game.
void atualiza() {
    static int angulo1 = 10;
    static int angulo2 = 1;
    confere_teclas_tela();  // a new screen size, between two frames
    BITMAP *muro = imagem(BMP_MURO);
    const int w = muro->w, h = muro->h;

    stretch_sprite(buffer, imagem(BMP_FUNDO), w, h, LARGURA_TELA - w, ALTURA_TELA - h);

    const int segundos = tempo.load(std::memory_order_relaxed);
    placar(40, COR_RECORDE, "Tamanho maximo : %3d", maximo_pontos);
    placar(220, COR_TAMANHO, "Tamanho atual : %2d", tamanho_vimba);
    placar(390, COR_PONTOS, "Pontos : %2d", pontos);
    placar(500, COR_TEMPO, "Tempo : %02d:%02d", segundos / 60, segundos % 60);

    for (int i = 0; i < 2; i++) {
        draw_sprite(buffer, fundo[i], 0, y[i]);
        draw_sprite(buffer, fundo[i], 0, y[i] - ALTURA_TELA);
        y[i] += i + 1;
        if (y[i] > ALTURA_TELA) y[i] -= ALTURA_TELA;
    }

    const bool entrada_aberta = tempo.load(std::memory_order_relaxed) <= 1;
    for (int yy = 0; yy <= ALTURA_TELA; yy += h) {
        if (!(yy == LINHA_ENTRADA * h && entrada_aberta)) draw_sprite(buffer, muro, 0, yy);
        draw_sprite(buffer, muro, LARGURA_TELA - w, yy);
    }
    for (int xx = 0; xx <= LARGURA_TELA; xx += w) {
        draw_sprite(buffer, muro, xx, 0);
        draw_sprite(buffer, muro, xx, ALTURA_TELA - h);
    }

    // Both angles only fall; they are kept in 0..255, the library's full turn.
    angulo1 = (angulo1 - GIRO_PORTAL + 256) % 256;
    rotate_sprite(buffer, imagem(BMP_PORTAL), portal.x, portal.y, itofix(angulo1));

    for (const coordenada &c : comida) draw_sprite(buffer, imagem(BMP_COMIDA), c.x, c.y);

    BITMAP *seg = imagem(BMP_SEGMENTO);
    for (segmento *s = inicio; s != nullptr; s = s->proximo) {
        if (!longe(s->x, s->y)) rotate_sprite(buffer, seg, s->x, s->y, itofix(angulo2));
        angulo2 = (angulo2 + 255) % 256;
    }

    mostra_quadro();
    clear_bitmap(buffer);

    if (inicio->x == MARCA_FORA || inicio->y == MARCA_FORA)
        rest(ESPERA_RAPIDA);
    else
        rest(pause() == SIM ? ESPERA_RAPIDA : ESPERA_JOGO);
}

}  // namespace vimba
