// Space Vimba: the catalogue of shared state and of every operation of the game.
#ifndef VIMBA_H
#define VIMBA_H

#include <allegro.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vimba {

// ---- Fixed numbers ------------------------------------------------------

constexpr int LARGURA_TELA = 640;        // window width, pixels
constexpr int ALTURA_TELA = 480;         // window height, pixels
constexpr int MARCA_FORA = 8000;         // off-field mark: unplaced food, snake in portal transit
constexpr int ESTACIONADA = 800;         // both coordinates of a food item that found no place
constexpr int GRADE = 20;                // pitch of the placement grid, pixels
constexpr int NUM_COMIDAS = 10;          // food items on the field
constexpr int CRESCIMENTO = 4;           // nodes added by one meal
constexpr int LINHA_ENTRADA = 12;        // entrance row, in wall-tile heights from the top
constexpr int TOLERANCIA_COMIDA = 100;   // grid candidates judged, less one: the first 101 are judged, the 102nd parks the item
constexpr int LIMITE_PORTAL = 100000;    // portal candidates drawn before the grid scan takes over
constexpr int PORTAL_MOD_X = 340;        // portal candidate x = sorteia() % 340 + 150
constexpr int PORTAL_MOD_Y = 180;        // portal candidate y = sorteia() % 180 + 150
constexpr int PORTAL_MIN = 150;          // smallest portal candidate on both axes
constexpr int PORTAL_CENTRO = 9;         // the portal's centre less this lies on the grid
constexpr int ZONA_RECUO = 29;           // hot zone starts this far left of and above the centre
constexpr int ZONA_LADO = 60;            // side of the square hot zone, pixels
constexpr int ESPERA_JOGO = 60;          // wait after a running frame, ms
constexpr int ESPERA_RAPIDA = 5;         // wait after a paused or in-transit frame, ms
constexpr int GUARDA_PAUSA = 200;        // ms between two toggles of the pause by P
constexpr int VOLTA_MILESIMOS = 8000;    // the millisecond counter wraps once above this
constexpr int ESTRELAS = 300;            // stars in layer 0; layer i has 25 * i fewer
constexpr int MENOS_ESTRELAS = 25;       // each star layer has this many fewer than the one before
constexpr int SORTEIOS_ESTRELAS = 2 * (2 * ESTRELAS - MENOS_ESTRELAS);  // draws the two layers take
constexpr int COR_ESTRELA = 255;         // palette index of the stars
constexpr int GIRO_PORTAL = 30;          // angle units the portal turns back per frame
constexpr int VOLUME_SOM = 255;          // every effect: full volume,
constexpr int PAN_SOM = 128;             //   centred,
constexpr int FREQ_SOM = 1000;           //   at the sample's own pitch
constexpr int VOLUME_DIGI = 128;         // digital volume of the mixer, 0..255
constexpr int VOLUME_MIDI = 200;         // music volume of the mixer, 0..255
constexpr int SIM = -1;                  // truth values of the yes/no operations
constexpr int NAO = 0;
constexpr char NOME_DADOS[] = "vimba.dat";  // the asset data file, in the working folder
constexpr int STATUS_DIFERE = 1;         // exit status: a kept run does not end as its file says
constexpr int STATUS_INUTIL = 3;         // exit status: a kept run (or vimba.dat) cannot be used

// Directions of movement, as held by movimenta's statics.
constexpr int ESQUERDA = 0;
constexpr int DIREITA = 1;
constexpr int CIMA = 2;
constexpr int BAIXO = 3;

// ---- Objects of vimba.dat, by position ----------------------------------

constexpr int SOM_COMER = 0;      // SAMPLE: a meal
constexpr int BMP_MURO = 1;       // BITMAP: one wall tile
constexpr int BMP_SEGMENTO = 2;   // BITMAP: one snake segment
constexpr int BMP_COMIDA = 3;     // BITMAP: one food item
constexpr int BMP_FUNDO = 4;      // BITMAP: background picture
constexpr int BMP_PORTAL = 5;     // BITMAP: the portal
constexpr int SOM_MURO = 6;       // SAMPLE: crash into the wall
constexpr int SOM_MORDIDA = 7;    // SAMPLE: self-bite
constexpr int MUSICA = 8;         // MIDI: background music
constexpr int PALETA = 9;         // PALETTE: the game's 256 colours
constexpr int SOM_PORTAL = 10;    // SAMPLE: the head entering the portal
constexpr int NUM_OBJETOS = 11;   // objects the game uses

// ---- Types ---------------------------------------------------------------

