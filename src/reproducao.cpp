// Replay: the one seam every input of a frame passes, kept while a run is played or fed back from a
// file, the state digest, the files ultima.vimba and recorde.vimba, and the check of --confere.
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
bool gravando = false;
std::atomic<int> segundos_pendentes{0};
uint32_t quadro_atual = 0;
Partida gravada;
int fim_partida = FIM_EM_CURSO;
uint32_t ultimo_tique = 0;
uint32_t ultimo_evento = 0;
size_t lido_segundos = 0;
size_t lido_eventos = 0;
int tipo_seguinte = -1;
uint32_t quadro_seguinte = 0;
uint32_t divergencia = 0;
int motivo_divergencia = 0;
FILE *rastro_quadros = nullptr;

static const char NOME_ULTIMA[] = "ultima.vimba";     // the last run, beside the record
static const char NOME_MELHOR[] = "recorde.vimba";    // the run that set the current record
static const char NOME_DADOS_PARTIDA[] = "vimba.dat";  // the data file whose digest is kept
static const char VARIAVEL_RASTRO[] = "VIMBA_QUADROS";          // each frame's digest to this file
static const char VARIAVEL_SEM_GRAVACAO[] = "VIMBA_SEM_GRAVACAO";  // 1: the pace measured unrecorded

// How a kept run ended, by FIM_*, in the check's report.
static const Texto NOMES_FIM[] = {TX_FIM_EM_CURSO, TX_FIM_ESC, TX_FIM_FECHAR, TX_FIM_SINAL};

constexpr int STATUS_DIFERE = 1;      // --confere: the run does not end as the file says
constexpr int STATUS_INUTIL = 3;      // --confere: the file (or vimba.dat) cannot be used
constexpr int RESERVA_SEGUNDOS = 4096;  // bytes kept ready for the ticks (over an hour of them)
constexpr int RESERVA_EVENTOS = 16384;  // bytes kept ready for the events
constexpr int RESERVA_MARCOS = 1024;    // checkpoints kept ready (over two hours of frames)

// ---- The seeds and the run's beginning ------------------------------------

// Seeds the generator and keeps the seed for the file; called by start-up with the clock.
void semeia_partida(uint64_t semente) {
    gravada.semente = semente;
    semeia(semente);
}

// Rewinds the recording (live) or the feed (replay) to the new game's frame 0; called by
// novo_jogo before its first draw. Live, the header takes the record as it is now (after
// le_score) and the data file's digest.
void comeca_partida() {
    quadro_atual = 0;
    ultimo_tique = ultimo_evento = 0;
    divergencia = 0;
    motivo_divergencia = 0;
    if (modo == Modo::AO_VIVO) {
        fim_partida = FIM_EM_CURSO;
        const char *sem = std::getenv(VARIAVEL_SEM_GRAVACAO);
        gravando = sem == nullptr || std::strcmp(sem, "1") != 0;
        gravada.recorde = maximo_pontos;
        gravada.versao = VIMBA_VERSAO;
        gravada.dados = digesto_arquivo(NOME_DADOS_PARTIDA);
        gravada.quadros = 0;
        gravada.segundos.clear();
        gravada.eventos.clear();
        gravada.marcos.clear();
        gravada.segundos.reserve(RESERVA_SEGUNDOS);
        gravada.eventos.reserve(RESERVA_EVENTOS);
        gravada.marcos.reserve(RESERVA_MARCOS);
    } else {
        lido_segundos = lido_eventos = 0;
        tipo_seguinte = -1;
        quadro_seguinte = 0;
        size_t pos = 0;
        uint64_t v;
        if (le_varint(gravada.eventos.data(), gravada.eventos.size(), pos, v)) {
            tipo_seguinte = static_cast<int>(v & 7);
            quadro_seguinte = static_cast<uint32_t>(v >> 3);
            lido_eventos = pos;
        }
    }
    const char *rastro = std::getenv(VARIAVEL_RASTRO);
    if (rastro_quadros == nullptr && rastro != nullptr && rastro[0] != '\0') rastro_quadros = std::fopen(rastro, "w");
}

