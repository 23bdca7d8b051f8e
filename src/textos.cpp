// The texts a player reads from the game, in each of its languages, and the language chosen at start-up.
#include "vimba.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#ifdef _WIN32
#include <winalleg.h>  // windows.h as the library needs it alongside its own headers
#endif
#ifdef ALLEGRO_WEB
#include <emscripten.h>
#endif

namespace vimba {

int idioma = PORTUGUES;

// One row per text, a column per language (the order of Idioma). The Portuguese column is the
// game's own wording, blanks included; each other column keeps its formats' conversions in the
// same order, and the score line's labels no wider than the Portuguese ones (the tests check both).
const char *const TEXTOS[NUM_TEXTOS][NUM_IDIOMAS] = {
    // TX_PLACAR_RECORDE .. TX_PLACAR_TEMPO: the score line, at X_PLACAR.
    {"Tamanho maximo : %3d", "Max length : %3d"},
    {"Tamanho atual : %2d", "Length : %2d"},
    {"Pontos : %2d", "Points : %2d"},
    {"Tempo : %02d:%02d", "Time : %02d:%02d"},
    // TX_MSG_RECORDE, TX_MSG_FIM: the end messages.
    {"Voce quebrou um novo recorde !!  \n\n O tamanho maximo agora e'  %d.   ",
     "You broke a new record !!  \n\n The maximum length is now  %d.   "},
    {"Seu recorde nessa partida foi  %d.  \n\n    O tamanho maximo e'  %d.   ",
     "Your best in this run was  %d.  \n\n    The maximum length is  %d.   "},
    // TX_SEM_DADOS .. TX_DADOS_SEGMENTO: the data file that cannot be used.
    {"O arquivo \"vimba.dat\" nao foi encontrado.   ", "The file \"vimba.dat\" was not found.   "},
    {"O arquivo \"vimba.dat\" tem %d objetos; o jogo precisa de %d.   ",
     "The file \"vimba.dat\" has %d objects; the game needs %d.   "},
    {"O objeto %d do arquivo \"vimba.dat\" deveria ser %s.   ",
     "Object %d of the file \"vimba.dat\" should be %s.   "},
    {"O muro do arquivo \"vimba.dat\" mede %d x %d; precisa ter de 1 x 1 a %d x %d.   ",
     "The wall of the file \"vimba.dat\" measures %d x %d; it must be from 1 x 1 to %d x %d.   "},
    {"A imagem %d do arquivo \"vimba.dat\" mede %d x %d; o jogo gira imagens de ate %d x %d.   ",
     "Image %d of the file \"vimba.dat\" measures %d x %d; the game turns images of up to %d x %d.   "},
    {"O segmento do arquivo \"vimba.dat\" tem largura %d; precisa de 1 ou mais.   ",
     "The segment of the file \"vimba.dat\" has width %d; it needs 1 or more.   "},
    // TX_UM_SOM .. TX_UMA_PALETA: what an object should be, inside TX_DADOS_TIPO.
    {"um som (SAMP)", "a sound (SAMP)"},
    {"uma imagem (BMP)", "an image (BMP)"},
    {"uma musica (MIDI)", "a tune (MIDI)"},
    {"uma paleta (PAL)", "a palette (PAL)"},
    // TX_SEM_BIBLIOTECA, TX_SEM_JANELA: no graphics, on stderr after "Space Vimba: ".
    {"nao foi possivel iniciar a biblioteca grafica (ha uma tela X?)",
     "could not start the graphics library (is there an X display?)"},
    {"nao foi possivel abrir a janela de 640 x 480 em 256 cores",
     "could not open the 640 x 480 window in 256 colours"},
    // TX_USO, TX_OPCAO_DESCONHECIDA, TX_ZOOM_INVALIDO: the command line.
    {"uso: vimba [--zoom N] [--diaria] [[--assiste] ARQUIVO] | --confere ARQUIVO | --tabelas |\n"
     "       --envia ARQUIVO\n"
     "  --zoom N            janela N vezes maior nesta partida (N de 1 a 4)\n"
     "  --diaria            a partida diaria: a mesma arena, comida e portal para todos\n"
     "                      no dia (UTC); tem tabela propria\n"
     "  --tabelas           mostra as tabelas (de todos os tempos e a diaria de hoje)\n"
     "  --envia ARQUIVO     envia uma partida guardada ao placar online de vimba.cfg\n"
     "                      com o ultimo nome usado (se fora do alcance, ela espera)\n"
     "  --assiste ARQUIVO   mostra uma partida guardada (.vimba) na janela: P pausa,\n"
     "                      V acelera (2x, 4x) e volta, Esc para; nada e' gravado\n"
     "  --confere ARQUIVO   confere uma partida guardada (.vimba), sem janela: o que\n"
     "                      ela alcancou e se termina no estado que o arquivo diz\n"
     "Partidas guardadas: ultima.vimba (a ultima) e recorde.vimba (a do recorde),\n"
     "        e as tabelas em vimba.tab, na pasta do recorde.\n"
     "Teclas: + e - (ou F10 e F9) mudam o zoom da janela;\n"
     "        F11 ou Alt+Enter: tela cheia e de volta a janela;\n"
     "        setas ou W, A, S, D guiam; P pausa; M liga e desliga o som; Esc sai.\n"
     "        Controle: direcional e alavanca guiam, A ou Start pausa, Back segurado sai.\n",
     "usage: vimba [--zoom N] [--diaria] [[--assiste] FILE] | --confere FILE | --tabelas |\n"
     "       --envia FILE\n"
     "  --zoom N          a window N times larger for this run (N from 1 to 4)\n"
     "  --diaria          the daily run: the same arena, food and portal for everyone\n"
     "                    that day (UTC); it has a table of its own\n"
     "  --tabelas         prints the tables (all time, and today's daily run)\n"
     "  --envia FILE      sends a kept run to the online table of vimba.cfg under\n"
     "                    the last name used (out of reach, it waits)\n"
     "  --assiste FILE    shows a kept run (.vimba) in the window: P pauses,\n"
     "                    V speeds it up (2x, 4x) and back, Esc stops; nothing is written\n"
     "  --confere FILE    checks a kept run (.vimba) without a window: what it\n"
     "                    reached and whether it ends in the state the file says\n"
     "Kept runs: ultima.vimba (the last one) and recorde.vimba (the record's),\n"
     "      and the tables in vimba.tab, in the record's folder.\n"
     "Keys: + and - (or F10 and F9) change the window's zoom;\n"
     "      F11 or Alt+Enter: full screen and back to the window;\n"
     "      arrows or W, A, S, D steer; P pauses; M turns the sound off and on; Esc quits.\n"
     "      Gamepad: D-pad and stick steer, A or Start pauses, Back held quits.\n"},
    {"vimba: opcao desconhecida: %s\n%s", "vimba: unknown option: %s\n%s"},
    {"vimba: --zoom pede um numero de 1 a %d\n%s", "vimba: --zoom needs a number from 1 to %d\n%s"},
    // TX_CONFERE_SEM_ARQUIVO, TX_ASSISTE_SEM_ARQUIVO: an option without its file.
    {"vimba: --confere pede o nome de um arquivo\n%s", "vimba: --confere needs the name of a file\n%s"},
    {"vimba: --assiste pede o nome de um arquivo\n%s", "vimba: --assiste needs the name of a file\n%s"},
    // TX_CONFERE_INUTIL .. TX_CONFERE_FINAL: the check of a kept run (--confere).
    {"vimba: a partida \"%s\" nao pode ser usada: %s\n", "vimba: the run \"%s\" cannot be used: %s\n"},
    {"vimba: o arquivo \"vimba.dat\" nao foi encontrado ou esta danificado\n",
     "vimba: the file \"vimba.dat\" was not found or is damaged\n"},
    {"vimba: a partida \"%s\" foi jogada com outro vimba.dat (resumo %016llx; este e' %016llx)\n",
     "vimba: the run \"%s\" was played with another vimba.dat (digest %016llx; this one is %016llx)\n"},
    {"Partida: %s (versao %s, semente %llu, recorde inicial %d)\n"
     "Quadros: %u; fim: %s\n"
     "Tamanho maximo: %d; comida: %d; tempo: %02d:%02d\n"
     "Mortes: %d no muro, %d mordidas; portais: %d; pausas: %d\n",
     "Run: %s (version %s, seed %llu, starting record %d)\n"
     "Frames: %u; end: %s\n"
     "Longest: %d; food eaten: %d; time: %02d:%02d\n"
     "Deaths: %d in the wall, %d bites; portals: %d; pauses: %d\n"},
    {"Confere: sim, a partida termina no estado que o arquivo diz.\n",
     "Check: yes, the run ends in the state the file says.\n"},
    {"Confere: nao; o quadro %u tem um evento que a partida nao pode tomar.\n",
     "Check: no; frame %u has an event the run cannot take.\n"},
    {"Confere: nao; o estado difere no quadro %u (o ultimo igual: %u).\n",
     "Check: no; the state differs at frame %u (the last one alike: %u).\n"},
    {"Confere: nao; o estado do ultimo quadro (%u) difere.\n", "Check: no; the state of the last frame (%u) differs.\n"},
    // TX_FIM_EM_CURSO .. TX_FIM_LIMITE: how a kept run ended, in the check's report.
    {"em curso", "still going"},
    {"Esc", "Esc"},
    {"botao de fechar", "close button"},
    {"sinal ou fim da sessao", "signal or end of session"},
    {"limite da gravacao", "the recording's limit"},
    // TX_ASSISTE_INUTIL, TX_ASSISTE_OUTROS_DADOS, TX_FIM_ASSISTE: watching a kept run (--assiste).
    {"A partida \"%s\" nao pode ser vista: %s   ", "The run \"%s\" cannot be watched: %s   "},
    {"A partida \"%s\" foi jogada com outro vimba.dat.   ", "The run \"%s\" was played with another vimba.dat.   "},
    {"Fim do replay.  \n\n Tamanho maximo: %d;  comida: %d;  tempo: %02d:%02d.   ",
     "End of the replay.  \n\n Longest: %d;  food eaten: %d;  time: %02d:%02d.   "},
    // TX_FIM_ASSISTE_DIFERE: the end message when the run left its file (and stderr's line).
    {"Fim do replay: a partida saiu do arquivo no quadro %u.  \n\n Tamanho maximo: %d;  comida: %d;  "
     "tempo: %02d:%02d.   ",
     "End of the replay: the run left its file at frame %u.  \n\n Longest: %d;  food eaten: %d;  "
     "time: %02d:%02d.   "},
    // TX_TITULO_ASSISTE .. TX_TITULO_ASSISTE_RAPIDO: the window's title while watching.
    {"Space Vimba - replay", "Space Vimba - replay"},
    {"Space Vimba - replay (pausa)", "Space Vimba - replay (paused)"},
    {"Space Vimba - replay %dx", "Space Vimba - replay %dx"},
    // TX_NOME_PADRAO .. TX_TABELAS_DANIFICADAS: the tables (--tabelas, the table screen).
    {"Jogador", "Player"},
    {"Melhores de todos os tempos", "Best of all time"},
    {"Partida diaria de %s", "Daily run of %s"},
    {"vimba: %s estava danificado; guardado como %s%s\n", "vimba: %s was damaged; kept as %s%s\n"},
    // TX_PEDE_NOME .. TX_COLUNAS_TABELA: the name's prompt and the table screen, in the window.
    {"Seu nome na tabela:", "Your name in the table:"},
    {"Enter confirma   Esc mantem o nome", "Enter confirms   Esc keeps the name"},
    {"Setas escolhem   Enter assiste   Esc sai", "Arrows choose   Enter watches   Esc quits"},
    {"    Nome          Tamanho Comida Tempo  Quando", "    Name           Length  Food  Time  When"},
    // TX_TITULO_DIARIA: the window's title in the daily run.
    {"Space Vimba - partida diaria %s", "Space Vimba - daily run %s"},
    // TX_CONFERE_DIARIA: --confere's line for a daily run.
    {"Partida diaria de %s (semente do dia)\n", "Daily run of %s (the day's seed)\n"},
    // TX_ENVIA_SEM_ARQUIVO .. TX_ENVIA_SEM_PLACAR: --envia refused.
    {"vimba: --envia precisa do nome de uma partida (.vimba)\n%s", "vimba: --envia needs a kept run's file (.vimba)\n%s"},
    {"vimba: a partida \"%s\" nao pode ser lida\n", "vimba: the run \"%s\" cannot be read\n"},
    {"vimba: nenhum placar online em vimba.cfg ([placar] endereco = https://...)\n",
     "vimba: no online table in vimba.cfg ([placar] endereco = https://...)\n"},
    // TX_ONLINE_ACEITA .. TX_ONLINE_FILA_CHEIA: what came of sending a run.
    {"No placar online: posicao %d de todos os tempos", "On the online table: rank %d of all time"},
    {"No placar online: posicao %d na diaria de %s", "On the online table: rank %d in the daily run of %s"},
    {"O placar online recusou o nome", "The online table refused the name"},
    {"O placar online recusou: partida grande demais", "The online table refused it: the run is too large"},
    {"O placar online recusou: a partida nao confere com as regras", "The online table refused it: the run does not follow the rules"},
    {"O placar online recusou a partida (HTTP %d)", "The online table refused the run (HTTP %d)"},
    {"Placar online fora do alcance: %d partida(s) esperando para ir", "Online table out of reach: %d run(s) waiting to go"},
    {"Placar online fora do alcance e fila cheia: a partida nao foi guardada",
     "Online table out of reach and the queue full: the run was not kept"},
    // TX_ONLINE_ENVIANDO .. TX_ONLINE_SUA: the table screen's online part.
    {"Enviando ao placar online...", "Sending to the online table..."},
    {"Lendo o placar online...", "Reading the online table..."},
    {"Placar online fora do alcance", "Online table out of reach"},
    {"E envia ao placar online   Tab: online/local", "E sends to the online table   Tab: online/local"},
    {"Placar online: todos os tempos", "Online table: all time"},
    {"Placar online: diaria de %s", "Online table: daily run of %s"},
    {"Sua partida no placar online", "Your run on the online table"},
    // TX_TITULO_NOME, TX_TITULO_TABELAS: the window's title after a run.
    {"Space Vimba - seu nome", "Space Vimba - your name"},
    {"Space Vimba - tabelas", "Space Vimba - tables"},
};

// The language a name such as "pt_BR.UTF-8", "en-GB" or "de" speaks: PORTUGUES or INGLES for "pt"
// and "en" (alone, or followed by a territory, code set or modifier, or by the next entry of a
// LANGUAGE list), -1 for any other.
static int idioma_do_nome(const char *nome) {
    static const struct {
        const char *prefixo;
        int idioma;
    } NOMES[] = {{"pt", PORTUGUES}, {"en", INGLES}};
    for (const auto &n : NOMES) {
        if (std::strncmp(nome, n.prefixo, 2) != 0) continue;
        const char resto = nome[2];
        if (resto == '\0' || resto == ':' || resto == '_' || resto == '-' || resto == '.' || resto == '@') return n.idioma;
    }
    return -1;
}

// True for the C and POSIX locales, whatever their code set ("C.UTF-8").
static bool local_c(const char *nome) {
    const size_t n = std::strcspn(nome, ".@");
    return (n == 1 && nome[0] == 'C') || (n == 5 && std::strncmp(nome, "POSIX", 5) == 0);
}

// The language of a Unix environment, read through `le` (getenv, or a test's table): the locale of
// messages is the first non-empty of LC_ALL, LC_MESSAGES and LANG; none, C or POSIX keeps
// Portuguese. Otherwise LANGUAGE's list, as gettext reads it, is looked through first: its first
// Portuguese or English entry wins. Then the locale itself: Portuguese for pt, else English.
int idioma_do_ambiente(const char *(*le)(const char *nome)) {
    const char *local = nullptr;
    for (const char *nome : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *v = le(nome);
        if (v != nullptr && v[0] != '\0') {
            local = v;
            break;
        }
    }
    if (local == nullptr || local_c(local)) return PORTUGUES;
    const char *lista = le("LANGUAGE");
    for (const char *p = lista; p != nullptr && *p != '\0';) {
        const int i = idioma_do_nome(p);
        if (i >= 0) return i;
        p = std::strchr(p, ':');
        if (p != nullptr) p++;
    }
    return idioma_do_nome(local) == PORTUGUES ? PORTUGUES : INGLES;
}

#ifdef _WIN32
constexpr int NOMES_IDIOMAS_MAX = 512;  // room for the user's list of UI languages, characters

// The language of the user's preferred UI languages, in their order: the first Portuguese or
// English one; another language alone gives English. Called by escolhe_idioma.
static int idioma_do_windows() {
    WCHAR nomes[NOMES_IDIOMAS_MAX];
    ULONG quantos = 0, tamanho = NOMES_IDIOMAS_MAX;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &quantos, nomes, &tamanho)) {
        for (const WCHAR *p = nomes; *p != L'\0'; p += wcslen(p) + 1) {
            char nome[4] = {};  // enough of the name ("pt-BR") to tell its language, in ASCII
            for (int k = 0; k < 3 && p[k] != L'\0'; k++) nome[k] = p[k] < 0x80 ? static_cast<char>(p[k]) : '?';
            const int i = idioma_do_nome(nome);
            if (i >= 0) return i;
        }
        return INGLES;
    }
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_PORTUGUESE ? PORTUGUES : INGLES;
}
#endif

#ifdef ALLEGRO_WEB
// The page chose the language from the browser's and handed it over as Module.vimbaIdioma ("en"
// or "pt"), so the page and the game agree; Portuguese when the page gave none (Node's tests).
EM_JS(int, idioma_da_pagina, (), {
    return (typeof Module !== 'undefined' && Module.vimbaIdioma === 'en') ? 1 : 0;
});
#endif

// Sets idioma from the system: the page's choice in the browser, the user's UI languages on
// Windows, the environment elsewhere. Called once by main, before anything is said.
void escolhe_idioma() {
#if defined(ALLEGRO_WEB)
    idioma = idioma_da_pagina() == 1 ? INGLES : PORTUGUES;
#elif defined(_WIN32)
    idioma = idioma_do_windows();
#else
    idioma = idioma_do_ambiente([](const char *nome) -> const char * { return std::getenv(nome); });
#endif
}

}  // namespace vimba
