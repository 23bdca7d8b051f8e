// Pause: P toggles at most once per 200 ms once the snake is in, the millisecond counter wraps
// above 8000, an arrow resumes at once, and paused frames are drawn quickly with no rule run.
#include "apoio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using apoio::Ponto;
using vimba::NAO;
using vimba::SIM;

namespace {

const int SETAS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};

// The waits the game asked for: rest() is wrapped in this program (tests/unidade/CMakeLists.txt),
// so a frame's wait is read as asked, not guessed from the wall clock, which a busy machine (or
// Wine's window, a few to two hundred milliseconds a frame) stretches past any bound.
std::vector<unsigned> esperas;

void solta_teclas() {
    key[KEY_P] = 0;
    for (int s : SETAS) key[s] = 0;
}

// The pause's look at a frame's record read from the devices now (the keys held, the counter).
int olha() {
    vimba::le_entradas(1);
    return vimba::pause();
}

// The same with the millisecond counter at `ms`.
int pausa_em(int ms) {
    vimba::milesimos = ms;
    return olha();
}

// Opens the window and makes the back buffer and the star layers that drawing needs.
void prepara_tela() {
    apoio::abre_janela();
    if (vimba::buffer == nullptr) vimba::buffer = create_bitmap(vimba::LARGURA_TELA, vimba::ALTURA_TELA);
    for (BITMAP *&camada : vimba::fundo) {
        if (camada == nullptr) camada = create_bitmap(vimba::LARGURA_TELA, vimba::ALTURA_TELA);
        clear_bitmap(camada);
    }
    clear_bitmap(vimba::buffer);
}

// Food parked out of the window and the portal in a corner far from every snake used here.
void campo_vazio() {
    for (vimba::coordenada &c : vimba::comida) c = {vimba::ESTACIONADA, vimba::ESTACIONADA};
    vimba::portal = {500, 60};
}

// One frame of the game: the wait it asked for at its end, in milliseconds (0 unless exactly one),
// checked to have lasted at least that long.
unsigned quadro() {
    esperas.clear();
    auto t0 = std::chrono::steady_clock::now();
    vimba::jogar();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (esperas.size() != 1) return 0;
    EXPECT_GE(ms, esperas[0] - 1.0) << "the frame did not wait";
    return esperas[0];
}

// True when a segment (colour 20 in the stand-in data) is on the screen at the node's centre.
bool segmento_na_tela(Ponto p) { return getpixel(screen, p.first + 10, p.second + 10) == 20; }

class Pausa : public ::testing::Test {
protected:
    void SetUp() override {
        apoio::dados_falsos();
        apoio::monta_vimba({{200, 200}, {180, 200}, {160, 200}, {140, 200}, {120, 200}});
        solta_teclas();
        clear_keybuf();
        vimba::movimenta(-1);
        // A known state whatever ran before: the counter just wrapped (last toggle at 0), running.
        pausa_em(vimba::VOLTA_MILESIMOS + 1);
        if (olha() == SIM) {
            key[KEY_UP] = 1;
            olha();
            key[KEY_UP] = 0;
        }
        ASSERT_EQ(vimba::milesimos.load(), 0);
        ASSERT_EQ(olha(), NAO);
    }
    void TearDown() override { solta_teclas(); }
};

TEST_F(Pausa, PAlternaSoComMaisDe200ms) {
    key[KEY_P] = 1;
    // P held all along: each toggle needs more than 200 ms since the last one.
    const std::vector<std::pair<int, int>> passos = {
        {100, NAO}, {200, NAO}, {201, SIM}, {300, SIM}, {401, SIM}, {402, NAO}, {602, NAO}, {603, SIM}};
    for (const auto &[ms, esperado] : passos) EXPECT_EQ(pausa_em(ms), esperado) << "at " << ms << " ms";
    // Released, nothing changes however late.
    key[KEY_P] = 0;
    EXPECT_EQ(pausa_em(5000), SIM);
}