// Puts the run in replay mode: the file's seed, starting record and inputs feed the frames from
// the new game on, and pause() and the steering look at no key. Called by the check (and by a
// window that shows a kept run), before novo_jogo.
void comeca_reproducao(const Partida &p) {
    modo = Modo::REPRODUZ;
    gravando = false;
    gravada = p;
    semeia(p.semente);
    maximo_pontos = p.recorde;
    tamanho_execucao = 0;
    zera_regras();
    segundos_pendentes.store(0, std::memory_order_relaxed);
}

// ---- A frame's inputs ------------------------------------------------------

// Takes the next event of the feed into tipo_seguinte and quadro_seguinte (-1 once none is left).
static void avanca_evento() {
    uint64_t v;
    if (!le_varint(gravada.eventos.data(), gravada.eventos.size(), lido_eventos, v)) {
        tipo_seguinte = -1;
        return;
    }
    tipo_seguinte = static_cast<int>(v & 7);
    quadro_seguinte += static_cast<uint32_t>(v >> 3);
}

// Keeps one event of the live run at the current frame.
static void grava_evento(int tipo) {
    if (!gravando) return;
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
    if (quadro_atual % QUADROS_POR_MARCO != 0 || quadro_atual == 0 || divergencia != 0 || devidos > gravada.marcos.size()) return;
    if (gravada.marcos[devidos - 1] != static_cast<uint32_t>(digesto_estado())) {
        divergencia = quadro_atual;
        motivo_divergencia = DIVERGE_MARCO;
    }
}

// A frame begins: its number, and the seconds' ticks since the last frame added to the life's
// time (live: those the timer left pending, kept; replay: those the file has for this frame).
// Called first by jogar.
void comeca_quadro() {
    fecha_marcos();
    quadro_atual++;
    if (modo == Modo::AO_VIVO) {
        const int n = segundos_pendentes.exchange(0, std::memory_order_relaxed);
        if (n <= 0) return;
        tempo.fetch_add(n, std::memory_order_relaxed);
        if (!gravando) return;
        for (int i = 0; i < n; i++) {
            acrescenta_varint(gravada.segundos, quadro_atual - ultimo_tique);
            ultimo_tique = quadro_atual;
        }
        return;
    }
    size_t pos = lido_segundos;
    uint64_t v;
    while (le_varint(gravada.segundos.data(), gravada.segundos.size(), pos, v) && ultimo_tique + v == quadro_atual) {
        tempo.fetch_add(1, std::memory_order_relaxed);
        ultimo_tique = quadro_atual;
        lido_segundos = pos;
    }
}

// The life's seconds back to 0, with the ticks not yet taken dropped (they belong to the time
// before); called by the restart and after the new game's fade-in.
void zera_tempo() {
    tempo.store(0, std::memory_order_relaxed);
    segundos_pendentes.store(0, std::memory_order_relaxed);
}

// The next steering arrow of this frame, as a scancode; 0 when there is none. Live it drains the
// key buffer, dropping every other key; in replay it gives the arrows the file has for this
// frame, in order. Called by movimenta while the steering is open, which keeps (nota_seta) the
// arrows that turned the snake: the others change nothing, and a file without them plays the same.
int le_seta() {
    if (modo == Modo::REPRODUZ) {
        if (tipo_seguinte < 0 || tipo_seguinte >= EVENTO_PAUSA || quadro_seguinte != quadro_atual) return 0;
        static const int SETAS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
        const int seta = SETAS[tipo_seguinte];
        avanca_evento();
        return seta;
    }
    while (keypressed()) {
        const int codigo = readkey() >> 8;
        if (codigo == KEY_LEFT || codigo == KEY_RIGHT || codigo == KEY_UP || codigo == KEY_DOWN) return codigo;
    }
    return 0;
}

// Keeps a turn of the live run's steering (ESQUERDA..BAIXO) at the current frame; called by
// movimenta for each arrow that changed where the snake goes.
void nota_seta(int nova_direcao) {
    if (modo == Modo::AO_VIVO) grava_evento(nova_direcao);
}

