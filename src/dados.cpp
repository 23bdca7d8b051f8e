// Data-file checks: vimba.dat proven whole before the library loads it, and its objects fit for play.
//
// The library's loader trusts every size it reads, so a truncated or damaged file can crash it.
// Here the file is walked chunk by chunk (through the library's own packfile reader, which also
// undoes whole-file compression) and every declared size is checked against the bytes present.
// The library also trusts what it plays: the music's events, the palette, the samples' headers;
// those are checked here too, against what the library does with them.
#include "vimba.h"

#include <allegro/lzss.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vimba {

namespace {

constexpr int MAX_ANINHAMENTO = 8;      // nested datafiles deeper than this are refused
constexpr int MURO_MAX_LARGURA = 320;   // food ranges are empty for wider wall tiles
constexpr int MURO_MAX_ALTURA = 160;    // ... and for taller ones
// rotate_sprite works out a sprite's corners in 16.16 fixed point, summing the place (the game
// draws segments up to 4000 pixels off the window) and three widths and two heights: a larger
// portal or segment overflows an int there.
constexpr int GIRADA_MAX = 2048;

constexpr int LZSS_ANEL = 4096;         // the library's packing: its ring of recent bytes,
constexpr int LZSS_OLHA = 18;           //   the longest match (where writing starts, N - 18),
constexpr int LZSS_MINIMO = 2;          //   and the length a reference's count is added to

constexpr int COMPONENTE_MAX = 63;      // palette components are 6-bit
constexpr int SOM_FREQ_MIN = 1000;      // Hz; slower samples never move at the mixer's rates

constexpr int MIDI_MAX_VARIAVEL = 4;    // bytes of a delta time or a length
constexpr int MIDI_STATUS = 0x80;       // bytes from here up are status bytes, below it data
constexpr int MIDI_SISTEMA = 0xF0;      // status bytes from here up are not channel messages
constexpr int MIDI_SYSEX = 0xF0;
constexpr int MIDI_SYSEX_FIM = 0xF7;
constexpr int MIDI_META = 0xFF;
constexpr int META_FIM_TRILHA = 0x2F;
constexpr int META_ANDAMENTO = 0x51;
constexpr int BYTES_ANDAMENTO = 3;      // the player reads a tempo's three bytes, whatever its length
constexpr int NOTA_LIGA = 0x9;          // note-on, the high half of its status byte
constexpr int PROGRAMA = 0xC;           // program change: one data byte
constexpr int PRESSAO_CANAL = 0xD;      // channel aftertouch: one data byte
constexpr int CANAL_PERCUSSAO = 9;      // its notes pick a drum, not a pitch
constexpr int NOTA_MELODICA_MIN = 2;    // a pitch bend takes a note down by up to two

// A cursor over the decoded file; every read fails cleanly past the end.
struct Leitor {
    const std::vector<unsigned char> &bytes;
    size_t pos;
    size_t fim;

