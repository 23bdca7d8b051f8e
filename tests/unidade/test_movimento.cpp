// Steering and movement: arrows judged against the last step, the steering gate, step length,
// a new life coming out of the entrance and growth unfolding behind the head.
#include "apoio.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using apoio::Ponto;

namespace {

// Types one key into the library's key buffer, as the keyboard driver would.
void tecla(int scancode) { simulate_keypress(scancode << 8); }

// Takes every key left in the buffer and returns their scancodes, oldest first.
std::vector<int> esvazia_buffer() {
    std::vector<int> restantes;
    while (keypressed()) restantes.push_back(readkey() >> 8);
    return restantes;
}

// The arrows of the last record the steering could not judge, which wait for the next frame.
std::vector<int> setas_que_esperam() {
    const vimba::Comando &c = vimba::comando;
    return std::vector<int>(c.setas + c.setas_tomadas, c.setas + c.num_setas);
}

// The head's movement in one step (the frame's record read from the keyboard first), as (dx, dy).
Ponto passo() {
    Ponto antes = apoio::posicoes().front();
    vimba::le_entradas(1);
    vimba::movimenta(0);
    Ponto depois = apoio::posicoes().front();
    return {depois.first - antes.first, depois.second - antes.second};
}

const Ponto DIR{20, 0}, ESQ{-20, 0}, CIMA{0, -20}, BAIXO{0, 20};

class Movimento : public ::testing::Test {
protected:
    void SetUp() override {
        apoio::dados_falsos();
        clear_keybuf();
    }