struct segmento {                 // one node of the snake list
    int x, y;                     // top-left corner, pixels
    segmento *proximo;            // next node toward the tail; null at the tail
};

struct coordenada {               // a food item or the portal
    int x, y;                     // top-left corner, pixels
};

// ---- Game rules (regras.cpp) --------------------------------------------

extern segmento *inicio;                 // head of the snake: the node that moves
extern segmento *ultimo;                 // tail of the snake: proximo is null
extern coordenada comida[NUM_COMIDAS];   // the food items, pixels
extern coordenada portal;                // the portal's top-left corner, pixels
extern int tamanho_vimba;                // nodes in the list
extern int pontos;                       // meals in this life
extern int tamanho_execucao;             // longest snake of this run
extern int maximo_pontos;                // the record: longest snake ever (also written by recorde.cpp)
extern std::atomic<int> tempo;           // seconds of this life (the frame adds the timer's ticks)
extern std::atomic<int> milesimos;       // millisecond counter (timer thread +1 per ms)
extern int pausa_pedida;                 // 1 once the player turned away, until pause() has paused
extern int pausado;                      // SIM while the run is paused, else NAO (pause's flag)
extern int direcao;                      // where the head goes next (ESQUERDA..BAIXO)
extern int direcao_anterior;             // where it went at the last step; its reverse is refused

// What a frame's rules did, a bit each (the step's answer).
constexpr int MORREU_NO_MURO = 1;        // the head hit the wall: the next life began
constexpr int MORDEU = 2;                // the head met the body: the next life began
constexpr int ATRAVESSOU = 4;            // the tail went in: the head came out of the moved portal
constexpr int COMEU = 8;                 // a food item was eaten

// The pause's two looks in a frame: before the rules, and before the wait (whose length it sets).
constexpr int PAUSA_JOGAR = 0;           // the look that may skip the frame's rules
constexpr int PAUSA_ATUALIZA = 1;        // the look that chooses the frame's wait

constexpr int SETAS_POR_QUADRO = 64;     // steering arrows one frame's record holds at most

// One frame's inputs, the only way anything from outside reaches the rules. Built at one place
// (le_entradas): from the devices and clocks while a run is played, or from its file while a kept
// run is watched or checked. The step applies it; pause() and movimenta() read it and note in it
// what they took, which the recorder keeps and the feed from a file checks.
// limpa (reproducao.cpp) empties every field but the arrays for the next frame: a new field goes
// there too.
struct Comando {
    int segundos = 0;                    // the clock's seconds that passed before this frame
    int setas[SETAS_POR_QUADRO] = {};    // the steering asked for, oldest first (ESQUERDA..BAIXO)
    int num_setas = 0;
    bool do_arquivo = false;             // a kept run's: the pause flips where troca says, and no
                                         //   key is judged
    bool troca[2] = {};                  // file: the pause's flag flips at look PAUSA_JOGAR, PAUSA_ATUALIZA
    bool sobra = false;                  // file: an event of this frame that no look can take
    bool p = false;                      // devices: P held
    bool seta = false;                   // devices: an arrow held (resumes the pause)
    bool afastou = false;                // devices: the player turned away (pede_pausa)
    int ms = 0;                          // devices: the millisecond counter as read, ms (the pause's
                                         //   wrap sets it back with the counter)
    int fim = 0;                         // the run ends instead of this frame: FIM_* (0: it goes on)
    // What the step took of it:
    int setas_tomadas = 0;               // arrows the steering judged (the rest wait, live)
    int viradas[SETAS_POR_QUADRO] = {};  // the turns they made, in order
    int num_viradas = 0;
    bool trocou[2] = {};                 // the pause's flag flipped at each look
    bool curta = false;                  // the frame waits the short time (paused, in transit)
};

struct Alcance {                         // what a run reached, counted frame by frame by the step
    int muro = 0, mordidas = 0;          // deaths against the wall, bites of the body
    int portais = 0, comidas = 0;        // portal transits, meals
    int pausas = 0, segundos = 0;        // pauses begun, the clock's seconds over all lives
};

extern Alcance alcance;                  // what this run has reached so far (the step's count)
extern uint64_t semente_estrelas;        // the stars' own generator state, from the new game

void novo_jogo();                        // a new game's rules: snake, portal, food (no drawing)
void solta_vimba();                      // every node freed, the list empty (a check's end)
void inicializa_jogo();                  // frame 0: the new game, its first picture, the fade-in
bool jogar();                            // one frame through the loop: its record, the step,
                                         //   the picture and the wait; false once the run ends