    bool sobra(size_t n) const { return n <= fim - pos; }
    bool le32(int32_t &v) {
        if (!sobra(4)) return false;
        uint32_t u = (uint32_t(bytes[pos]) << 24) | (uint32_t(bytes[pos + 1]) << 16) |
                     (uint32_t(bytes[pos + 2]) << 8) | uint32_t(bytes[pos + 3]);
        v = static_cast<int32_t>(u);
        pos += 4;
        return true;
    }
    bool le8(int &v) {
        if (!sobra(1)) return false;
        v = bytes[pos++];
        return true;
    }
    bool le16(int &v) {
        if (!sobra(2)) return false;
        v = static_cast<int16_t>((bytes[pos] << 8) | bytes[pos + 1]);
        pos += 2;
        return true;
    }
    bool pula(int64_t n) {
        if (n < 0 || !sobra(static_cast<size_t>(n))) return false;
        pos += static_cast<size_t>(n);
        return true;
    }
};

bool confere_lista(Leitor &l, int nivel);

// The compressed bytes of one chunk as a packfile the library's decompressor can read from.
struct Fonte {
    const unsigned char *p;
    size_t n, pos;
};
int fonte_fecha(void *) { return 0; }
int fonte_getc(void *u) {
    Fonte *f = static_cast<Fonte *>(u);
    return f->pos < f->n ? f->p[f->pos++] : EOF;
}
int fonte_ungetc(int c, void *u) {
    Fonte *f = static_cast<Fonte *>(u);
    if (f->pos == 0) return EOF;
    f->pos--;
    return c;
}
long fonte_fread(void *destino, long n, void *u) {
    Fonte *f = static_cast<Fonte *>(u);
    size_t k = std::min(static_cast<size_t>(n < 0 ? 0 : n), f->n - f->pos);
    std::memcpy(destino, f->p + f->pos, k);
    f->pos += k;
    return static_cast<long>(k);
}
int fonte_putc(int, void *) { return EOF; }
long fonte_fwrite(const void *, long, void *) { return 0; }
int fonte_fseek(void *, int) { return -1; }
int fonte_feof(void *u) {
    Fonte *f = static_cast<Fonte *>(u);
    return f->pos >= f->n;
}
int fonte_ferror(void *) { return 0; }
const PACKFILE_VTABLE FONTE = {fonte_fecha, fonte_getc,  fonte_ungetc, fonte_fread, fonte_putc,
                               fonte_fwrite, fonte_fseek, fonte_feof,  fonte_ferror};

// True when a stream packed by the library (LZSS: a flag byte per eight items, each a literal byte
// or a two-byte reference into a 4096-byte ring) refers only to ring bytes already defined. The
// library's unpacker zeroes the ring but for its last 18 bytes, where writing starts: a reference
// there before they are written copies whatever the heap held, so the loader would read other
// bytes than this check did.
bool lzss_definido(const unsigned char *p, size_t n) {
    std::vector<bool> definido(LZSS_ANEL, false);
    std::fill(definido.begin(), definido.end() - LZSS_OLHA, true);
    int r = LZSS_ANEL - LZSS_OLHA;
    size_t pos = 0;
    unsigned bandeiras = 0;
    for (;;) {
        if (((bandeiras >>= 1) & 0x100) == 0) {
            if (pos >= n) return true;
            bandeiras = p[pos++] | 0xFF00U;  // the high byte counts the eight items
        }
        if (bandeiras & 1) {
            if (pos >= n) return true;
            pos++;
            definido[r] = true;
            r = (r + 1) & (LZSS_ANEL - 1);
        } else {
            if (n - pos < 2) return true;
            const int de = p[pos] | ((p[pos + 1] & 0xF0) << 4);
            const int quantos = (p[pos + 1] & 0x0F) + LZSS_MINIMO;
            pos += 2;
            for (int k = 0; k <= quantos; k++) {
                if (!definido[(de + k) & (LZSS_ANEL - 1)]) return false;
                definido[r] = true;
                r = (r + 1) & (LZSS_ANEL - 1);
            }
        }
    }
}

// Undoes the compression of a chunk packed on its own. The loader goes on reading packed bytes until
// `tamanho` bytes have come out, past the chunk's end if need be, and then reads the next object
// from wherever that left it; so the chunk must unpack to exactly `tamanho` bytes using exactly its
// own packed bytes, or the objects after it would be read out of step.
bool descomprime(const Leitor &l, int32_t tamanho, std::vector<unsigned char> &saida) {
    if (!lzss_definido(l.bytes.data() + l.pos, l.fim - l.pos)) return false;
    Fonte fonte{l.bytes.data() + l.pos, l.fim - l.pos, 0};
    PACKFILE *f = pack_fopen_vtable(&FONTE, &fonte);
    LZSS_UNPACK_DATA *lzss = create_lzss_unpack_data();
    bool ok = f != nullptr && lzss != nullptr;
    unsigned char bloco[16384];
    while (ok && saida.size() < static_cast<size_t>(tamanho)) {
        int pedido = static_cast<int>(std::min(sizeof bloco, static_cast<size_t>(tamanho) - saida.size()));
        int lidos = lzss_read(f, lzss, pedido, bloco);
        if (lidos <= 0) break;
        saida.insert(saida.end(), bloco, bloco + lidos);
    }
    if (lzss != nullptr) free_lzss_unpack_data(lzss);
    if (f != nullptr) pack_fclose(f);
    return ok && saida.size() == static_cast<size_t>(tamanho) && fonte.pos == fonte.n;
}

// Bytes per pixel of a stored bitmap's depth; 0 for a depth the loader does not know.
int bytes_por_pixel(int bits) {
    switch (bits) {
        case 8: return 1;
        case 15: case 16: return 2;
        case 24: return 3;
        case 32: case -32: return 4;
        default: return 0;
    }
}

// Reads a MIDI variable-length number: seven bits a byte, the high bit set on all but the last.
bool le_variavel(Leitor &l, uint32_t &v) {
    v = 0;
    for (int i = 0; i < MIDI_MAX_VARIAVEL; i++) {
        int b;
        if (!l.le8(b)) return false;
        v = (v << 7) | (b & 0x7F);
        if (b < 0x80) return true;
    }
    return false;  // the library's reader would go on past four bytes with no bound
}

// Walks one track of a tune from its first byte to its last as the library's player and its
// instrument scan will, proving both stay inside it; `tiques` gets the track's length in ticks.
bool confere_trilha(Leitor l, int64_t &tiques) {
    // The instrument scan reads a track's first byte as an event: a one-byte delta time is then
    // skipped as a delay, a longer one would set the scan reading the events out of step.
    if (!l.sobra(1) || l.bytes[l.pos] >= MIDI_STATUS) return false;
    int corrente = 0;  // running status
    uint32_t delta;
    if (!le_variavel(l, delta)) return false;
    tiques = delta;
    for (;;) {
        // Only an end-of-track meta event stops the player: without one it reads on past the track.
        int evento, dado;
        if (!l.le8(evento)) return false;
        int lidos = 0;  // data bytes of the event already read
        int primeiro = -1;
        if (evento < MIDI_STATUS) {
            // Running status before any status byte: both walkers take the byte as an event 0.
            if (corrente == 0) return false;
            primeiro = evento;
            evento = corrente;
            lidos = 1;
        } else if (evento < MIDI_SISTEMA) {
            corrente = evento;
        }
        if (evento < MIDI_SISTEMA) {
            const int tipo = evento >> 4;
            const int precisa = tipo == PROGRAMA || tipo == PRESSAO_CANAL ? 1 : 2;
            for (; lidos < precisa; lidos++) {
                // The instrument scan marks patches[byte] and drums[byte], 128-entry arrays on its
                // stack; the player indexes per-note and per-patch tables of 128 by these bytes.
                if (!l.le8(dado) || dado >= MIDI_STATUS) return false;
                if (primeiro < 0) primeiro = dado;
            }
            // The synthesizer looks a note up in a frequency table from note - 2 (a full
            // downward pitch bend) on: a melodic note below 2 would read before the table.
            if (tipo == NOTA_LIGA && (evento & 0x0F) != CANAL_PERCUSSAO && primeiro < NOTA_MELODICA_MIN)
                return false;
        } else if (evento == MIDI_SYSEX || evento == MIDI_SYSEX_FIM) {
            // Both walkers skip a sysex by its length, never comparing it with the track's end.
            uint32_t n;
            if (!le_variavel(l, n) || !l.pula(n)) return false;
        } else if (evento == MIDI_META) {
            int tipo;
            uint32_t n;
            if (!l.le8(tipo) || tipo >= MIDI_STATUS || !le_variavel(l, n) || !l.pula(n)) return false;
            if (tipo == META_ANDAMENTO && n < BYTES_ANDAMENTO) return false;
            // The player stops at the end-of-track event, the instrument scan at the track's end;
            // both must agree, or the player reads on past the track.
            if (tipo == META_FIM_TRILHA) return l.pos == l.fim;
        } else {
            return false;  // system messages have no place in a MIDI file; the library guesses their length
        }
        if (!le_variavel(l, delta)) return false;
        tiques += delta;
        // The player counts beats in an int.
        if (tiques > INT32_MAX) return false;
    }
}

// Checks a tune as the datafile loader reads it (its division, then 32 tracks, each a length and
// its bytes) and as play_midi will play it, looped.
bool confere_musica(Leitor &l) {
    int divisoes;
    // The player divides by the division (SIGFPE at 0).
    if (!l.le16(divisoes) || (divisoes & 0xFFFF) == 0) return false;
    bool dura = false;
    for (int t = 0; t < MIDI_TRACKS; t++) {
        int32_t len;
        if (!l.le32(len) || len < 0) return false;
        if (len == 0) continue;  // the loader leaves the track out
        Leitor trilha{l.bytes, l.pos, l.pos + static_cast<size_t>(len)};
        int64_t tiques = 0;
        if (!l.pula(len) || !confere_trilha(trilha, tiques)) return false;
        if (tiques > 0) dura = true;
    }
    // A looped tune that ends in its first tick restarts inside the player's timer callback
    // forever, holding the library's timer thread.
    return dura;
}

// Checks the payload of one uncompressed object against what its loader will read from it.
bool confere_conteudo(int32_t tipo, Leitor l, int nivel) {
    switch (tipo) {
        case DAT_FILE:
            return confere_lista(l, nivel + 1);
        case DAT_BITMAP:
        case DAT_C_SPRITE:
        case DAT_XC_SPRITE: {
            int bits, w, h;
            if (!l.le16(bits) || !l.le16(w) || !l.le16(h)) return false;
            int bpp = bytes_por_pixel(bits);
            if (bpp == 0 || w < 0 || h < 0) return false;
            return l.sobra(static_cast<size_t>(w) * static_cast<size_t>(h) * bpp);
        }
        case DAT_SAMPLE: {
            int bits, freq;
            int32_t len;
            if (!l.le16(bits) || !l.le16(freq) || !l.le32(len)) return false;
            int canais = bits < 0 ? 2 : 1;
            if (bits < 0) bits = -bits;
            if ((bits != 8 && bits != 16) || len < 0) return false;
            // The mixer reads a sample's first frame before it compares the position with the
            // length: an empty sample is read past its end.
            if (len == 0) return false;
            // The mixer steps rate * 256 / its own rate per output frame, a whole number: below
            // the minimum the step is 0 and the voice sounds forever.
            if ((freq & 0xFFFF) < SOM_FREQ_MIN) return false;
            return l.sobra(static_cast<size_t>(len) * (bits / 8) * canais);
        }
        case DAT_MIDI:
            return confere_musica(l);
        case DAT_PALETTE: {
            // The loader keeps a palette's chunk as it is, however short: set_palette copies a
            // whole PALETTE (256 RGB entries) from it, reading past a shorter one.
            if (!l.sobra(sizeof(PALETTE))) return false;
            // A component above 63: the Windows drivers index their 64-entry scale table by it,
            // the X colour conversion shifts it into the next colour's bits. (The fourth byte of
            // each entry is padding, never read.)
            for (int c = 0; c < PAL_SIZE; c++) {
                const size_t entrada = l.pos + c * sizeof(RGB);
                for (size_t k = 0; k < 3; k++)
                    if (l.bytes[entrada + k] > COMPONENTE_MAX) return false;
            }
            return true;
        }
        case DAT_FONT:
        case DAT_RLE_SPRITE:
        case DAT_PATCH:
            return false;  // loaders the game never needs; not worth trusting with odd data
        default:
            return true;   // unknown types load as raw bytes
    }
}

// Walks one list of objects (the whole file, or a nested datafile): a count, then for each
// object its properties and its data chunk.
bool confere_lista(Leitor &l, int nivel) {
    if (nivel > MAX_ANINHAMENTO) return false;
    int32_t quantos;
    if (!l.le32(quantos) || quantos < 0) return false;
    for (int32_t i = 0; i < quantos;) {
        int32_t tipo;
        if (!l.le32(tipo)) return false;
        if (tipo == DAT_PROPERTY) {
            int32_t tipo_prop, tamanho;
            if (!l.le32(tipo_prop) || !l.le32(tamanho) || !l.pula(tamanho)) return false;
            // The library ends its property lists at this type: such a property is never freed.
            if (tipo_prop == DAT_END) return false;
            continue;
        }
        // The library's table of loaders has empty slots of this type: it would call a null loader.
        if (tipo == DAT_END) return false;
        int32_t no_arquivo, descomprimido;
        if (!l.le32(no_arquivo) || !l.le32(descomprimido) || no_arquivo < 0) return false;
        Leitor dados{l.bytes, l.pos, l.pos + static_cast<size_t>(no_arquivo)};
        if (!l.pula(no_arquivo)) return false;
        if (descomprimido >= 0) {
            // The loader reads a stored chunk by its second size: both must agree.
            if (descomprimido != no_arquivo || !confere_conteudo(tipo, dados, nivel)) return false;
        } else {
            // A chunk compressed on its own: its content is checked as the loader will unpack it.
            std::vector<unsigned char> aberto;
            if (descomprimido == INT32_MIN || !descomprime(dados, -descomprimido, aberto)) return false;
            Leitor leitor_aberto{aberto, 0, aberto.size()};
            if (!confere_conteudo(tipo, leitor_aberto, nivel)) return false;
        }
        i++;
    }
    return true;
}

// What each object of the game must be: its datafile type, and how a message names it.
struct Esperado {
    int tipo;
    Texto nome;
};
const Esperado SOM = {DAT_SAMPLE, TX_UM_SOM};
const Esperado IMAGEM = {DAT_BITMAP, TX_UMA_IMAGEM};
const Esperado ESPERADOS[NUM_OBJETOS] = {
    SOM,                                    // SOM_COMER
    IMAGEM, IMAGEM, IMAGEM, IMAGEM, IMAGEM, // BMP_MURO .. BMP_PORTAL
    SOM, SOM,                               // SOM_MURO, SOM_MORDIDA
    {DAT_MIDI, TX_UMA_MUSICA},               // MUSICA
    {DAT_PALETTE, TX_UMA_PALETA},           // PALETA
    SOM,                                    // SOM_PORTAL
};

}  // namespace