    // A snake in the middle of the field that has just made a step to the right.
    void em_jogo_para_direita() {
        apoio::monta_vimba({{200, 200}, {180, 200}, {160, 200}});
        vimba::movimenta(-1);
        ASSERT_EQ(passo(), DIR);
    }
};

// Each case: the keys typed before each step, and the step expected.
struct Caso {
    std::string nome;
    std::vector<std::vector<int>> teclas;
    std::vector<Ponto> passos;
};

TEST_F(Movimento, SetasJulgadasContraOUltimoPasso) {
    const std::vector<Caso> casos = {
        {"Up, Left", {{KEY_UP, KEY_LEFT}}, {CIMA}},
        {"Up, Down", {{KEY_UP, KEY_DOWN}}, {BAIXO}},
        {"Left is consumed", {{KEY_LEFT}, {}}, {DIR, DIR}},
        {"Left, Up", {{KEY_LEFT, KEY_UP}}, {CIMA}},
        {"U-turn in two steps", {{KEY_UP}, {KEY_LEFT}}, {CIMA, ESQ}},
        {"Down, Up, Left", {{KEY_DOWN, KEY_UP, KEY_LEFT}}, {CIMA}},
        {"other keys dropped", {{KEY_A, KEY_UP, KEY_SPACE}}, {CIMA}},
        {"Right while going right", {{KEY_RIGHT}}, {DIR}},
        {"Down, then Up refused", {{KEY_DOWN}, {KEY_UP}, {KEY_RIGHT}}, {BAIXO, BAIXO, DIR}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        em_jogo_para_direita();
        for (size_t i = 0; i < c.teclas.size(); i++) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            for (int k : c.teclas[i]) tecla(k);
            std::vector<Ponto> antes = apoio::posicoes();
            EXPECT_EQ(passo(), c.passos[i]);
            // Every key typed before the step is gone, and each node takes its predecessor's spot.
            EXPECT_FALSE(keypressed());
            std::vector<Ponto> depois = apoio::posicoes();
            EXPECT_EQ(std::vector<Ponto>(depois.begin() + 1, depois.end()),
                      std::vector<Ponto>(antes.begin(), antes.end() - 1));
        }
        clear_keybuf();
    }
}

// A snake with its head at `cabeca`, its tail at (100, 100), which just stepped right.
struct Portao {
    Ponto cabeca;
    int cauda_x;
    bool aberto;
};

TEST_F(Movimento, PortaoDeDirecao) {
    const std::vector<Portao> casos = {
        {{0, 200}, 100, true},    {{640, 200}, 100, true},  {{300, 0}, 100, true},
        {{300, 480}, 100, true},  {{0, 0}, 100, true},      {{640, 480}, 100, true},
        {{-1, 200}, 100, false},  {{641, 200}, 100, false}, {{300, -1}, 100, false},
        {{300, 481}, 100, false}, {{8000, 8000}, 100, false},
        // The tail still in the entrance shuts the gate wherever the head is.
        {{300, 200}, 0, false},   {{300, 200}, 1, true},
    };
    for (const Portao &c : casos) {
        SCOPED_TRACE("head " + std::to_string(c.cabeca.first) + "," + std::to_string(c.cabeca.second) +
                     " tail x " + std::to_string(c.cauda_x));
        apoio::monta_vimba({c.cabeca, {c.cauda_x, 100}});
        vimba::movimenta(-1);
        vimba::comando = vimba::Comando{};
        tecla(KEY_UP);
        tecla(KEY_A);
        tecla(KEY_DOWN);
        Ponto d = passo();
        // Judged or not, the keys have left the buffer; the arrows the gate kept out wait for the
        // next frame (other keys dropped).
        EXPECT_TRUE(esvazia_buffer().empty());
        if (c.aberto) {
            EXPECT_EQ(d, BAIXO);
            EXPECT_TRUE(setas_que_esperam().empty());
        } else {
            EXPECT_EQ(d, DIR);
            EXPECT_EQ(setas_que_esperam(), (std::vector<int>{vimba::CIMA, vimba::BAIXO}));
        }
    }
}

TEST_F(Movimento, ReinicioNaoMoveNemLeTeclas) {
    em_jogo_para_direita();
    tecla(KEY_UP);
    ASSERT_EQ(passo(), CIMA);
    std::vector<Ponto> antes = apoio::posicoes();
    tecla(KEY_LEFT);
    tecla(KEY_DOWN);
    vimba::movimenta(-1);
    EXPECT_EQ(apoio::posicoes(), antes);
    EXPECT_EQ(esvazia_buffer(), (std::vector<int>{KEY_LEFT, KEY_DOWN}));
    // The reset points the snake right again, though it was going up.
    EXPECT_EQ(passo(), DIR);
}

TEST_F(Movimento, PassoTemALarguraDoSegmentoNosDoisEixos) {
    apoio::Tamanhos t;
    t.segmento_w = 30;
    t.segmento_h = 10;
    apoio::dados_falsos(t);
    apoio::monta_vimba({{300, 240}, {270, 240}});
    vimba::movimenta(-1);
    const std::vector<std::pair<int, Ponto>> voltas = {
        {KEY_RIGHT, {30, 0}}, {KEY_UP, {0, -30}}, {KEY_LEFT, {-30, 0}}, {KEY_DOWN, {0, 30}}, {KEY_RIGHT, {30, 0}}};
    for (const auto &[k, esperado] : voltas) {
        tecla(k);
        EXPECT_EQ(passo(), esperado) << "key " << k;
    }
}

// Distinct spots the snake covers: what the player sees of its length.
size_t lugares() {
    std::vector<Ponto> p = apoio::posicoes();
    return std::set<Ponto>(p.begin(), p.end()).size();
}

TEST_F(Movimento, NovaVidaSaiDaEntradaEmCincoPassos) {
    apoio::monta_vimba({{300, 300}, {280, 300}, {260, 300}});
    vimba::recomeca_jogo();
    const int ey = vimba::LINHA_ENTRADA * 20;
    // Typed at once: the first five steps go right all the same, the sixth judges it.
    tecla(KEY_UP);
    vimba::movimenta(0);
    EXPECT_EQ(apoio::posicoes(), (std::vector<Ponto>{{20, ey}, {0, ey}, {0, ey}, {0, ey}, {0, ey}}));
    for (int i = 2; i <= 5; i++) vimba::movimenta(0);
    EXPECT_EQ(apoio::posicoes(), (std::vector<Ponto>{{100, ey}, {80, ey}, {60, ey}, {40, ey}, {20, ey}}));
    EXPECT_TRUE(keypressed());
    EXPECT_EQ(passo(), CIMA);
    EXPECT_FALSE(keypressed());
    // Read into a record while the gate is shut, an arrow waits there for the frame that opens it.
    vimba::recomeca_jogo();
    tecla(KEY_DOWN);
    for (int i = 1; i <= 5; i++) EXPECT_EQ(passo(), DIR) << "step " << i;
    EXPECT_EQ(passo(), BAIXO);
}

TEST_F(Movimento, CaudaEsperaQuatroPassosOndeCresceu) {
    apoio::monta_vimba({{200, 200}, {180, 200}, {160, 200}, {140, 200}, {120, 200}});
    vimba::movimenta(-1);
    vimba::aumenta_vimba(4);
    ASSERT_EQ(apoio::posicoes().size(), 9u);
    const std::vector<int> cauda_x = {140, 160, 180, 200, 200, 200, 200, 200, 220};
    const std::vector<size_t> visiveis = {5, 5, 5, 5, 6, 7, 8, 9, 9};
    for (size_t i = 0; i < cauda_x.size(); i++) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(passo(), DIR);
        EXPECT_EQ(vimba::ultimo->x, cauda_x[i]);
        EXPECT_EQ(vimba::ultimo->y, 200);
        EXPECT_EQ(lugares(), visiveis[i]);
    }
    EXPECT_EQ(apoio::posicoes().size(), 9u);
}

}  // namespace