// Whether pause() flips its flag at this call (chamada: PAUSA_JOGAR or PAUSA_ATUALIZA). Live, the
// answer is viva (pause's own judgement), kept when true; in replay it is the file's, and viva is
// not looked at. Called by pause().
bool troca_pausa_agora(int chamada, bool viva) {
    if (modo == Modo::AO_VIVO) {
        if (viva) grava_evento(EVENTO_PAUSA + chamada);
        return viva;
    }
    if (tipo_seguinte != EVENTO_PAUSA + chamada || quadro_seguinte != quadro_atual) return false;
    avanca_evento();
    return true;
}

// One line of VIMBA_QUADROS's file for the frame just ended: its number and state digest; live,
// also whether its wait was the short one and the milliseconds of a steady clock, for the pace.
static void escreve_rastro() {
    std::fprintf(rastro_quadros, "%u %016llx", quadro_atual, static_cast<unsigned long long>(digesto_estado()));
    if (modo == Modo::AO_VIVO) {
        const bool curta = pausado == SIM || inicio->x == MARCA_FORA || inicio->y == MARCA_FORA;
        const auto agora = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(rastro_quadros, " %d %lld", curta ? 1 : 0,
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(agora).count()));
    }
    std::fputc('\n', rastro_quadros);
}

// A frame has ended: its digest to VIMBA_QUADROS's file, its checkpoint; true when the run ends
// here. Live: Esc held, the close button or a signal (how is kept); replay: the file's last frame,
// or the first frame that left the file (an event it could not take, a checkpoint that differs).
// Called by main's loop (and the check's) after each frame.
bool fim_do_quadro() {
    fecha_marcos();
    const int s = sair.load(std::memory_order_relaxed);
    if (rastro_quadros != nullptr) escreve_rastro();
    if (modo == Modo::AO_VIVO) {
        if (!key[KEY_ESC] && s == 0) return false;
        fim_partida = s > 0 ? FIM_SINAL : s < 0 ? FIM_FECHAR : FIM_ESC;
        return true;
    }
    if (divergencia == 0 && tipo_seguinte >= 0 && quadro_seguinte <= quadro_atual) {
        divergencia = quadro_atual;
        motivo_divergencia = DIVERGE_EVENTO;
    }
    return divergencia != 0 || quadro_atual >= gravada.quadros || key[KEY_ESC] || s != 0;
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
    FILE *f = std::fopen(nome, "rb");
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

// Writes the run played so far to ultima.vimba, and to recorde.vimba when it beat the record it
// began with, each through the record file's safe write; called by shutdown (every way a run
// ends) and, in the browser, whenever the page is hidden. Nothing when nothing was recorded.
void grava_reproducoes() {
    if (modo != Modo::AO_VIVO || !gravando || tamanho_execucao == 0) return;
    fecha_marcos();
    gravada.quadros = quadro_atual;
    gravada.fim = fim_partida;
    gravada.digesto_final = digesto_estado();
    const std::vector<uint8_t> bytes = escreve_partida(gravada);
    const char *b = reinterpret_cast<const char *>(bytes.data());
    substitui_arquivo(NOME_ULTIMA, b, bytes.size());
    if (tamanho_execucao > gravada.recorde) substitui_arquivo(NOME_MELHOR, b, bytes.size());
}

// Stores the record and the run so far, since a hidden page may be discarded without notice; the
// browser calls it (a display-switch callback) on the game's own thread, between two frames.
void guarda_ao_esconder() {
    if (modo != Modo::AO_VIVO) return;  // a kept run shown: the record is the player's own
    grava_score();
    grava_reproducoes();
}

// ---- The check (--confere) -------------------------------------------------

// Reads a whole file of at most TAMANHO_MAXIMO_PARTIDA bytes, a block at a time (one more byte
// is read to tell a longer one); false when it cannot be read. Called by the check and the showing.
bool le_arquivo(const char *nome, std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(nome, "rb");
    if (f == nullptr) return false;
    uint8_t bloco[16384];
    size_t n;
    while (bytes.size() <= TAMANHO_MAXIMO_PARTIDA && (n = std::fread(bloco, 1, sizeof bloco, f)) > 0)
        bytes.insert(bytes.end(), bloco, bloco + n);
    const bool erro = std::ferror(f) != 0;
    std::fclose(f);
    return !erro;
}

// Plays the run comeca_reproducao set up through the rules alone: the new game (frame 0) and every
// frame, with no drawing and no waiting, until the file's last frame or the first that leaves it
// (divergencia); then compares the last state with the file's. Answers what the run reached.
// Called by the check and the bench, with vimba.dat loaded.
Alcance joga_reproducao(const Partida &p) {
    Alcance a;
    novo_jogo();
    espera_curta();
    zera_tempo();
    bool acabou = p.quadros == 0;
    while (!acabou) {
        const int antes = tempo.load(std::memory_order_relaxed);
        const int pausa_antes = pausado;
        comeca_quadro();
        a.segundos += tempo.load(std::memory_order_relaxed) - antes;
        const int feito = regras_do_quadro();
        espera_curta();
        a.muro += (feito & MORREU_NO_MURO) != 0;
        a.mordidas += (feito & MORDEU) != 0;
        a.portais += (feito & ATRAVESSOU) != 0;
        a.comidas += (feito & COMEU) != 0;
        a.pausas += pausa_antes == NAO && pausado == SIM;
        acabou = fim_do_quadro();
    }
    if (divergencia == 0 && digesto_estado() != p.digesto_final) {
        divergencia = quadro_atual;
        motivo_divergencia = DIVERGE_FINAL;
    }
    return a;
}

// Plays a kept run through the rules with no display, no sound and no waiting, and says what it
// reached and whether it ends in the state its file says: 0 when it does, 1 when it does not
// (naming the frame), 3 when the file or vimba.dat cannot be used. Called by main for --confere;
// vimba.dat is taken from the working folder and checked as start-up does.
int confere_reproducao(const char *nome) {
    char erro[256];
    std::vector<uint8_t> bytes;
    Partida p;
    if (!le_arquivo(nome, bytes)) {
        std::fprintf(stderr, texto(TX_CONFERE_INUTIL), nome, std::strerror(errno));
        return STATUS_INUTIL;
    }
    if (!le_partida(bytes.data(), bytes.size(), p, erro, sizeof erro)) {
        std::fprintf(stderr, texto(TX_CONFERE_INUTIL), nome, erro);
        return STATUS_INUTIL;
    }
    std::vector<uint8_t>().swap(bytes);
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::fputs(texto(TX_CONFERE_SEM_DADOS), stderr);
        return STATUS_INUTIL;
    }
    set_color_depth(8);
    arquivo = confere_arquivo(NOME_DADOS_PARTIDA) ? load_datafile(NOME_DADOS_PARTIDA) : nullptr;
    if (arquivo == nullptr || !confere_objetos(arquivo, erro, sizeof erro)) {
        std::fputs(texto(TX_CONFERE_SEM_DADOS), stderr);
        return STATUS_INUTIL;
    }
    const uint64_t dados = digesto_arquivo(NOME_DADOS_PARTIDA);
    if (dados != p.dados) {
        std::fprintf(stderr, texto(TX_CONFERE_OUTROS_DADOS), nome, static_cast<unsigned long long>(p.dados),
                     static_cast<unsigned long long>(dados));
        return STATUS_INUTIL;
    }

    comeca_reproducao(p);
    const Alcance a = joga_reproducao(p);
    std::printf(texto(TX_CONFERE_PARTIDA), nome, p.versao.c_str(), static_cast<unsigned long long>(p.semente), p.recorde,
                quadro_atual, texto(NOMES_FIM[p.fim]), tamanho_execucao, a.comidas, a.segundos / 60, a.segundos % 60, a.muro,
                a.mordidas, a.portais, a.pausas);
    switch (motivo_divergencia) {
        case DIVERGE_EVENTO: std::printf(texto(TX_CONFERE_EVENTO), divergencia); break;
        case DIVERGE_MARCO: std::printf(texto(TX_CONFERE_MARCO), divergencia, divergencia - QUADROS_POR_MARCO); break;
        case DIVERGE_FINAL: std::printf(texto(TX_CONFERE_FINAL), divergencia); break;
        default: std::fputs(texto(TX_CONFERE_IGUAL), stdout); return 0;
    }
    return STATUS_DIFERE;
}

}  // namespace vimba
