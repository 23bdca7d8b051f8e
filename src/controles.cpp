// Controls: the keyboard latch that keeps quick presses, WASD, the gamepad and the mute key.
#include "vimba.h"

#include <initializer_list>

#ifdef ALLEGRO_WEB
#include <emscripten.h>
#endif
#if defined(__linux__) && !defined(ALLEGRO_WEB)
#define VIMBA_PAD_LINUX 1  // the pad read event by event (pad_linux.cpp)
#endif

namespace vimba {

uint32_t teclas_apertadas = 0;
static uint32_t teclas_devidas = 0;  // pressed before the last boundary: read as held this frame
static uint32_t teclas_seguradas = 0;  // the key itself is down
static uint32_t apelidos_segurados = 0;  // its stand-in (W, A, S, D for the arrows) is down
static uint32_t controle_segurado = 0;  // the pad holds it (a direction, a button)
static bool pad_apertou = false;
static std::atomic<bool> apelidos_ligados{true};  // W, A, S, D typed as arrows (off while a name is typed)          // A or Start newly pressed since pad_confirmou last looked
static int setas_controle[FILA_SETAS] = {};  // the pad's new pushes, as arrow scancodes, oldest first
static int num_setas_controle = 0;  // pushes in setas_controle
static std::atomic_flag trava_controles = ATOMIC_FLAG_INIT;  // the lock of the latch's state above
bool mudo = false;
static bool m_antes = false;  // M read as held at the last boundary
static int milesimos_fronteira = 0;  // milesimos at the last frame boundary, ms
static bool tem_controle = false;  // a pad was found at start-up and is looked at every 5 ms

// The watched keys, a bit each: their scancode, the key that stands in for them (WASD for the
// arrows) and whether a press is latched for a frame (Esc is not: it must be held, as ever).
struct Vigiada {
    int codigo;    // the library's scancode, the entry of key[] the game reads
    int apelido;   // another key that acts as this one; 0 when none
    bool retida;   // a press, however short, reads as held for one whole frame
};
static constexpr Vigiada VIGIADAS[] = {
    {KEY_P, 0, true},          {KEY_M, 0, true},          {KEY_EQUALS, 0, true},   {KEY_PLUS_PAD, 0, true},
    {KEY_F10, 0, true},        {KEY_MINUS, 0, true},      {KEY_MINUS_PAD, 0, true}, {KEY_F9, 0, true},
    {KEY_F11, 0, true},        {KEY_ENTER, 0, true},      {KEY_ENTER_PAD, 0, true}, {KEY_LEFT, KEY_A, true},
    {KEY_RIGHT, KEY_D, true},  {KEY_UP, KEY_W, true},     {KEY_DOWN, KEY_S, true},  {KEY_ESC, 0, false},
    {KEY_V, 0, true},  // the speed of a kept run's showing
};
constexpr int NUM_VIGIADAS = sizeof VIGIADAS / sizeof VIGIADAS[0];
static_assert(NUM_VIGIADAS <= 32, "one bit per watched key");

// Bits of the keys the pad stands in for.
constexpr int BIT_P = 0;
constexpr int BIT_M = 1;
constexpr int BIT_ESQUERDA = 11;
constexpr int BIT_ESC = 15;
static_assert(VIGIADAS[BIT_P].codigo == KEY_P && VIGIADAS[BIT_M].codigo == KEY_M && VIGIADAS[BIT_ESC].codigo == KEY_ESC,
              "bits of the keys the pad and the page stand in for");
static_assert(VIGIADAS[BIT_ESQUERDA].codigo == KEY_LEFT && VIGIADAS[BIT_ESQUERDA + 3].codigo == KEY_DOWN, "arrows");

// The pad.
constexpr int PASSO_CONTROLE = 5;        // between two looks at the pad, ms
constexpr int METADE_CURSO = 64;         // a stick counts as pushed past half its travel (of 128)
constexpr int SOLTO_CURSO = 32;          //   and as back once under a quarter
constexpr int BOTAO_SUL = 0;             // A on an Xbox layout: pauses as P
constexpr int BOTAO_VOLTAR = 6;          // Back/Select: held, ends the run as Esc
constexpr int BOTAO_INICIAR = 7;         // Start: pauses as P
constexpr int PILHA_PAD = 3;             // on Linux, pads with 8 axes have the D-pad as stick 3

// Takes and frees the lock of the latch's state; held for a few instructions by the main thread,
// the library's keyboard thread and the pad's timer.
static void trava() {
    while (trava_controles.test_and_set(std::memory_order_acquire)) {
    }
}
static void destrava() { trava_controles.clear(std::memory_order_release); }

// What key[] must read for watched key i: held while a press of it is owed its frame or any of
// its sources (the key, its stand-in, the pad) is down. Called with the lock held.
static bool lida_segurada(int i) {
    const uint32_t bit = 1u << i;
    return ((teclas_devidas | teclas_seguradas | apelidos_segurados | controle_segurado) & bit) != 0;
}

// Follows every press and release of a watched key or its stand-in; the library calls it on its
// keyboard thread, after it has set (press) or cleared (release) key[]. A press is recorded for
// the next frame boundary; a release leaves key[] held while the press is owed its frame.
static void na_tecla(int scancode) {
    const int codigo = scancode & 0x7f;
    const bool solta = (scancode & 0x80) != 0;
    for (int i = 0; i < NUM_VIGIADAS; i++) {
        const Vigiada &v = VIGIADAS[i];
        const bool propria = codigo == v.codigo;
        if (!propria && (v.apelido == 0 || codigo != v.apelido)) continue;
        const uint32_t bit = 1u << i;
        trava();
        uint32_t &seguradas = propria ? teclas_seguradas : apelidos_segurados;
        if (solta) {
            seguradas &= ~bit;
        } else {
            seguradas |= bit;
            if (v.retida) teclas_apertadas |= bit;
        }
        key[v.codigo] = lida_segurada(i) ? -1 : 0;
        destrava();
    }
}

// Turns W, A, S and D into the arrows in the key buffer, where the steering reads them; the
// library calls it on its keyboard thread for every typed key (ASCII in the low byte, scancode
// above).
static int no_buffer(int tecla) {
    if (!apelidos_ligados) return tecla;
    const int codigo = tecla >> 8;
    for (const Vigiada &v : VIGIADAS)
        if (v.apelido != 0 && codigo == v.apelido) return v.codigo << 8;
    return tecla;
}

// The steering bits one stick asks for: the axis pushed furthest, past half its travel, or (while
// that direction is already held) still past a quarter. Called by le_controle.
static uint32_t direcao_pilha(const JOYSTICK_STICK_INFO &pilha, uint32_t antes) {
    if (pilha.num_axis < 2) return 0;
    const int x = pilha.axis[0].pos, y = pilha.axis[1].pos;
    const bool horizontal = (x < 0 ? -x : x) >= (y < 0 ? -y : y);
    const int pos = horizontal ? x : y;
    const int bit = BIT_ESQUERDA + (horizontal ? (pos < 0 ? 0 : 1) : (pos < 0 ? 2 : 3));
    const int limite = (antes & (1u << bit)) ? SOLTO_CURSO : METADE_CURSO;
    return (pos >= limite || -pos >= limite) ? 1u << bit : 0;
}

// Follows the first pad's state: the left stick and the D-pad steer, the south button and Start
// stand in for P, Back for Esc; a new push of a direction is typed as that arrow. Called by
// le_controle with each state the pad passes through.
static void segue_controle(const JOYSTICK_INFO &pad) {
    const uint32_t antes = controle_segurado;
    uint32_t agora = 0;
    for (int s = 0; s < pad.num_sticks; s++) {
        const bool dpad = s == pad.num_sticks - 1 && (!(pad.stick[s].flags & JOYFLAG_ANALOGUE) || s == PILHA_PAD);
        if (s == 0 || dpad) agora |= direcao_pilha(pad.stick[s], antes);
    }
    for (int b : {BOTAO_SUL, BOTAO_INICIAR})
        if (b < pad.num_buttons && pad.button[b].b) agora |= 1u << BIT_P;
    if (BOTAO_VOLTAR < pad.num_buttons && pad.button[BOTAO_VOLTAR].b) agora |= 1u << BIT_ESC;
    const uint32_t novos = agora & ~antes;
    trava();
    controle_segurado = agora;
    if (novos & (1u << BIT_P)) pad_apertou = true;
    teclas_apertadas |= novos & ~(1u << BIT_ESC);
    for (int i = BIT_ESQUERDA; i < BIT_ESQUERDA + 4; i++)
        if ((novos & (1u << i)) && num_setas_controle < FILA_SETAS) setas_controle[num_setas_controle++] = VIGIADAS[i].codigo;
    for (int i = 0; i < NUM_VIGIADAS; i++)
        if ((novos | antes) & (1u << i)) key[VIGIADAS[i].codigo] = lida_segurada(i) ? -1 : 0;
    destrava();
}

// Looks at the first pad, every 5 ms on the library's timer thread. On Linux the game reads the
// device's events itself and follows each state they pass through: the library's driver applies
// all it reads at once and keeps only the last state, so a button pressed and released between
// two looks (a busy machine can hold the timer thread up longer than a tap) would be lost. The
// other drivers (DirectInput, the page's Gamepad API) are polled as they are.
static void le_controle() {
#ifdef VIMBA_PAD_LINUX
    while (proximo_evento_pad()) segue_controle(pad_lido);
#else
    poll_joystick();
    segue_controle(joy[0]);
#endif
}

#ifdef ALLEGRO_WEB
// Tells the page whether the sound is muted, for its speaker button (web/som.js), and which
// running game to press M in.
EM_JS(void, web_js_mudo, (int m), {
    if (typeof window !== 'undefined' && typeof window.vimbaMudo === 'function') window.vimbaMudo(m, Module);
});

// The page's speaker button: a press of M, however short, taken at the next frame boundary as the
// key's is, so the key and the button always agree. Called by the page between two frames.
extern "C" EMSCRIPTEN_KEEPALIVE void _web_aperta_m() {
    trava();
    teclas_apertadas |= 1u << BIT_M;
    destrava();
}
#endif

// Puts the mixer's volume at zero when muted, at the game's own otherwise; the music and the
// effects play on either way, so they come back in step. The page hears of it too.
static void aplica_volume() {
    if (mudo)
        set_volume(0, 0);
    else
        set_volume(VOLUME_DIGI, VOLUME_MIDI);
#ifdef ALLEGRO_WEB
    web_js_mudo(mudo ? 1 : 0);
#endif
}

// Installs the keyboard's callbacks, the first pad if any (none means no change and no message)
// with its 5 ms look, and the mute kept in vimba.cfg; called by start-up once the
// keyboard, the timer, the sound and the settings are there.
void inicia_controles() {
    keyboard_lowlevel_callback = na_tecla;
    keyboard_callback = no_buffer;
    mudo = le_mudo();
    aplica_volume();
#ifdef VIMBA_PAD_LINUX
    tem_controle = abre_pad_linux();
#else
    tem_controle = install_joystick(JOY_TYPE_AUTODETECT) == 0 && num_joysticks > 0;
#endif
    if (tem_controle) install_int(le_controle, PASSO_CONTROLE);
}

// Turns W, A, S and D typed as arrows on and off: off while a name is typed. Called by the
// name's prompt.
void apelidos_das_setas(bool ligados) { apelidos_ligados = ligados; }

// Whether the pad's A or Start was pressed since the last call (the screens after a run confirm
// with it; the first call drops a press made while playing).
bool pad_confirmou() {
    trava();
    const bool r = pad_apertou;
    pad_apertou = false;
    destrava();
    return r;
}

// The frame boundary: every watched key pressed since the last one reads as held for the whole
// next frame, and one owed the frame now ending reads as it really is; the pad's pushes go into
// the key buffer as typed arrows, and a new press of M mutes or brings the sound back. Called by
// atualiza after the wait, just before the next frame looks at the keys, with milesimos as it was
// after the frame's last pause() call.
void atualiza_controles(int visto) {
    int setas[FILA_SETAS];
    trava();
    const uint32_t pagas = teclas_devidas;
    teclas_devidas = teclas_apertadas;
    teclas_apertadas = 0;
    // For 200 ms after each wrap of the millisecond counter (every 8 s) pause() refuses P however
    // long ago it last toggled. A press owed the frame now ending, whose every pause() call fell in
    // that window (no wrap within the frame, the last call still inside it), could not count: it
    // stays owed until a frame can take it, and can still count only once.
    if ((pagas & (1u << BIT_P)) && visto >= milesimos_fronteira && visto <= GUARDA_PAUSA) teclas_devidas |= 1u << BIT_P;
    milesimos_fronteira = milesimos.load(std::memory_order_relaxed);
    // Only the keys whose latch begins or ends: the others are left as the library keeps them.
    for (int i = 0; i < NUM_VIGIADAS; i++)
        if ((pagas | teclas_devidas) & (1u << i)) key[VIGIADAS[i].codigo] = lida_segurada(i) ? -1 : 0;
    const int n = num_setas_controle;
    for (int i = 0; i < n; i++) setas[i] = setas_controle[i];
    num_setas_controle = 0;
    destrava();
    for (int i = 0; i < n; i++) simulate_keypress(setas[i] << 8);
    const bool m = key[KEY_M] != 0;
    if (m && !m_antes) {
        mudo = !mudo;
        aplica_volume();
        grava_ajustes();
    }
    m_antes = m;
}

}  // namespace vimba