// Reads a whole file through the library's packfile layer in the given mode (F_READ_PACKED undoes
// whole-file packing); false when it cannot be opened, `erro` set on a read error. Called by
// confere_arquivo.
static bool le_inteiro(const char *nome, const char *modo, std::vector<unsigned char> &bytes, bool &erro) {
    PACKFILE *f = pack_fopen(nome, modo);
    if (f == nullptr) return false;
    unsigned char bloco[16384];
    long lidos;
    while ((lidos = pack_fread(bloco, sizeof bloco, f)) > 0) bytes.insert(bytes.end(), bloco, bloco + lidos);
    erro = pack_ferror(f) != 0;
    pack_fclose(f);
    return true;
}

// Reads the whole file through the packfile layer and walks its chunks; called by start-up
// before load_datafile. False when the file is missing, unreadable, truncated or malformed.
bool confere_arquivo(const char *nome) {
    // A file packed whole: its packed stream must not read the unpacker's undefined bytes.
    std::vector<unsigned char> cru;
    bool erro = false;
    if (!le_inteiro(nome, F_READ, cru, erro) || erro) return false;
    Leitor c{cru, 0, cru.size()};
    int32_t magica;
    if (c.le32(magica) && uint32_t(magica) == uint32_t(F_PACK_MAGIC) &&
        !lzss_definido(cru.data() + c.pos, cru.size() - c.pos))
        return false;
    std::vector<unsigned char> bytes;
    if (!le_inteiro(nome, F_READ_PACKED, bytes, erro) || erro) return false;
    Leitor l{bytes, 0, bytes.size()};
    if (!l.le32(magica) || magica != DAT_MAGIC) return false;
    return confere_lista(l, 0);
}

