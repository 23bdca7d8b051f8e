// Tests of the table of texts and the language: the environment's language, the conversions of
// every format in every language, and the English score line inside its columns at every zoom.
#include "apoio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int L = vimba::LARGURA_TELA;
constexpr int A = vimba::ALTURA_TELA;

// The environment idioma_do_ambiente reads in a test: one table at a time.
const std::map<std::string, std::string> *ambiente = nullptr;
const char *le(const char *nome) {
    auto i = ambiente->find(nome);
    return i == ambiente->end() ? nullptr : i->second.c_str();
}

// The locale of messages decides; none, C and POSIX keep Portuguese; LANGUAGE is read as gettext
// reads it (only under a real locale, its first Portuguese or English entry); other languages
// give English.
TEST(Idioma, DoAmbiente) {
    using P = std::map<std::string, std::string>;
    const int pt = vimba::PORTUGUES, en = vimba::INGLES;
    const struct {
        P variaveis;
        int esperado;
    } casos[] = {
        {{}, pt},
        {{{"LANG", ""}}, pt},
        {{{"LANG", "C"}}, pt},
        {{{"LANG", "C.UTF-8"}}, pt},
        {{{"LANG", "POSIX"}}, pt},
        {{{"LANG", "pt_BR.UTF-8"}}, pt},
        {{{"LANG", "pt_PT"}}, pt},
        {{{"LANG", "pt"}}, pt},
        {{{"LANG", "en_US.UTF-8"}}, en},
        {{{"LANG", "en_GB"}}, en},
        {{{"LANG", "de_DE.UTF-8"}}, en},
        {{{"LANG", "ptx_XX"}}, en},  // a language that only begins like Portuguese
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:pt"}}, pt},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:fr"}}, en},
        {{{"LANG", "pt_BR.UTF-8"}, {"LANGUAGE", "en_GB:pt_BR"}}, en},
        {{{"LANG", "pt_BR.UTF-8"}, {"LANGUAGE", "en:pt"}}, en},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "pt"}}, pt},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ":pt_BR"}}, pt},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, pt},  // gettext ignores LANGUAGE under C
        {{{"LANGUAGE", "en"}}, pt},
        {{{"LANG", "pt_BR"}, {"LC_MESSAGES", "en_US"}}, en},
        {{{"LANG", "en_US"}, {"LC_MESSAGES", ""}}, en},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "pt_BR.UTF-8"}}, pt},
        {{{"LANG", "pt_BR.UTF-8"}, {"LC_MESSAGES", "pt_BR"}, {"LC_ALL", "en_GB.UTF-8"}}, en},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}}, pt},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, en},
    };
    for (const auto &c : casos) {
        std::string nome;
        for (const auto &v : c.variaveis) nome += v.first + "=" + v.second + " ";
        SCOPED_TRACE(nome);
        ambiente = &c.variaveis;
        EXPECT_EQ(vimba::idioma_do_ambiente(le), c.esperado);
    }
}

// The printf conversions of a format, each as its length modifier and letter ("d", "ld", "s"),
// joined by blanks; "%%" is not one.
std::string conversoes(const char *f) {
    std::string r;
    for (const char *p = std::strchr(f, '%'); p != nullptr; p = std::strchr(p, '%')) {
        p++;
        if (*p == '%') {
            p++;
            continue;
        }
        p += std::strspn(p, "-+ #0");
        p += std::strspn(p, "0123456789*");
        if (*p == '.') p += 1 + std::strspn(p + 1, "0123456789*");
        const size_t n = std::strspn(p, "hljztL");
        if (!r.empty()) r += ' ';
        r.append(p, n + 1);
        p += n + 1;
    }
    return r;
}