int passo();                             // the frame's rules applied from its record (comando);
                                         //   what they did
bool espera_curta();                     // the pause's second look: true for the short wait
void aumenta_vimba(int n);               // n nodes at the head, one meal counted
void recomeca_jogo();                    // next life after a death
void movimenta(int a);                   // -1: steering reset; else the record's arrows, one step
int colisao(BITMAP *a, int ax, int ay, BITMAP *b, int bx, int by);  // -1 on overlap
int colisao_portal(BITMAP *imagem, int x, int y);                  // -1 on the hot zone
int suicidio();                          // -1 on self-bite or wall crash (sound played)
int verifica_colisao();                  // -1 when a food item was eaten (re-placed, sound played)
void gera_comida(int i);                 // a free grid place for item i, or parked
void gera_portal();                      // a free grid place for the portal
int entrou_portal();                     // entry jump; -1 once the tail is in
void muda_posicao(int a);                // -1: new portal; the head to its exit cell
int pause(int chamada = PAUSA_JOGAR);    // the record's look at the pause; -1 while paused
void pede_pausa();                       // the player turned away: pause at the next chance
void zera_regras();                      // pause and steering as at start-up (a replay's start)
void tempo_jogo();                       // timer callback, every 1000 ms
void milesimos_passados();               // timer callback, every 1 ms

// ---- Presentation and platform (plataforma.cpp, dados.cpp) ---------------

extern DATAFILE *arquivo;                // the loaded vimba.dat
extern BITMAP *buffer;                   // the 640 x 480 back buffer
extern BITMAP *fundo[2];                 // the two 640 x 480 star layers
extern int y[2];                         // scroll offset of each star layer, pixels
extern std::atomic<int> sair;            // 0 while the run goes on; -1 once the close button was
                                         //   pressed; a signal's number once the system asked the
                                         //   run to end (SIGTERM on Windows' end of session)

void inicializa_allegro();               // library up, record read, data loaded; exits 1 on failure
void finaliza();                         // fade out, record stored, end message, library down
bool fim_pelo_sistema();                 // true once a signal (or the session's end) asked to end
void fechar_janela();                    // close-button callback
void atualiza(int espera = ESPERA_JOGO); // draw and show one frame, then wait espera ms
void desenha_muros(bool entrada_aberta); // the arena's walls into the back buffer
void semeia_estrelas();                  // lays the stars of both layers from semente_estrelas

bool confere_arquivo(const char *nome);                          // file whole and well formed
bool confere_objetos(DATAFILE *d, char *erro, int tamanho_erro);  // objects fit; else why, in erro

// Typed access to the objects of vimba.dat.
inline BITMAP *imagem(int i) { return static_cast<BITMAP *>(arquivo[i].dat); }
inline SAMPLE *som(int i) { return static_cast<SAMPLE *>(arquivo[i].dat); }

// ---- Screen: zoom, full screen and their settings file (tela.cpp) --------

constexpr int ZOOM_MAXIMO = 4;           // largest window zoom
constexpr int FOLGA_LARGURA = 16;        // desktop width left free for the window's frame, pixels
constexpr int FOLGA_ALTURA = 80;         // desktop height left free for title bar and panels, pixels
constexpr int JOGAR = -1;                // le_opcoes: the command line is good, play
constexpr int QUADROS_FOCO = 5;          // X11: frames (about 300 ms) before a FocusOut is judged

extern int zoom;                         // window zoom: each game pixel a zoom x zoom square, 1..4
extern bool tela_cheia;                  // true while the picture fills the whole desktop
extern int escala;                       // scale of the picture now shown: zoom, or full screen's own
extern BITMAP *ampliado;                 // the frame at escala, 640 escala x 480 escala; null at 1
extern int zoom_pedido;                  // window zoom asked on the command line; 0 when none
extern const char *arquivo_confere;      // --confere FILE: the replay to check; null when none
extern const char *arquivo_assiste;      // --assiste FILE: the replay to watch; null when none
extern bool pede_tabelas;                // --tabelas: the tables printed, nothing played
extern const char *arquivo_envia;        // --envia FILE: the replay to send; null when none