// Checks the loaded objects the game addresses: enough of them, each of its type, the image sizes
// the rules divide by or tile with, and those the library turns. Called by start-up after load_datafile.
bool confere_objetos(DATAFILE *d, char *erro, int tamanho_erro) {
    int quantos = 0;
    while (quantos < NUM_OBJETOS && d[quantos].type != DAT_END) quantos++;
    if (quantos < NUM_OBJETOS) {
        std::snprintf(erro, tamanho_erro, texto(TX_DADOS_POUCOS), quantos, NUM_OBJETOS);
        return false;
    }
    for (int i = 0; i < NUM_OBJETOS; i++) {
        if (d[i].type != ESPERADOS[i].tipo || d[i].dat == nullptr) {
            std::snprintf(erro, tamanho_erro, texto(TX_DADOS_TIPO), i, texto(ESPERADOS[i].nome));
            return false;
        }
    }
    BITMAP *muro = static_cast<BITMAP *>(d[BMP_MURO].dat);
    if (muro->w < 1 || muro->h < 1 || muro->w >= MURO_MAX_LARGURA || muro->h >= MURO_MAX_ALTURA) {
        std::snprintf(erro, tamanho_erro, texto(TX_DADOS_MURO), muro->w, muro->h, MURO_MAX_LARGURA - 1, MURO_MAX_ALTURA - 1);
        return false;
    }
    for (int i : {BMP_SEGMENTO, BMP_PORTAL}) {
        BITMAP *b = static_cast<BITMAP *>(d[i].dat);
        if (b->w > GIRADA_MAX || b->h > GIRADA_MAX) {
            std::snprintf(erro, tamanho_erro, texto(TX_DADOS_GIRADA), i, b->w, b->h, GIRADA_MAX, GIRADA_MAX);
            return false;
        }
    }
    BITMAP *seg = static_cast<BITMAP *>(d[BMP_SEGMENTO].dat);
    if (seg->w < 1) {
        std::snprintf(erro, tamanho_erro, texto(TX_DADOS_SEGMENTO), seg->w);
        return false;
    }
    return true;
}

}  // namespace vimba
