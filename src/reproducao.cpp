// Replay: a frame's record built from the devices or from a kept run, the recorder that keeps a
// live run's records, the state digest, the files ultima.vimba and recorde.vimba, and the check.
#include "vimba.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#ifndef VIMBA_VERSAO
#define VIMBA_VERSAO "?"
#endif

namespace vimba {

Modo modo = Modo::AO_VIVO;
Comando comando;
bool gravando = false;
std::atomic<int> segundos_pendentes{0};
uint32_t quadro_atual = 0;
Partida gravada;
int fim_partida = FIM_EM_CURSO;
uint32_t divergencia = 0;
int motivo_divergencia = 0;

static std::atomic<int> afastamento{0};  // 1 once the player turned away, until a record takes it
static uint32_t ultimo_tique = 0;        // frame of the last second tick written or read
static uint32_t ultimo_evento = 0;       // frame of the last event written or read
static size_t lido_segundos = 0;         // replay: bytes of gravada.segundos taken
static size_t lido_eventos = 0;          // replay: bytes of gravada.eventos taken
static int tipo_seguinte = -1;           // replay: kind of the next event; -1 when none is left
static uint32_t quadro_seguinte = 0;     // replay: its frame
static FILE *rastro_quadros = nullptr;   // VIMBA_QUADROS: each frame's state digest written here

static const char NOME_ULTIMA[] = "ultima.vimba";     // the last run, beside the record
static const char NOME_MELHOR[] = "recorde.vimba";    // the run that set the current record
static const char VARIAVEL_RASTRO[] = "VIMBA_QUADROS";          // each frame's digest to this file
static const char VARIAVEL_SEM_GRAVACAO[] = "VIMBA_SEM_GRAVACAO";  // 1: the pace measured unrecorded

// How a kept run ended, by FIM_*, in the check's report.
static const Texto NOMES_FIM[] = {TX_FIM_EM_CURSO, TX_FIM_ESC, TX_FIM_FECHAR, TX_FIM_SINAL, TX_FIM_LIMITE};
static_assert(sizeof NOMES_FIM / sizeof NOMES_FIM[0] == FIM_MAXIMO + 1, "a name for every end");

constexpr int RESERVA_SEGUNDOS = 4096;  // bytes kept ready for the ticks (over an hour of them)
constexpr int RESERVA_EVENTOS = 16384;  // bytes kept ready for the events
constexpr int RESERVA_MARCOS = 1024;    // checkpoints kept ready (over two hours of frames)

// ---- The seeds and the run's beginning ------------------------------------

// Seeds the generator and keeps the seed for the file; called by start-up with the clock.
void semeia_partida(uint64_t semente) {
    gravada.semente = semente;
    gravada.tipo = PARTIDA_LIVRE;
    gravada.dia = 0;
    semeia(semente);
}

// Live: the run begins at agora (UTC seconds): a free run is seeded by the clock, the daily run
// by its day (the day it begins on, whenever it ends). Called by start-up.
void semeia_do_relogio(int64_t agora) {
    if (tipo_jogo == PARTIDA_DIARIA) {
        const int32_t dia = dia_utc(agora);
        semeia_partida(semente_do_dia(dia));
        gravada.tipo = PARTIDA_DIARIA;
        gravada.dia = dia;
    } else {
        semeia_partida(static_cast<uint64_t>(agora));
    }
    gravada.inicio = agora;
}

// Takes the feed's next event into tipo_seguinte and quadro_seguinte (-1 once none is left).
static void avanca_evento() {
    uint64_t v;
    if (!le_varint(gravada.eventos.data(), gravada.eventos.size(), lido_eventos, v)) {
        tipo_seguinte = -1;
        return;
    }
    tipo_seguinte = static_cast<int>(v & 7);
    quadro_seguinte += static_cast<uint32_t>(v >> 3);
}

// Rewinds the recording (live) or the feed (replay) to the new game's frame 0; called by
// novo_jogo before its first draw. Live, the header takes the record as it is now (after
// le_score) and the data file's digest.
void comeca_partida() {
    quadro_atual = 0;
    ultimo_tique = ultimo_evento = 0;
    divergencia = 0;
    motivo_divergencia = 0;
    alcance = Alcance{};
    if (modo == Modo::AO_VIVO) {
        fim_partida = FIM_EM_CURSO;
        const char *sem = std::getenv(VARIAVEL_SEM_GRAVACAO);
        gravando = sem == nullptr || std::strcmp(sem, "1") != 0;
        gravada.formato = VERSAO_FORMATO;
        gravada.recorde = maximo_pontos;
        gravada.versao = VIMBA_VERSAO;
        gravada.dados = digesto_arquivo(NOME_DADOS);
        gravada.quadros = 0;
        gravada.segundos.clear();
        gravada.eventos.clear();
        gravada.marcos.clear();
        gravada.segundos.reserve(RESERVA_SEGUNDOS);
        gravada.eventos.reserve(RESERVA_EVENTOS);
        gravada.marcos.reserve(RESERVA_MARCOS);
    } else {
        lido_segundos = lido_eventos = 0;
        quadro_seguinte = 0;
        avanca_evento();
    }
    const char *rastro = std::getenv(VARIAVEL_RASTRO);
    if (rastro_quadros == nullptr && rastro != nullptr && rastro[0] != '\0') rastro_quadros = std::fopen(rastro, "w");
}

// Puts the run in replay mode: the file's seed, starting record and inputs feed the frames from
// the new game on. Called by the check and by the window that shows a kept run, before the new game.
void comeca_reproducao(const Partida &p) {
    modo = Modo::REPRODUZ;
    gravando = false;
    gravada = p;
    semeia(p.semente);
    maximo_pontos = p.recorde;
    tamanho_execucao = 0;
    zera_regras();
    comando = Comando{};
    segundos_pendentes.store(0, std::memory_order_relaxed);
}

// ---- A frame's record ------------------------------------------------------

// The steering direction of an arrow's scancode; -1 for any other key.
static int direcao_da_seta(int codigo) {
    switch (codigo) {
        case KEY_LEFT: return ESQUERDA;
        case KEY_RIGHT: return DIREITA;
        case KEY_UP: return CIMA;
        case KEY_DOWN: return BAIXO;
        default: return -1;
    }
}

// Empties a record for the next frame: every field as a new one has it, but the arrays, which are
// read only up to their counts (a record is built every frame, and they are most of its bytes).
static void limpa(Comando &c) {
    c.segundos = 0;
    c.num_setas = 0;
    c.do_arquivo = false;
    c.troca[0] = c.troca[1] = false;
    c.sobra = false;
    c.p = c.seta = c.afastou = false;
    c.ms = 0;
    c.fim = FIM_EM_CURSO;
    c.setas_tomadas = 0;
    c.num_viradas = 0;
    c.trocou[0] = c.trocou[1] = false;
    c.curta = false;
}

// True when the run being recorded can take no more frames: its frames at the reader's cap, or
// its file within FOLGA_PARTIDA of the largest the reader takes. The run then ends as by Esc, so
// every run the game records, the game can read, check and watch.
static bool cheia_a_gravacao() {
    if (!gravando) return false;
    const size_t bytes = gravada.segundos.size() + gravada.eventos.size() + 4 * gravada.marcos.size() + gravada.versao.size();
    return quadro_atual >= MAXIMO_QUADROS || bytes + FOLGA_PARTIDA >= TAMANHO_MAXIMO_PARTIDA;
}

// The record from the devices and clocks: the seconds the timer counted, the arrows the steering
// has not taken yet and those typed since (other typed keys dropped), P and the arrows held, the
// millisecond counter, the player turning away, and whether the run ends (Esc held, the close
// button, a signal).
static void le_dispositivos() {
    constexpr auto solto = std::memory_order_relaxed;
    Comando &c = comando;
    const int esperam = c.num_setas - c.setas_tomadas;
    std::memmove(c.setas, c.setas + c.setas_tomadas, sizeof c.setas[0] * static_cast<size_t>(esperam));
    limpa(c);
    c.num_setas = esperam;
    while (keypressed()) {
        const int d = direcao_da_seta(readkey() >> 8);
        if (d >= 0 && c.num_setas < SETAS_POR_QUADRO) c.setas[c.num_setas++] = d;
    }
    c.segundos = segundos_pendentes.exchange(0, solto);
    c.p = key[KEY_P] != 0;
    c.seta = key[KEY_LEFT] || key[KEY_RIGHT] || key[KEY_UP] || key[KEY_DOWN];
    c.afastou = afastamento.exchange(0, solto) != 0;
    c.ms = milesimos.load(solto);
    const int s = sair.load(solto);
    if (s != 0 || key[KEY_ESC]) c.fim = s > 0 ? FIM_SINAL : s < 0 ? FIM_FECHAR : FIM_ESC;
    if (c.fim == FIM_EM_CURSO && cheia_a_gravacao()) c.fim = FIM_LIMITE;
}

// The record from the kept run for frame q: its seconds' ticks there, and its events there in the
// order a frame takes them (a flip at the first look, the arrows, a flip at the second). Nothing
// is taken from the feed until the step has shown what it could take (fecha_quadro).
static void le_do_arquivo(uint32_t q) {
    Comando &c = comando;
    limpa(c);
    c.do_arquivo = true;
    size_t pos = lido_segundos;
    uint64_t v;
    uint32_t tique = ultimo_tique;
    // Ticks belong to frames 1 on; one at frame 0 is never taken, as it never was.
    while (q > 0 && le_varint(gravada.segundos.data(), gravada.segundos.size(), pos, v) && tique + v == q) {
        c.segundos++;
        tique = q;
        lido_segundos = pos;
    }
    ultimo_tique = tique;
    size_t evento = lido_eventos;
    int tipo = tipo_seguinte;
    uint32_t quando = quadro_seguinte;
    // Peeks at the events after the next without taking them.
    const auto espia = [&]() {
        if (!le_varint(gravada.eventos.data(), gravada.eventos.size(), evento, v)) {
            tipo = -1;
            return;
        }
        tipo = static_cast<int>(v & 7);
        quando += static_cast<uint32_t>(v >> 3);
    };
    if (tipo == EVENTO_PAUSA + PAUSA_JOGAR && quando == q) {
        c.troca[PAUSA_JOGAR] = true;
        espia();
    }
    while (tipo >= 0 && tipo < EVENTO_PAUSA && quando == q && c.num_setas < SETAS_POR_QUADRO) {
        c.setas[c.num_setas++] = tipo;
        espia();
    }
    if (tipo == EVENTO_PAUSA + PAUSA_ATUALIZA && quando == q) {
        c.troca[PAUSA_ATUALIZA] = true;
        espia();
    }
    c.sobra = tipo >= 0 && quando <= q;
}

// Builds the record of frame q into comando: from the devices while a run is played, from the
// file while a kept run is watched or checked. Called by the loop before each frame (and for
// the new game's frame 0); the tests call it before a step of their own.
void le_entradas(uint32_t quadro) {
    if (modo == Modo::AO_VIVO)
        le_dispositivos();
    else
        le_do_arquivo(quadro);
}

// Asks for the game's own pause because the player turned away (the window lost the focus, the
// page was hidden); the next record carries it to pause(). Safe on any thread: the platform calls
// it from the library's display-switch callbacks and the browser's page events.
void pede_pausa() { afastamento.store(1, std::memory_order_relaxed); }

// ---- Keeping a live run, checking a kept one --------------------------------

// Keeps one event of the live run at the current frame.
static void grava_evento(int tipo) {
    acrescenta_varint(gravada.eventos, (static_cast<uint64_t>(quadro_atual - ultimo_evento) << 3) | static_cast<unsigned>(tipo));
    ultimo_evento = quadro_atual;
}

// The checkpoints of the frames ended so far (every 128th), kept live or compared in replay;
// called when a frame begins and ends and before the file is written, so each is taken after its
// frame's last rule and before the next frame's first.
static void fecha_marcos() {
    const size_t devidos = quadro_atual / QUADROS_POR_MARCO;
    if (modo == Modo::AO_VIVO) {
        if (gravando && gravada.marcos.size() < devidos)
            gravada.marcos.push_back(static_cast<uint32_t>(digesto_estado()));
        return;
    }
    if (quadro_atual % QUADROS_POR_MARCO != 0 || quadro_atual == 0 || motivo_divergencia != 0 || devidos > gravada.marcos.size())
        return;
    if (gravada.marcos[devidos - 1] != static_cast<uint32_t>(digesto_estado())) {
        divergencia = quadro_atual;
        motivo_divergencia = DIVERGE_MARCO;
    }
}

// The step begins: the checkpoint of the frame before, and this frame's number. Called by the
// loop right before passo().
void comeca_quadro() {
    fecha_marcos();
    quadro_atual++;
}

// The step has applied comando: live, what it took is kept (the ticks, the pause's flips, the turns
// that changed the steering, in the order the frame took them); in replay the events it took leave
// the feed, and one it could not take stays there for fim_do_quadro to report.
void fecha_quadro() {
    const Comando &c = comando;
    if (modo == Modo::AO_VIVO) {
        if (!gravando) return;
        for (int i = 0; i < c.segundos && quadro_atual > 0; i++) {
            acrescenta_varint(gravada.segundos, quadro_atual - ultimo_tique);
            ultimo_tique = quadro_atual;
        }
        if (c.trocou[PAUSA_JOGAR]) grava_evento(EVENTO_PAUSA + PAUSA_JOGAR);
        for (int i = 0; i < c.num_viradas; i++) grava_evento(c.viradas[i]);
        if (c.trocou[PAUSA_ATUALIZA]) grava_evento(EVENTO_PAUSA + PAUSA_ATUALIZA);
        return;
    }
    int tomados = (c.trocou[PAUSA_JOGAR] ? 1 : 0) + c.setas_tomadas + (c.trocou[PAUSA_ATUALIZA] ? 1 : 0);
    for (; tomados > 0; tomados--) avanca_evento();
}

// One line of VIMBA_QUADROS's file for the frame just ended: its number and state digest; live,
// also whether its wait was the short one (the step's choice) and the milliseconds of a steady clock, for the pace.
static void escreve_rastro() {
    std::fprintf(rastro_quadros, "%u %016llx", quadro_atual, static_cast<unsigned long long>(digesto_estado()));
    if (modo == Modo::AO_VIVO) {
        const auto agora = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(rastro_quadros, " %d %lld", comando.curta ? 1 : 0,
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(agora).count()));
    }
    std::fputc('\n', rastro_quadros);
}

