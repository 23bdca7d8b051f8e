// Tests that the effects the rules play reach the sound device: the default ALSA device writes
// into a file, and each rule's sample from the shipped data file must show up there.
#include "apoio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using apoio::Ponto;
using namespace vimba;

namespace {

constexpr int SILENCIO = 32768;             // unsigned 16-bit silence
constexpr std::size_t QUADRO = 4;           // bytes per stereo frame
constexpr std::size_t POR_SEGUNDO = 44100;  // frames per second of the capture

// The capture's 16-bit values from byte `de` on.
std::vector<uint16_t> le_captura(const std::string &nome, std::size_t de) {
    std::ifstream f(nome, std::ios::binary);
    f.seekg(0, std::ios::end);
    const std::size_t fim = static_cast<std::size_t>(f.tellg());
    std::vector<uint16_t> v;
    if (fim <= de) return v;
    v.resize((fim - de) / 2);
    f.seekg(static_cast<std::streamoff>(de));
    f.read(reinterpret_cast<char *>(v.data()), static_cast<std::streamsize>(v.size() * 2));
    return v;
}

std::size_t tamanho(const std::string &nome) {
    std::ifstream f(nome, std::ios::binary | std::ios::ate);
    return f ? static_cast<std::size_t>(f.tellg()) : 0;
}

std::size_t fora_do_silencio(const std::vector<uint16_t> &v) {
    std::size_t n = 0;
    for (uint16_t s : v) n += (s != SILENCIO);
    return n;
}

// Waits, polling, until `pronto` holds or `segundos` pass; the driver writes at its own pace.
bool espera(const std::function<bool()> &pronto, double segundos) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (std::chrono::steady_clock::now() < limite) {
        if (pronto()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pronto();
}

}  // namespace

// Each of the four effects, started by its rule with the shipped samples, reaches the capture;
// before any rule plays, and after each effect has died away, the capture is silence.
TEST(Sons, ChegamAoDispositivo) {
    const std::string captura = apoio::pasta_temporaria() + "/captura.raw";
    ASSERT_TRUE(apoio::instala_som(captura)) << "no digital sound driver";
    ASSERT_NE(apoio::dados_reais(), nullptr) << "data/vimba.dat could not be loaded";

    // A quiet stretch of a quarter of a second, written after `de` (what the driver had mixed
    // before may still be on its way to the file).
    const std::size_t quarto = POR_SEGUNDO / 4 * QUADRO;
    auto silencio_depois = [&](std::size_t de) {
        return espera(
            [&] {
                const std::size_t n = tamanho(captura) / QUADRO * QUADRO;
                return n >= de + quarto && fora_do_silencio(le_captura(captura, n - quarto)) == 0;
            },
            10);
    };
    ASSERT_TRUE(silencio_depois(0)) << "the device is not silent before any rule played";
    EXPECT_EQ(fora_do_silencio(le_captura(captura, 0)), 0u) << "sound before any rule played";

    struct Caso {
        const char *regra;
        int objeto;
        std::function<int()> roda;  // sets the scene and runs the rule; answers its result
    };
    const Caso casos[] = {
        {"suicidio, wall", SOM_MURO,
         [] {
             apoio::monta_vimba({{0, 240}, {20, 240}, {40, 240}, {60, 240}, {80, 240}});
             return suicidio();
         }},
        {"suicidio, bite", SOM_MORDIDA,
         [] {
             apoio::monta_vimba({{100, 100}, {120, 100}, {120, 120}, {100, 120}, {100, 100}});
             return suicidio();
         }},
        {"verifica_colisao", SOM_COMER,
         [] {
             apoio::monta_vimba({{300, 200}, {280, 200}, {260, 200}, {240, 200}, {220, 200}});
             for (coordenada &c : comida) c = {ESTACIONADA, ESTACIONADA};
             comida[2] = {300, 200};
             portal = {469, 309};
             return verifica_colisao();
         }},
        {"entrou_portal", SOM_PORTAL,
         [] {
             portal = {249, 229};
             apoio::monta_vimba({{240, 240}, {220, 240}, {200, 240}, {180, 240}, {160, 240}});
             entrou_portal();
             return inicio->x == MARCA_FORA ? SIM : NAO;
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.regra);
        const std::size_t antes = tamanho(captura);
        EXPECT_EQ(c.roda(), SIM);
        const std::vector<SAMPLE *> tocando = apoio::sons_tocando();
        ASSERT_EQ(tocando.size(), 1u);
        EXPECT_EQ(tocando[0], som(c.objeto));
        // Enough of the effect reaches the file, at the device's own pace.
        const bool ouvido =
            espera([&] { return fora_do_silencio(le_captura(captura, antes - antes % QUADRO)) > 1000; }, 10);
        EXPECT_TRUE(ouvido) << "the effect never reached the capture";
        // Let it end by itself, then the device falls silent again.
        EXPECT_TRUE(espera([] { return apoio::sons_tocando().empty(); }, 20));
        EXPECT_TRUE(silencio_depois(tamanho(captura))) << "the device did not fall silent after the effect";
    }
}