int le_opcoes(int argc, char **argv);    // command line: JOGAR, or the status to end with (usage shown)
void prepara_janela();                   // before the library starts: X11 class and full-screen hook
void le_ajustes();                       // zoom and full screen from vimba.cfg; defaults if damaged
bool le_mudo();                          // the mute kept in vimba.cfg; false if missing or damaged
std::string le_endereco_placar();        // [placar] endereco in vimba.cfg as written; empty if none
void grava_ajustes();                    // vimba.cfg rewritten with zoom, full screen and the mute
int zoom_maximo();                       // largest window zoom the desktop has room for, 1..4
bool abre_tela(int z, bool cheia);       // screen at zoom z or full screen; false when refused
void poe_titulo();                       // the window's title (the day's in the daily run)
void confere_teclas_tela();              // acts on new presses of the zoom and full-screen keys
void mostra_quadro();                    // the back buffer to the screen at the current scale
void amplia(BITMAP *origem, BITMAP *destino, int n);  // 8-bit copy, each pixel an n x n square

// ---- Controls: keyboard latch, WASD, gamepad, mute (controles.cpp) ------

constexpr int FILA_SETAS = 8;            // pad pushes kept between two frames

extern uint32_t teclas_apertadas;        // watched keys (P, M, the zoom keys, the arrows, Esc) pressed
                                         //   since the last frame boundary, a bit each (under the latch's lock)
extern bool mudo;                        // true while all sound is muted (M, kept in vimba.cfg)

void inicia_controles();                 // keyboard callbacks, the pad, the kept mute; at start-up
void apelidos_das_setas(bool ligados);    // W, A, S, D typed as arrows (off for typing a name)
bool pad_confirmou();                     // the pad's A (or Start) pressed since the last call
void atualiza_controles(int visto);      // the frame boundary: latched keys, pad arrows, M;
                                         //   visto: milesimos at the frame's last look at the pause, ms

// ---- Linux's gamepad, read event by event (pad_linux.cpp) ----------------

extern int pad_linux;                    // the pad's joystick device, read by the game; -1 if none
extern JOYSTICK_INFO pad_lido;           // the pad as its events so far leave it, laid out as the
                                         //   library lays it (axes in pairs, -127..127)

bool abre_pad_linux();                   // Linux: opens the first pad's device, lays out pad_lido
bool proximo_evento_pad();               // Linux: the pad's next event into pad_lido; false if none

// ---- Texts and their language (textos.cpp) ------------------------------

enum Idioma { PORTUGUES, INGLES, NUM_IDIOMAS };  // the game's languages: columns of TEXTOS
enum Texto {                             // the rows of TEXTOS
    TX_PLACAR_RECORDE, TX_PLACAR_TAMANHO, TX_PLACAR_PONTOS, TX_PLACAR_TEMPO,  // score line formats
    TX_MSG_RECORDE, TX_MSG_FIM,          // end messages: a record reached; the run below it
    TX_SEM_DADOS, TX_DADOS_POUCOS, TX_DADOS_TIPO, TX_DADOS_MURO, TX_DADOS_GIRADA,
    TX_DADOS_SEGMENTO,                   // the data file refused, and why
    TX_UM_SOM, TX_UMA_IMAGEM, TX_UMA_MUSICA, TX_UMA_PALETA,  // object kinds in TX_DADOS_TIPO
    TX_SEM_BIBLIOTECA, TX_SEM_JANELA,    // no graphics (stderr)
    TX_USO, TX_OPCAO_DESCONHECIDA, TX_ZOOM_INVALIDO,  // the command line
    TX_CONFERE_SEM_ARQUIVO, TX_ASSISTE_SEM_ARQUIVO,  // --confere, --assiste without a file
    TX_CONFERE_INUTIL, TX_CONFERE_SEM_DADOS, TX_CONFERE_OUTROS_DADOS,  // --confere: refused (stderr)
    TX_CONFERE_PARTIDA, TX_CONFERE_IGUAL, TX_CONFERE_EVENTO, TX_CONFERE_MARCO,
    TX_CONFERE_FINAL,                    // --confere: its report (stdout)
    TX_FIM_EM_CURSO, TX_FIM_ESC, TX_FIM_FECHAR, TX_FIM_SINAL, TX_FIM_LIMITE,  // how a kept run ended
                                                                              //   (FIM_*)
    TX_ASSISTE_INUTIL, TX_ASSISTE_OUTROS_DADOS,  // --assiste: refused (stderr and a message box)
    TX_FIM_ASSISTE, TX_FIM_ASSISTE_DIFERE,  // --assiste: the end message; the run left its file
    TX_TITULO_ASSISTE, TX_TITULO_ASSISTE_PARADO, TX_TITULO_ASSISTE_RAPIDO,  // --assiste: the title
    TX_NOME_PADRAO, TX_TABELA_GERAL, TX_TABELA_DIARIA, TX_TABELAS_DANIFICADAS,  // the tables
    TX_PEDE_NOME, TX_AJUDA_NOME, TX_AJUDA_TABELAS, TX_COLUNAS_TABELA,  // the name's prompt, the table screen
    TX_TITULO_DIARIA,                    // the window's title in the daily run
    TX_CONFERE_DIARIA,                   // --confere: a daily run's day
    TX_ENVIA_SEM_ARQUIVO, TX_ENVIA_INUTIL, TX_ENVIA_SEM_PLACAR,  // --envia: refused (stderr)
    TX_ONLINE_ACEITA, TX_ONLINE_ACEITA_DIARIA, TX_ONLINE_RECUSA_NOME, TX_ONLINE_RECUSA_GRANDE,
    TX_ONLINE_RECUSA_CONFERE, TX_ONLINE_RECUSA_OUTRA, TX_ONLINE_ESPERA, TX_ONLINE_FILA_CHEIA,  // a send's outcome
    TX_ONLINE_ENVIANDO, TX_ONLINE_LENDO, TX_ONLINE_FORA, TX_ONLINE_AJUDA,  // the table screen's online part
    TX_ONLINE_GERAL, TX_ONLINE_DIARIA, TX_ONLINE_SUA,
    TX_TITULO_NOME, TX_TITULO_TABELAS,   // the window's title at the name's prompt, the table screen
    NUM_TEXTOS
};
constexpr int NUM_PLACAR = 4;            // texts of the score line
constexpr int X_PLACAR[NUM_PLACAR] = {40, 220, 390, 500};  // x of each score text, pixels

