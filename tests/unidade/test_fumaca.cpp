// Smoke test of the test support itself: the stand-in data file and the snake builder.
#include "apoio.h"

#include <gtest/gtest.h>

TEST(Apoio, MontaVimbaEDadosFalsos) {
    apoio::dados_falsos();
    apoio::monta_vimba({{40, 40}, {20, 40}});
    EXPECT_EQ(vimba::tamanho_vimba, 2);
    EXPECT_EQ(vimba::imagem(vimba::BMP_PORTAL)->w, 40);
    EXPECT_EQ(apoio::posicoes().back(), apoio::Ponto(20, 40));
}