// A frame has ended: its digest to VIMBA_QUADROS's file, its checkpoint; true when a kept run ends
// here: at the file's last frame, or at the first frame that left the file (an event it could not
// take, a checkpoint that differs). A live run ends by its record (Esc, the close button, a
// signal). Called by the loop after each frame.
bool fim_do_quadro() {
    fecha_marcos();
    if (rastro_quadros != nullptr) escreve_rastro();
    if (modo == Modo::AO_VIVO) return false;
    if (motivo_divergencia == 0 && tipo_seguinte >= 0 && quadro_seguinte <= quadro_atual) {
        divergencia = quadro_atual;
        motivo_divergencia = DIVERGE_EVENTO;
    }
    return motivo_divergencia != 0 || quadro_atual >= gravada.quadros;
}

// After a kept run's last frame: an event the run never took (a run of no frames has one frame
// only, the new game's), or a last state other than the file's, is where it left its file (a
// difference at frame 0 is told by its reason, its frame being 0). Called by the check and by the
// viewer when it has shown the last frame.
void confere_fim() {
    if (motivo_divergencia != 0) return;
    if (tipo_seguinte >= 0) {
        divergencia = quadro_atual;
        motivo_divergencia = DIVERGE_EVENTO;
    } else if (digesto_estado() != gravada.digesto_final) {
        divergencia = quadro_atual;
        motivo_divergencia = DIVERGE_FINAL;
    }
}