extern int idioma;                       // the language every text is given in (Idioma), set once
                                         //   at start-up; Portuguese until then
extern const char *const TEXTOS[NUM_TEXTOS][NUM_IDIOMAS];  // every text, a column per language

inline const char *texto(Texto t) { return TEXTOS[t][idioma]; }  // a text in the chosen language
int idioma_do_ambiente(const char *(*le)(const char *nome));  // Unix: the language of LC_ALL,
                                                              //   LC_MESSAGES, LANG, LANGUAGE
void escolhe_idioma();                   // idioma from the system (main, before anything is said)

// ---- Record keeping (recorde.cpp) ---------------------------------------

void le_score();                         // maximo_pontos from vimba.hi (0 when none)
bool grava_score();                      // vimba.hi rewritten when the record beats it; true
                                         //   when the record it holds is this run's own
bool substitui_arquivo(const char *nome, const char *bytes, size_t n);  // safe whole rewrite
std::FILE *abre_arquivo(const char *nome, const char *modo);  // fopen of a UTF-8 name (the wide
                                         //   call on Windows)
#ifdef _WIN32
std::wstring largo_de_utf8(const char *texto);     // UTF-8 as wide characters; empty when not UTF-8
std::string utf8_de_largo(const wchar_t *largo);   // wide characters as UTF-8
#endif

// ---- The random generator (sorteio.cpp) -----------------------------------

extern uint64_t estado_sorteio;          // PCG32's 64-bit state (its increment is fixed)

void semeia(uint64_t semente);           // the generator seeded (reference pcg32_srandom_r, stream 54)
int sorteia();                           // the rules' next draw, 0 .. 2^31 - 1
int sorteia(uint64_t &estado);           // the next draw of a generator of one's own (the stars')

// ---- The replay file, its bytes (partida.cpp) -----------------------------

constexpr char NOME_GERADOR[] = "pcg32";          // the generator's name kept in every file
constexpr int VERSAO_FORMATO = 2;                 // the file format's version written
constexpr int VERSAO_FORMATO_ANTIGA = 1;          // the first version, still read (a free run)
constexpr uint32_t QUADROS_POR_MARCO = 128;       // a state checkpoint every this many frames
constexpr size_t TAMANHO_MAXIMO_PARTIDA = 16u << 20;  // a longer file is refused, bytes
constexpr uint32_t MAXIMO_QUADROS = 69120000;     // frames of four days at the 5 ms wait: the
                                                  //   recorder ends a run there, the reader refuses more
constexpr size_t FOLGA_PARTIDA = 64u << 10;       // the recorder ends a run whose file would come
                                                  //   this close to the largest, bytes
constexpr int TIPOS_EVENTO = 6;                   // kinds 0-3 arrows (left, right, up, down),
                                                  //   4 pause toggled at jogar's call, 5 at atualiza's
constexpr int EVENTO_PAUSA = 4;                   // kind of a toggle at call c: EVENTO_PAUSA + c