TEST_F(Pausa, ContadorVoltaAZeroSoAcimaDe8000) {
    key[KEY_P] = 1;
    ASSERT_EQ(pausa_em(7900), SIM);
    key[KEY_P] = 0;
    EXPECT_EQ(pausa_em(8000), SIM);
    EXPECT_EQ(vimba::milesimos.load(), 8000);
    EXPECT_EQ(pausa_em(8001), SIM);
    EXPECT_EQ(vimba::milesimos.load(), 0);
    // The wrap forgot the toggle at 7900: P now counts from 0.
    key[KEY_P] = 1;
    EXPECT_EQ(pausa_em(200), SIM);
    EXPECT_EQ(pausa_em(201), NAO);
}

// A tap of P, which the controls' latch holds for one frame, in the 200 ms after the counter's
// wrap (when pause() refuses every P) counts once the window is over, and once only; a tap at any
// other time, and one in the very frame of the wrap, is held for its one frame as ever.
TEST_F(Pausa, ToqueDePLogoAposAVoltaContaUmaVez) {
    struct Passo {
        bool fronteira;  // a frame boundary 60 ms after ms, the frame's last pause() call; else a call
        int ms;
        bool toque;      // P tapped just before this boundary
        int esperado;    // the boundary: key[KEY_P] read as held (1) or not (0); a call: its result
    };
    const std::vector<Passo> passos = {
        {true, 0, false, 0},
        // The tap in the window: refused by every call of two frames, then taken at 253, let go.
        {true, 62, true, 1},    {false, 123, false, NAO}, {false, 127, false, NAO},
        {true, 127, false, 1},  {false, 188, false, NAO}, {false, 192, false, NAO},
        {true, 192, false, 1},  {false, 253, false, SIM}, {false, 257, false, SIM},
        {true, 257, false, 0},  {false, 318, false, SIM}, {false, 1000, false, SIM},
        // An ordinary tap: one frame.
        {true, 1000, true, 1},  {false, 1061, false, NAO}, {false, 1065, false, NAO},
        {true, 1065, false, 0}, {false, 1300, false, NAO},
        // A tap taken by the call that wraps: not held on after it.
        {true, 7990, true, 1},  {false, 8051, false, SIM}, {false, 4, false, SIM},
        {true, 4, false, 0},    {false, 300, false, SIM},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE((p.fronteira ? "boundary after " : "pause() at ") + std::to_string(p.ms) + " ms");
        if (p.fronteira) {
            if (p.toque) vimba::teclas_apertadas |= 1u;  // P is the first watched key
            vimba::milesimos = p.ms + 60;
            vimba::atualiza_controles(p.ms);
            EXPECT_EQ(key[KEY_P] != 0, p.esperado == 1);
        } else {
            EXPECT_EQ(pausa_em(p.ms), p.esperado);
        }
    }
}

TEST_F(Pausa, PComSetaNaoPausaESetaRetoma) {
    int t = 0;
    for (int seta : SETAS) {
        SCOPED_TRACE("arrow " + std::to_string(seta));
        t += 1000;
        key[KEY_P] = 1;
        key[seta] = 1;
        EXPECT_EQ(pausa_em(t), NAO);
        key[seta] = 0;
        // That press still counts as a toggle: the next P waits its 200 ms.
        EXPECT_EQ(pausa_em(t + 200), NAO);
        EXPECT_EQ(pausa_em(t + 201), SIM);
        // The arrow resumes at once, well within 200 ms of the toggle.
        key[KEY_P] = 0;
        key[seta] = 1;
        EXPECT_EQ(pausa_em(t + 202), NAO);
        key[seta] = 0;
        EXPECT_EQ(pausa_em(t + 203), NAO);
        // The resume left the last toggle's time as it was: P counts from t + 201.
        key[KEY_P] = 1;
        EXPECT_EQ(pausa_em(t + 402), SIM);
        key[KEY_P] = 0;
        key[seta] = 1;
        EXPECT_EQ(pausa_em(t + 403), NAO);
        key[seta] = 0;
    }
}

TEST_F(Pausa, PRecusadoComCaudaNaEntradaSemMarcarOTempo) {
    apoio::monta_vimba({{80, 240}, {60, 240}, {40, 240}, {20, 240}, {0, 240}});
    key[KEY_P] = 1;
    EXPECT_EQ(pausa_em(1000), NAO);
    // Had the refused press been taken as a toggle, this one would come too soon.
    vimba::ultimo->x = 20;
    EXPECT_EQ(pausa_em(1001), SIM);
}