// The life's seconds back to 0, with the ticks not yet taken dropped (they belong to the time
// before); called by the restart and after the new game's fade-in.
void zera_tempo() {
    tempo.store(0, std::memory_order_relaxed);
    segundos_pendentes.store(0, std::memory_order_relaxed);
}

// ---- The state digest ------------------------------------------------------

// Adds a value to a digest as its 4 or 8 little-endian bytes.
static uint64_t soma(uint64_t h, uint64_t v, int bytes) {
    uint8_t b[8];
    for (int i = 0; i < bytes; i++) b[i] = static_cast<uint8_t>(v >> (8 * i));
    return fnv1a(b, static_cast<size_t>(bytes), h);
}
static uint64_t soma32(uint64_t h, int v) { return soma(h, static_cast<uint32_t>(v), 4); }

// FNV-1a 64 over the rules' whole state, little-endian: every node head to tail, the food, the
// portal, the counts, the record, the life's seconds, the pause, the steering, the generator
// and the frame number. Called for the checkpoints, the last frame and VIMBA_QUADROS.
uint64_t digesto_estado() {
    uint64_t h = fnv1a(nullptr, 0);
    for (segmento *s = inicio; s != nullptr; s = s->proximo) h = soma32(soma32(h, s->x), s->y);
    for (const coordenada &c : comida) h = soma32(soma32(h, c.x), c.y);
    h = soma32(soma32(h, portal.x), portal.y);
    for (int v : {tamanho_vimba, pontos, tamanho_execucao, maximo_pontos, tempo.load(std::memory_order_relaxed), pausado,
                  direcao, direcao_anterior})
        h = soma32(h, v);
    h = soma(h, estado_sorteio, 8);
    return soma(h, quadro_atual, 4);
}