// How a run ended.
constexpr int FIM_EM_CURSO = 0;          // not yet: kept while it goes on (the page hidden)
constexpr int FIM_ESC = 1;               // Esc
constexpr int FIM_FECHAR = 2;            // the window's close button
constexpr int FIM_SINAL = 3;             // a signal, or the end of the session
constexpr int FIM_LIMITE = 4;            // the recording reached the largest run a file holds
constexpr int FIM_MAXIMO = FIM_LIMITE;

constexpr int PARTIDA_LIVRE = 0;         // a run of the game as it always was (seed: the clock)
constexpr int PARTIDA_DIARIA = 1;        // the daily run (seed: its UTC day, semente_do_dia)

struct Partida {                         // a run as kept in a .vimba file
    int formato = VERSAO_FORMATO;        // the file format's version it is (or was read) in
    uint64_t semente = 0;                // the generator's seed
    int tipo = PARTIDA_LIVRE;            // PARTIDA_*
    int32_t dia = 0;                     // a daily run's UTC day, days since 1970-01-01; else 0
    int64_t inicio = 0;                  // when it began, UTC seconds since 1970 (0: version 1)
    int32_t recorde = 0;                 // the record when it began
    uint64_t dados = 0;                  // FNV-1a 64 of vimba.dat's bytes
    std::string versao;                  // the game's version that played it
    uint32_t quadros = 0;                // frames after the new game's
    int fim = FIM_EM_CURSO;              // how it ended (FIM_*)
    uint64_t digesto_final = 0;          // state digest after the last frame
    std::vector<uint8_t> segundos;       // per second tick: varint frames since the previous tick
    std::vector<uint8_t> eventos;        // per event: varint (frames since the previous << 3 | kind)
    std::vector<uint32_t> marcos;        // state digest (low 32 bits) at frames 128, 256, ...
};

uint64_t fnv1a(const void *bytes, size_t n, uint64_t h = 0xcbf29ce484222325ULL);  // FNV-1a 64
void acrescenta_varint(std::vector<uint8_t> &b, uint64_t v);     // LEB128, low 7 bits first
bool le_varint(const uint8_t *b, size_t n, size_t &pos, uint64_t &v);  // false when cut or too long
std::vector<uint8_t> escreve_partida(const Partida &p);          // the file's bytes
bool le_partida(const uint8_t *b, size_t n, Partida &p, char *erro, int tamanho_erro);  // else why
std::string escapa(std::string_view s, bool so_ascii = false);  // text safe to print: control
                                         //   bytes and bytes outside UTF-8 (so_ascii: outside
                                         //   printable ASCII) as \xNN

// ---- Replay: a frame's record, its source, the recorder and the check (reproducao.cpp) -------

enum class Modo { AO_VIVO, REPRODUZ };   // records from the devices (and kept), or from a file

extern Modo modo;                        // where this run's records come from
extern Comando comando;                  // the record of the frame being played
extern bool gravando;                    // live records are being kept (off: VIMBA_SEM_GRAVACAO=1)
extern std::atomic<int> segundos_pendentes;  // timer ticks not yet taken by a frame's record
extern uint32_t quadro_atual;            // frames begun since the new game (its own is 0)
extern Partida gravada;                  // live: the run kept so far; replay: the run fed back
extern int fim_partida;                  // how the run ended (FIM_*)
extern uint32_t divergencia;             // replay: frame where the run left the file; 0 when none
extern int motivo_divergencia;           // replay: DIVERGE_* of that frame

constexpr int DIVERGE_EVENTO = 1;        // an event the run could not take at its frame
constexpr int DIVERGE_MARCO = 2;         // a checkpoint's state differs
constexpr int DIVERGE_FINAL = 3;         // the last frame's state differs

void semeia_partida(uint64_t semente);   // live: the generator seeded, the seed kept for the file
void semeia_do_relogio(int64_t agora);   // live: seeded by the clock, or by the day (tipo_jogo)
void comeca_partida();                   // the new game's frame 0: the recording or the feed rewound
void comeca_reproducao(const Partida &p);  // replay mode: p's seed, record and inputs feed the run
void le_entradas(uint32_t quadro);       // comando for that frame, from the devices or the file
void comeca_quadro();                    // the step begins: the frame's number and checkpoint
void fecha_quadro();                     // the step ended: its record kept (live) or its events
                                         //   taken from the feed (replay)