// What each row's callers pass, in order: every language's format must take exactly that (the
// compiler's printf check cannot see formats picked from a table).
TEST(Textos, MesmasConversoesEmCadaIdioma) {
    std::map<int, std::string> esperadas = {
        {vimba::TX_PLACAR_RECORDE, "d"},     {vimba::TX_PLACAR_TAMANHO, "d"},
        {vimba::TX_PLACAR_PONTOS, "d"},      {vimba::TX_PLACAR_TEMPO, "d d"},
        {vimba::TX_MSG_RECORDE, "d"},        {vimba::TX_MSG_FIM, "d d"},
        {vimba::TX_DADOS_POUCOS, "d d"},     {vimba::TX_DADOS_TIPO, "d s"},
        {vimba::TX_DADOS_MURO, "d d d d"},   {vimba::TX_DADOS_GIRADA, "d d d d d"},
        {vimba::TX_DADOS_SEGMENTO, "d"},     {vimba::TX_OPCAO_DESCONHECIDA, "s s"},
        {vimba::TX_ZOOM_INVALIDO, "d s"},
        {vimba::TX_CONFERE_SEM_ARQUIVO, "s"}, {vimba::TX_ASSISTE_SEM_ARQUIVO, "s"},
        {vimba::TX_CONFERE_INUTIL, "s s"},   {vimba::TX_CONFERE_OUTROS_DADOS, "s llx llx"},
        {vimba::TX_CONFERE_PARTIDA, "s s llu d u s d d d d d d d d"},
        {vimba::TX_CONFERE_EVENTO, "u"},     {vimba::TX_CONFERE_MARCO, "u u"},
        {vimba::TX_CONFERE_FINAL, "u"},      {vimba::TX_ASSISTE_INUTIL, "s s"},
        {vimba::TX_ASSISTE_OUTROS_DADOS, "s"}, {vimba::TX_FIM_ASSISTE, "d d d d"},
        {vimba::TX_FIM_ASSISTE_DIFERE, "u d d d d"},
        {vimba::TX_TITULO_ASSISTE_RAPIDO, "d"}, {vimba::TX_TABELA_DIARIA, "s"},
        {vimba::TX_TABELAS_DANIFICADAS, "s s s"}, {vimba::TX_TITULO_DIARIA, "s"},
        {vimba::TX_CONFERE_DIARIA, "s"},    {vimba::TX_ENVIA_SEM_ARQUIVO, "s"},
        {vimba::TX_ENVIA_INUTIL, "s"},      {vimba::TX_ONLINE_ACEITA, "d"},
        {vimba::TX_ONLINE_ACEITA_DIARIA, "d s"}, {vimba::TX_ONLINE_RECUSA_OUTRA, "d"},
        {vimba::TX_ONLINE_ESPERA, "d"},     {vimba::TX_ONLINE_DIARIA, "s"},
    };
    for (int t = 0; t < vimba::NUM_TEXTOS; t++) {
        for (int i = 0; i < vimba::NUM_IDIOMAS; i++) {
            SCOPED_TRACE(testing::Message() << "text " << t << ", language " << i);
            const char *s = vimba::TEXTOS[t][i];
            ASSERT_NE(s, nullptr);
            EXPECT_NE(s[0], '\0');
            // Rows no caller formats (TX_SEM_DADOS, the kinds of object, usage...) hold none.
            EXPECT_EQ(conversoes(s), esperadas[t]) << s;
            // The message box on X11 goes through Latin-1, the library's font has no more than it.
            for (const char *c = s; *c != '\0'; c++) EXPECT_LT(static_cast<unsigned char>(*c), 0x80) << s;
        }
    }
}