// FNV-1a 64 of a file's bytes; 0 when it cannot be read. Called for vimba.dat.
uint64_t digesto_arquivo(const char *nome) {
    FILE *f = abre_arquivo(nome, "rb");
    if (f == nullptr) return 0;
    uint64_t h = fnv1a(nullptr, 0);
    uint8_t bloco[16384];
    size_t n;
    while ((n = std::fread(bloco, 1, sizeof bloco, f)) > 0) h = fnv1a(bloco, n, h);
    const bool erro = std::ferror(f) != 0;
    std::fclose(f);
    return erro ? 0 : h;
}

// ---- Keeping the run -----------------------------------------------------

// Writes the run played so far to ultima.vimba, and to recorde.vimba when the record vimba.hi
// holds is this run's (grava_score's answer), each through the record file's safe write. Nothing
// when nothing was recorded.
static void grava_reproducoes(bool dona_do_recorde) {
    if (!gravando) return;
    fecha_marcos();
    gravada.quadros = quadro_atual;
    gravada.fim = fim_partida;
    gravada.digesto_final = digesto_estado();
    const std::vector<uint8_t> bytes = escreve_partida(gravada);
    const char *b = reinterpret_cast<const char *>(bytes.data());
    substitui_arquivo(NOME_ULTIMA, b, bytes.size());
    if (dona_do_recorde) substitui_arquivo(NOME_MELHOR, b, bytes.size());
    if (fim_partida != FIM_EM_CURSO) entra_nas_tabelas(bytes);
}