bool fim_do_quadro();                    // a frame ended: true when a kept run ends here
void confere_fim();                      // after a kept run's last frame: events left, last state
void zera_tempo();                       // the life's seconds at 0, pending ticks dropped
uint64_t digesto_estado();               // FNV-1a 64 of the rules' whole state
uint64_t digesto_arquivo(const char *nome);  // FNV-1a 64 of a file's bytes; 0 when unreadable
void guarda_partida();                   // live: the record, and the replays decided with it
void guarda_ao_esconder();               // the browser's page hidden: the record and the replay stored
bool le_arquivo(const char *nome, std::vector<uint8_t> &bytes);  // a whole file, at most the cap

enum class Veredito { IGUAL, DIFERE, ILEGIVEL, OUTROS_DADOS };  // a check's outcome
struct Conferencia {                     // what the check of a kept run found
    Veredito veredito = Veredito::ILEGIVEL;
    std::string motivo;                  // ILEGIVEL: why the file cannot be used
    Partida cabecalho;                   // the file's header (its streams left out)
    Alcance alcance;                     // what the run reached
    int tamanho = 0;                     // its longest snake
    uint32_t quadros = 0;                // frames played
    uint32_t divergencia = 0;            // DIFERE: the first frame that leaves the file
    int motivo_divergencia = 0;          // DIFERE: DIVERGE_*
    uint64_t dados = 0;                  // the data file's digest it was checked against
};
Conferencia confere_partida(const uint8_t *bytes, size_t n, uint64_t dados);  // a kept run checked
                                         //   against the loaded data (arquivo); nothing kept
int relata_conferencia(const char *nome, const Conferencia &r, FILE *saida, FILE *erros);  // a check's
                                         //   report printed, file texts escaped; exit status
int confere_reproducao(const char *nome);  // --confere: the run of the file checked; exit status

// ---- The tables of best runs and the daily run (tabelas.cpp) ---------------------------------

constexpr int TABELA_TAMANHO = 10;       // runs in each table
constexpr int DIAS_GUARDADOS = 30;       // daily tables kept: today's and the 29 before
constexpr int NOME_MAXIMO_JOGADOR = 12;  // a player's name, code points
constexpr char NOME_TABELAS[] = "vimba.tab";  // the tables' file, beside vimba.hi
constexpr int32_t SEGUNDOS_DIA = 86400;  // a UTC day

struct Entrada {                         // a run in the tables' file
    int64_t inicio = 0;                  // when it began, UTC seconds
    int tipo = PARTIDA_LIVRE;            // PARTIDA_*
    int32_t dia = 0;                     // a daily run's day (days since 1970-01-01 UTC)
    int tamanho = 0, comidas = 0;        // its longest snake, meals
    int segundos = 0;                    // its time, seconds
    std::string nome;                    // the player's name (nome_valido)
    std::vector<uint8_t> partida;        // its replay's bytes: the run's identity
};
struct Tabelas {                         // the tables' file as read
    std::string ultimo_nome;             // the name last used (empty: none yet)
    std::vector<Entrada> partidas;       // the runs kept, in table order
};

extern int tipo_jogo;                    // PARTIDA_* of the run to play (--diaria)
extern bool entrou_tabela;               // the live run just ended entered a table
extern std::string nome_jogador;         // the name the run entered under
extern std::vector<uint8_t> partida_entrada;  // that run's replay, as entered

int32_t dia_utc(int64_t segundos);       // the UTC day of a time (floor: before 1970 too)
uint64_t semente_do_dia(int32_t dia);    // the daily run's seed of a day (SplitMix64 of it)
std::string data_do_dia(int32_t dia);    // "YYYY-MM-DD"
bool dia_da_data(std::string_view s, int32_t &dia);  // "YYYY-MM-DD" read; false when not a date
std::string instante_utc(int64_t segundos);  // "YYYY-MM-DDTHH:MM:SSZ"
bool instante_de_texto(std::string_view s, int64_t &segundos);  // its reverse; false when not one
std::string limpa_nome(std::string_view s);  // a name made safe: only allowed code points,
                                         //   trimmed, cut to 12; may be empty
bool nome_valido(std::string_view s);    // 1..12 allowed code points, as limpa_nome leaves them
const char *nome_padrao();               // the name of a player who never gave one
bool antes_na_tabela(const Entrada &a, const Entrada &b);  // a ranks above b
bool le_tabelas(const uint8_t *b, size_t n, Tabelas &t, std::string &erro);  // the file parsed
std::string escreve_tabelas(const Tabelas &t);  // the file's text
void mescla_tabelas(Tabelas &guardadas, const Tabelas &nossas, int32_t hoje);  // ours merged into
                                         //   the stored (a run in both: the stored kept), pruned