// The widest texts the score line shows in a run, and the room each has: up to the next text, the
// last up to the right wall; each English one also no wider than the Portuguese one at the same
// values, so it fits wherever the design's does.
TEST(Placar, InglesCabeNasColunas) {
    apoio::inicia_allegro();
    const int parede = L - 20;  // the shipped wall tile is 20 pixels wide
    const struct {
        int maximo, tamanho, pontos, tempo;
    } valores[] = {{5, 5, 0, 0}, {999, 999, 99, 99 * 60 + 59}};
    char pt[64], en[64];
    for (const auto &v : valores) {
        const int numeros[vimba::NUM_PLACAR][2] = {
            {v.maximo, 0}, {v.tamanho, 0}, {v.pontos, 0}, {v.tempo / 60, v.tempo % 60}};
        for (int i = 0; i < vimba::NUM_PLACAR; i++) {
            const int t = vimba::TX_PLACAR_RECORDE + i;
            std::snprintf(pt, sizeof pt, vimba::TEXTOS[t][vimba::PORTUGUES], numeros[i][0], numeros[i][1]);
            std::snprintf(en, sizeof en, vimba::TEXTOS[t][vimba::INGLES], numeros[i][0], numeros[i][1]);
            const int fim = i + 1 < vimba::NUM_PLACAR ? vimba::X_PLACAR[i + 1] : parede;
            const int largura_en = text_length(font, en), largura_pt = text_length(font, pt);
            std::printf("%-22s %3d px   %-16s %3d px   room %3d px\n", pt, largura_pt, en, largura_en,
                        fim - vimba::X_PLACAR[i]);
            EXPECT_LE(vimba::X_PLACAR[i] + largura_en, fim) << en;
            EXPECT_LE(largura_en, largura_pt) << en;
        }
    }
}

// The frame drawn in English at zooms 1 to 4, as the window shows it: each score text's colour
// appears only inside its own column (its x to the next text's, the last to the right wall), at
// the scale, on the score line's rows.
TEST(Placar, InglesNasColunasEmCadaZoom) {
    apoio::abre_janela();
    apoio::Tamanhos t;
    apoio::dados_falsos(t);
    if (vimba::buffer == nullptr) vimba::buffer = create_bitmap(L, A);
    for (BITMAP *&camada : vimba::fundo)
        if (camada == nullptr) camada = create_bitmap(L, A);
    for (BITMAP *camada : vimba::fundo) clear_bitmap(camada);
    apoio::monta_vimba({{vimba::MARCA_FORA, vimba::MARCA_FORA}});
    for (vimba::coordenada &c : vimba::comida) c = {vimba::ESTACIONADA, vimba::ESTACIONADA};
    vimba::portal = {vimba::ESTACIONADA, vimba::ESTACIONADA};
    vimba::maximo_pontos = 999;
    vimba::tamanho_vimba = 999;
    vimba::pontos = 99;
    vimba::tempo = 99 * 60 + 59;
    const int cores[vimba::NUM_PLACAR] = {25, 35, 45, 55};
    vimba::idioma = vimba::INGLES;
    for (int n = 1; n <= vimba::ZOOM_MAXIMO; n++) {
        SCOPED_TRACE(testing::Message() << "zoom " << n);
        vimba::escala = n;
        vimba::ampliado = n > 1 ? create_bitmap(L * n, A * n) : nullptr;
        vimba::atualiza();
        BITMAP *s = n > 1 ? vimba::ampliado : create_bitmap(L, A);
        if (n == 1) blit(screen, s, 0, 0, 0, 0, L, A);
        for (int i = 0; i < vimba::NUM_PLACAR; i++) {
            const int de = vimba::X_PLACAR[i] * n;
            const int ate = (i + 1 < vimba::NUM_PLACAR ? vimba::X_PLACAR[i + 1] : L - t.muro_w) * n;
            int dentro = 0, fora = 0;
            for (int yy = 30 * n; yy < (30 + text_height(font)) * n; yy++)
                for (int xx = 0; xx < L * n; xx++)
                    if (s->line[yy][xx] == cores[i]) (xx >= de && xx < ate ? dentro : fora)++;
            EXPECT_GT(dentro, 20 * n * n) << "text " << i;
            EXPECT_EQ(fora, 0) << "text " << i;
        }
        destroy_bitmap(s);
        vimba::ampliado = nullptr;
    }
    vimba::escala = 1;
    vimba::idioma = vimba::PORTUGUES;
}

}  // namespace