// Stores what a live run keeps: the record, and the run's replay beside it, decided together
// against vimba.hi as it is now. Nothing while a kept run is shown (its record is the file's, not
// the player's) or before a run began. Called by shutdown (every way a run ends), by the screen
// when the window cannot be reopened, and, in the browser, whenever the page is hidden.
void guarda_partida() {
    if (modo != Modo::AO_VIVO || tamanho_execucao == 0) return;
    grava_reproducoes(grava_score());
}

// Stores the record and the run so far, since a hidden page may be discarded without notice; the
// browser calls it (a display-switch callback) on the game's own thread, between two frames.
void guarda_ao_esconder() { guarda_partida(); }

// ---- The check --------------------------------------------------------------

// Reads a whole file of at most TAMANHO_MAXIMO_PARTIDA bytes, a block at a time (one more byte
// is read to tell a longer one); false when it cannot be read. Called by the check and the showing.
bool le_arquivo(const char *nome, std::vector<uint8_t> &bytes) {
    FILE *f = abre_arquivo(nome, "rb");
    if (f == nullptr) return false;
    uint8_t bloco[16384];
    size_t n;
    while (bytes.size() <= TAMANHO_MAXIMO_PARTIDA && (n = std::fread(bloco, 1, sizeof bloco, f)) > 0)
        bytes.insert(bytes.end(), bloco, bloco + n);
    const bool erro = std::ferror(f) != 0;
    std::fclose(f);
    return !erro;
}

// Checks a kept run: reads its bytes, then plays it through the one loop with no drawing and no
// waiting, from the new game to the file's last frame or the first frame that leaves it, and
// compares the last state with the file's. The data the run is played with is the loaded
// `arquivo`, whose digest the caller gives. Leaves nothing behind: the snake is freed, the feed
// emptied and the mode put back, so a process may check run after run. Called by --confere, the
// tests and the benches.
Conferencia confere_partida(const uint8_t *bytes, size_t n, uint64_t dados) {
    Conferencia r;
    r.dados = dados;
    Partida p;
    char erro[256];
    if (!le_partida(bytes, n, p, erro, sizeof erro)) {
        r.motivo = erro;
        return r;
    }
    r.cabecalho = p;
    r.cabecalho.segundos.clear();
    r.cabecalho.eventos.clear();
    r.cabecalho.marcos.clear();
    if (dados != p.dados) {
        r.veredito = Veredito::OUTROS_DADOS;
        return r;
    }
    const Modo modo_antes = modo;
    const bool desenhando_antes = desenhando;
    desenhando = false;
    comeca_reproducao(p);
    p = Partida{};
    inicializa_jogo();
    if (gravada.quadros > 0)
        while (jogar()) {
        }
    confere_fim();
    r.veredito = motivo_divergencia == 0 ? Veredito::IGUAL : Veredito::DIFERE;
    r.alcance = alcance;
    r.tamanho = tamanho_execucao;
    r.quadros = quadro_atual;
    r.divergencia = divergencia;
    r.motivo_divergencia = motivo_divergencia;
    solta_vimba();
    gravada = Partida{};
    comando = Comando{};
    modo = modo_antes;
    desenhando = desenhando_antes;
    return r;
}