std::vector<const Entrada *> tabela_geral(const Tabelas &t);  // the ten best of all time
std::vector<const Entrada *> tabela_do_dia(const Tabelas &t, int32_t dia);  // a day's ten best
bool carrega_tabelas(Tabelas &t);        // the file read; a damaged one put aside; false if so
bool registra_partida(const Entrada &e, const std::string &nome, int32_t hoje);  // read, merge,
                                         //   write; true when the run is in a table after it
bool renomeia_partida(const std::vector<uint8_t> &partida, const std::string &nome);  // the run's
                                         //   name (and the last name) changed in the file
bool letra_de_nome(uint32_t c);          // a code point a name may hold
std::string hora_local(int64_t segundos);  // "YYYY-MM-DD HH:MM" of a UTC time, local
void entra_nas_tabelas(const std::vector<uint8_t> &partida);  // live: the ended run (its replay's
                                         //   bytes) offered to the tables under the last name
int imprime_tabelas(FILE *saida);        // --tabelas: both tables as text; exit status

// ---- The online score table's client (placar.cpp; the page speaks to it itself) -------------

struct EntradaOnline {                   // an entry of an online table, as the server gave it
    int64_t id = 0;                      // the server's id of the run
    std::string nome;                    // the name, checked as every name read (limpa_nome)
    int tamanho = 0, comidas = 0, segundos = 0;
    int posicao = 0;                     // its rank in its table
    bool diaria = false;                 // in a day's table (dia), else the all-time one
    std::string dia;                     // "YYYY-MM-DD" of a daily entry
    int64_t inicio = 0;                  // when it was played, UTC seconds (0: unknown)
};
struct Envio {                           // what came of sending a run
    enum { ACEITA, RECUSADA, ESPERA } resultado = ESPERA;  // taken; refused for good; to wait
    int status = 0;                      // the HTTP status (0: no answer)
    EntradaOnline entrada;               // ACEITA: the run's entry
    std::string motivo;                  // RECUSADA: why, in the player's language
    bool fila_cheia = false;             // ESPERA: the queue was full, the run not kept
};

std::string endereco_placar();           // the server's address from vimba.cfg; empty: none
Envio envia_partida(const std::vector<uint8_t> &bytes, const std::string &nome);  // one send
Envio envia_ou_guarda(const std::vector<uint8_t> &bytes, const std::string &nome);  // queued,
                                         //   then the queue sent in order
Envio esvazia_fila();                    // the waiting runs sent in order until one must wait
int tamanho_fila();                      // runs waiting in fila/
std::string descreve_envio(const Envio &r);  // what came of a send, in the player's language
bool le_tabela_online(int32_t dia, std::vector<EntradaOnline> &v);  // all-time (dia < 0) or a day's
bool le_vizinhos_online(int64_t id, std::vector<EntradaOnline> &v);  // a run with its neighbours
bool le_replay_online(int64_t id, std::vector<uint8_t> &bytes);  // an online entry's replay
void inicia_placar();                    // start-up: the queue left waiting sent, beside the game
void termina_placar();                   // shutdown: that sending waited for (bounded)
int envia_reproducao(const char *arquivo);  // --envia FILE: exit status

// ---- After a run, in the window: the name and the tables (tela_tabelas.cpp) ------------------

void mostra_tabelas_fim();               // the name asked, then the table screen (desktop)
void espera_pedidos();                   // the table screen's online requests waited for (shutdown)

// ---- The page around the game in the browser (pagina.cpp; nothing elsewhere) ---------------

void avisa_pagina_pausa(int pausado);    // the pause's flag (1 paused), which the wake lock follows
void avisa_pagina_fim(int tamanho, int recorde, int comidas, int segundos, bool novo_recorde);  // a
                                         //   run's results, for the end screen

// ---- The one frame loop (laco.cpp) -----------------------------------------------------------

extern bool desenhando;                  // the frames are drawn and paced (the game, the viewer)

// ---- Watching a kept run in the window (assiste.cpp) ------------------------

constexpr int VELOCIDADE_MAXIMA = 4;     // the fastest showing: 4 frames in the time of one

extern int velocidade;                   // frames shown in the time of one: 1, 2 or 4 (V)

bool olha_espectador();                  // the viewer's keys between two frames; false once the
                                         //   showing is to end (Esc, the close button, a signal)
void mostra_partida(const Partida &p);   // a kept run read into p shown in the open window
int assiste_reproducao(const char *nome);  // --assiste: a kept run in the window; exit status

}  // namespace vimba

#endif