// A new life with P held from the start: the first five frames move, and the pause comes with the
// drawing of the fifth, the first moment the tail is out of the entrance.
TEST_F(Pausa, NovaVidaPausaNoFimDoQuintoQuadro) {
    prepara_tela();
    campo_vazio();
    vimba::recomeca_jogo();
    vimba::milesimos = 5000;
    key[KEY_P] = 1;
    for (int i = 1; i <= 4; i++) {
        Ponto antes = apoio::posicoes().front();
        EXPECT_EQ(quadro(), unsigned(vimba::ESPERA_JOGO)) << "frame " << i;
        EXPECT_EQ(apoio::posicoes().front().first, antes.first + 20) << "frame " << i;
    }
    Ponto antes = apoio::posicoes().front();
    // The fifth frame already rests the short wait.
    EXPECT_EQ(quadro(), unsigned(vimba::ESPERA_RAPIDA));
    EXPECT_EQ(apoio::posicoes().front().first, antes.first + 20);
    EXPECT_EQ(vimba::ultimo->x, 20);
    key[KEY_P] = 0;
    EXPECT_EQ(olha(), SIM);
    std::vector<Ponto> parada = apoio::posicoes();
    quadro();
    EXPECT_EQ(apoio::posicoes(), parada);
}

TEST_F(Pausa, SetaRetomaNaHoraEViraNoPassoSeguinte) {
    prepara_tela();
    campo_vazio();
    key[KEY_P] = 1;
    vimba::milesimos = 300;
    std::vector<Ponto> antes = apoio::posicoes();
    quadro();
    ASSERT_EQ(olha(), SIM);
    ASSERT_EQ(apoio::posicoes(), antes);
    key[KEY_P] = 0;
    // Up, as the keyboard gives it: held in the key state and typed into the buffer.
    key[KEY_UP] = 1;
    simulate_keypress(KEY_UP << 8);
    vimba::milesimos = 310;
    unsigned ms = quadro();
    key[KEY_UP] = 0;
    EXPECT_EQ(olha(), NAO);
    EXPECT_EQ(apoio::posicoes().front(), Ponto(200, 180));
    EXPECT_EQ(apoio::posicoes()[1], Ponto(200, 200));
    EXPECT_FALSE(keypressed());
    EXPECT_EQ(ms, unsigned(vimba::ESPERA_JOGO));
}

// Each case: a snake whose next step would change something; paused, nothing changes, yet every
// frame is drawn quickly and the clock runs; resumed, the change comes in the first frame.
struct Efeito {
    std::string nome;
    std::vector<Ponto> vimba;
    Ponto comida;
};

TEST_F(Pausa, EmPausaNenhumaRegraCorreMasOQuadroSim) {
    const std::vector<Efeito> casos = {
        {"food ahead: growth", {{300, 200}, {280, 200}, {260, 200}, {240, 200}, {220, 200}}, {320, 200}},
        {"wall ahead: restart", {{600, 200}, {580, 200}, {560, 200}, {540, 200}, {520, 200}}, {800, 800}},
    };
    prepara_tela();
    int t = 1000;
    for (const Efeito &c : casos) {
        SCOPED_TRACE(c.nome);
        campo_vazio();
        vimba::comida[0] = {c.comida.first, c.comida.second};
        apoio::monta_vimba(c.vimba);
        vimba::movimenta(-1);
        vimba::pontos = 3;
        vimba::tempo = 7;
        key[KEY_P] = 1;
        vimba::milesimos = t;
        ASSERT_EQ(olha(), SIM);
        key[KEY_P] = 0;

        // Paused frames until the game's clock (a timer of its own, every second) has ticked
        // once, within a deadline far beyond that second.
        install_int(vimba::tempo_jogo, 1000);
        const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int pausados = 0;
        while (vimba::tempo.load() < 8 && std::chrono::steady_clock::now() < prazo) {
            int y0 = vimba::y[0];
            clear_bitmap(screen);
            // A paused frame rests the short wait.
            ASSERT_EQ(quadro(), unsigned(vimba::ESPERA_RAPIDA)) << "paused frame " << pausados;
            pausados++;
            ASSERT_EQ(apoio::posicoes(), c.vimba);
            ASSERT_EQ(vimba::tamanho_vimba, 5);
            ASSERT_EQ(vimba::pontos, 3);
            // Drawn: the stars scrolled and the head is on the screen.
            ASSERT_EQ(vimba::y[0], y0 + 1 > vimba::ALTURA_TELA ? y0 + 1 - vimba::ALTURA_TELA : y0 + 1);
            ASSERT_TRUE(segmento_na_tela(c.vimba.front()));
        }
        remove_int(vimba::tempo_jogo);
        EXPECT_GE(vimba::tempo.load(), 8) << "the clock stood still while paused (" << pausados << " frames)";

        // P again, more than 200 ms later: the rules run in that very frame, which rests the
        // running wait.
        t += 1000;
        vimba::milesimos = t;
        key[KEY_P] = 1;
        EXPECT_EQ(quadro(), unsigned(vimba::ESPERA_JOGO));
        key[KEY_P] = 0;
        EXPECT_EQ(olha(), NAO);
        EXPECT_NE(apoio::posicoes(), c.vimba);
        if (c.comida.first != 800) {
            EXPECT_EQ(vimba::tamanho_vimba, 9);
            EXPECT_EQ(vimba::pontos, 4);
        } else {
            EXPECT_EQ(apoio::posicoes().front(), Ponto(0, vimba::LINHA_ENTRADA * 20));
            EXPECT_EQ(vimba::pontos, 0);
            EXPECT_EQ(vimba::tempo.load(), 0);
        }
        t += 1000;
    }
}

}  // namespace