// Prints a check's report on saida, or why the run cannot be used on erros, with every text taken
// from the file or the command line escaped (a crafted file must not drive the terminal); answers
// the exit status. Called by --confere and by the replay file's fuzz target.
int relata_conferencia(const char *nome, const Conferencia &r, FILE *saida, FILE *erros) {
    const std::string mostrado = escapa(nome);
    switch (r.veredito) {
        case Veredito::ILEGIVEL:
            std::fprintf(erros, texto(TX_CONFERE_INUTIL), mostrado.c_str(), escapa(r.motivo).c_str());
            return STATUS_INUTIL;
        case Veredito::OUTROS_DADOS:
            std::fprintf(erros, texto(TX_CONFERE_OUTROS_DADOS), mostrado.c_str(),
                         static_cast<unsigned long long>(r.cabecalho.dados), static_cast<unsigned long long>(r.dados));
            return STATUS_INUTIL;
        default: break;
    }
    const Partida &p = r.cabecalho;
    const Alcance &a = r.alcance;
    std::fprintf(saida, texto(TX_CONFERE_PARTIDA), mostrado.c_str(), escapa(p.versao).c_str(),
                 static_cast<unsigned long long>(p.semente), p.recorde, r.quadros, texto(NOMES_FIM[p.fim]), r.tamanho,
                 a.comidas, a.segundos / 60, a.segundos % 60, a.muro, a.mordidas, a.portais, a.pausas);
    if (p.tipo == PARTIDA_DIARIA) std::fprintf(saida, texto(TX_CONFERE_DIARIA), data_do_dia(p.dia).c_str());
    switch (r.motivo_divergencia) {
        case DIVERGE_EVENTO: std::fprintf(saida, texto(TX_CONFERE_EVENTO), r.divergencia); break;
        case DIVERGE_MARCO:
            std::fprintf(saida, texto(TX_CONFERE_MARCO), r.divergencia, r.divergencia - QUADROS_POR_MARCO);
            break;
        case DIVERGE_FINAL: std::fprintf(saida, texto(TX_CONFERE_FINAL), r.divergencia); break;
        default: std::fputs(texto(TX_CONFERE_IGUAL), saida); return 0;
    }
    return STATUS_DIFERE;
}

// Plays a kept run through the rules with no display, no sound and no waiting, and says what it
// reached and whether it ends in the state its file says: 0 when it does, 1 when it does not
// (naming the frame), 3 when the file or vimba.dat cannot be used. Called by main for --confere;
// vimba.dat is taken from the working folder and checked as start-up does.
int confere_reproducao(const char *nome) {
    char erro[256];
    std::vector<uint8_t> bytes;
    if (!le_arquivo(nome, bytes)) {
        std::fprintf(stderr, texto(TX_CONFERE_INUTIL), escapa(nome).c_str(), std::strerror(errno));
        return STATUS_INUTIL;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::fputs(texto(TX_CONFERE_SEM_DADOS), stderr);
        return STATUS_INUTIL;
    }
    set_color_depth(8);
    arquivo = confere_arquivo(NOME_DADOS) ? load_datafile(NOME_DADOS) : nullptr;
    if (arquivo == nullptr || !confere_objetos(arquivo, erro, sizeof erro)) {
        std::fputs(texto(TX_CONFERE_SEM_DADOS), stderr);
        return STATUS_INUTIL;
    }
    const Conferencia r = confere_partida(bytes.data(), bytes.size(), digesto_arquivo(NOME_DADOS));
    return relata_conferencia(nome, r, stdout, stderr);
}

}  // namespace vimba
