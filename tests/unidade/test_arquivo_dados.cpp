// Tests of the checks on the loaded objects: their number, their types and the image sizes the rules need.
#include "apoio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs confere_objetos on d; returns the message, or "" when the objects were accepted.
std::string recusa(DATAFILE *d) {
    char erro[256] = "unchanged";
    if (vimba::confere_objetos(d, erro, sizeof erro)) return "";
    EXPECT_STRNE(erro, "unchanged") << "refused without saying why";
    return erro;
}

// The stand-in's eleven entries followed by the given ones (the last must be DAT_END).
std::vector<DATAFILE> com_mais(const std::vector<DATAFILE> &mais) {
    DATAFILE *d = apoio::dados_falsos();
    std::vector<DATAFILE> v(d, d + vimba::NUM_OBJETOS);
    v.insert(v.end(), mais.begin(), mais.end());
    return v;
}

}  // namespace

// The wall tile and segment sizes at and past the limits: only the sizes the rules can play with pass.
TEST(ConfereObjetos, TamanhosDasImagens) {
    struct Caso {
        int muro_w, muro_h, segmento_w;
        const char *trecho;  // nullptr: accepted; else a piece of the message
    };
    const Caso casos[] = {
        {20, 20, 20, nullptr},       {1, 1, 1, nullptr},          {319, 159, 20, nullptr},
        {320, 20, 20, "320 x 20"},   {20, 160, 20, "20 x 160"},   {0, 20, 20, "0 x 20"},
        {20, 0, 20, "20 x 0"},       {320, 160, 20, "320 x 160"}, {20, 20, 0, "largura 0"},
    };
    for (const Caso &c : casos) {
        apoio::Tamanhos t;
        t.muro_w = c.muro_w;
        t.muro_h = c.muro_h;
        t.segmento_w = c.segmento_w;
        std::string m = recusa(apoio::dados_falsos(t));
        SCOPED_TRACE("wall " + std::to_string(c.muro_w) + " x " + std::to_string(c.muro_h) + ", segment " +
                     std::to_string(c.segmento_w));
        if (c.trecho == nullptr)
            EXPECT_EQ(m, "");
        else
            EXPECT_NE(m.find(c.trecho), std::string::npos) << m;
    }
}

// A file that ends early is refused with the count it has, however early; one with objects past the
// eleventh is taken, since the game reads only the first eleven.
TEST(ConfereObjetos, QuantidadeDeObjetos) {
    for (int n : {0, 1, 5, 10}) {
        std::vector<DATAFILE> v = com_mais({});
        v.resize(n + 1);
        v[n] = {nullptr, DAT_END, 0, nullptr};
        std::string m = recusa(v.data());
        EXPECT_NE(m.find("tem " + std::to_string(n) + " objetos"), std::string::npos) << m;
    }
    static char extra[4] = "abc";
    std::vector<DATAFILE> v = com_mais({{extra, DAT_DATA, 4, nullptr}, {nullptr, DAT_END, 0, nullptr}});
    EXPECT_EQ(recusa(v.data()), "");
}

// Each of the eleven positions refuses an object of another type, and one of its type with no data.
TEST(ConfereObjetos, TipoDeCadaObjeto) {
    for (int i = 0; i < vimba::NUM_OBJETOS; i++) {
        std::vector<DATAFILE> v = com_mais({{nullptr, DAT_END, 0, nullptr}});
        const int certo = v[i].type;
        v[i].type = certo == DAT_BITMAP ? DAT_SAMPLE : DAT_BITMAP;
        std::string m = recusa(v.data());
        EXPECT_NE(m.find("objeto " + std::to_string(i) + " "), std::string::npos) << m;
        v[i].type = certo;
        v[i].dat = nullptr;
        m = recusa(v.data());
        EXPECT_NE(m.find("objeto " + std::to_string(i) + " "), std::string::npos) << m;
    }
}

// The portal and the segment, which the library turns, up to 2048 pixels each way: one more is
// refused with the image's number and size.
TEST(ConfereObjetos, ImagensGiradasAte2048) {
    struct Caso {
        int segmento_w, segmento_h, portal_w, portal_h;
        const char *trecho;  // nullptr: accepted; else a piece of the message
    };
    const Caso casos[] = {
        {2048, 20, 40, 40, nullptr},       {20, 2048, 2048, 20, nullptr},     {20, 20, 20, 2048, nullptr},
        {2049, 20, 40, 40, "2 do arquivo \"vimba.dat\" mede 2049 x 20"},
        {20, 2049, 40, 40, "mede 20 x 2049"},
        {20, 20, 2049, 40, "5 do arquivo \"vimba.dat\" mede 2049 x 40"},
        {20, 20, 40, 2049, "mede 40 x 2049"},
    };
    for (const Caso &c : casos) {
        apoio::Tamanhos t;
        t.segmento_w = c.segmento_w;
        t.segmento_h = c.segmento_h;
        t.portal_w = c.portal_w;
        t.portal_h = c.portal_h;
        std::string m = recusa(apoio::dados_falsos(t));
        SCOPED_TRACE("segment " + std::to_string(c.segmento_w) + " x " + std::to_string(c.segmento_h) + ", portal " +
                     std::to_string(c.portal_w) + " x " + std::to_string(c.portal_h));
        if (c.trecho == nullptr)
            EXPECT_EQ(m, "");
        else
            EXPECT_NE(m.find(c.trecho), std::string::npos) << m;
    }
}