extern "C" void __real_rest(unsigned int ms);
extern "C" void __wrap_rest(unsigned int ms) {
    esperas.push_back(ms);
    __real_rest(ms);
}

// The player turned away (focus lost, page hidden): the request pauses a running snake at the
// next look, waits while the snake is in the entrance or in the portal, and is dropped by a game
// already paused; in every case P then resumes at once and an arrow as usual.
TEST_F(Pausa, PedidoPausaQuandoPodeEPRetoma) {
    struct Caso {
        std::string nome;
        std::vector<Ponto> vimba;
        bool ja_pausado;
        int antes;  // pause() answered while the request waits (NAO: it waits; SIM: taken)
    };
    const std::vector<Caso> casos = {
        {"on the field", {{200, 200}, {180, 200}, {160, 200}, {140, 200}, {120, 200}}, false, SIM},
        {"tail in the entrance", {{80, 240}, {60, 240}, {40, 240}, {20, 240}, {0, 240}}, false, NAO},
        {"head in transit", {{vimba::MARCA_FORA, vimba::MARCA_FORA}, {180, 200}, {160, 200}}, false, NAO},
        {"already paused", {{200, 200}, {180, 200}, {160, 200}, {140, 200}, {120, 200}}, true, SIM},
    };
    int t = 1000;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        apoio::monta_vimba(c.vimba);
        if (c.ja_pausado) {
            key[KEY_P] = 1;
            ASSERT_EQ(pausa_em(t), SIM);
            key[KEY_P] = 0;
            t += 1000;
        }
        vimba::pede_pausa();
        EXPECT_EQ(pausa_em(t), c.antes);
        EXPECT_EQ(pausa_em(t + 1), c.antes) << "a second look changes nothing";
        if (c.antes == NAO) {
            // Waited: it comes as soon as the snake is whole on the field.
            apoio::monta_vimba({{200, 200}, {180, 200}, {160, 200}, {140, 200}, {120, 200}});
            EXPECT_EQ(pausa_em(t + 2), SIM);
        }
        EXPECT_EQ(vimba::pausa_pedida, 0) << "the request outlived the pause";
        // The player is back: P resumes at once (no 200 ms guard from the request), and the
        // pause stays down afterwards.
        key[KEY_P] = 1;
        EXPECT_EQ(pausa_em(t + 3), NAO);
        key[KEY_P] = 0;
        EXPECT_EQ(pausa_em(t + 400), NAO);
        // An arrow resumes a requested pause too.
        vimba::pede_pausa();
        ASSERT_EQ(pausa_em(t + 500), SIM);
        key[KEY_UP] = 1;
        EXPECT_EQ(pausa_em(t + 501), NAO);
        key[KEY_UP] = 0;
        t += 1000;
    }
}
