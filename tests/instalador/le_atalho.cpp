// Test tool: reads a Windows shortcut (.lnk, the Shell Link format) and prints, one "key=value" a
// line in UTF-8, the target path from its LinkInfo and the strings of its StringData (description,
// relative path, working folder, arguments, icon), plus the icon index. Usage: le_atalho FILE.lnk
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t tamanho_cabecalho = 0x4C;       // ShellLinkHeader, bytes
constexpr std::size_t pos_flags = 0x14;               // LinkFlags within the header
constexpr std::size_t pos_indice_icone = 0x38;        // IconIndex within the header
constexpr std::uint32_t tem_lista_ids = 0x01;         // HasLinkTargetIDList
constexpr std::uint32_t tem_link_info = 0x02;         // HasLinkInfo
constexpr std::uint32_t tem_unicode = 0x80;           // IsUnicode: StringData in UTF-16
constexpr std::uint32_t volume_e_caminho = 0x01;      // LinkInfoFlags: VolumeIDAndLocalBasePath
constexpr std::uint32_t cabecalho_info_unicode = 0x24;  // LinkInfoHeaderSize with Unicode offsets

// The StringData fields in file order, with the LinkFlags bit that says each is present.
struct Campo {
    std::uint32_t flag;
    const char *nome;
};
constexpr Campo campos[] = {{0x04, "description"}, {0x08, "relative"}, {0x10, "workdir"},
                            {0x20, "arguments"}, {0x40, "icon"}};

using Bytes = std::vector<unsigned char>;

// Little-endian unsigned integer of n bytes at pos, checked against the end of the data.
std::uint32_t le(const Bytes &b, std::size_t pos, int n) {
    if (pos + n > b.size()) throw std::runtime_error("truncated");
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[pos + i];
    return v;
}

// One code point appended as UTF-8.
void poe_utf8(std::string &s, std::uint32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// n UTF-16LE code units at pos as UTF-8 (n < 0: up to a NUL unit).
std::string utf16(const Bytes &b, std::size_t pos, long n) {
    std::string s;
    for (long i = 0; n < 0 || i < n; ++i) {
        std::uint32_t c = le(b, pos + 2 * i, 2);
        if (n < 0 && c == 0) break;
        if (c >= 0xD800 && c < 0xDC00 && (n < 0 || i + 1 < n)) {
            const std::uint32_t d = le(b, pos + 2 * (i + 1), 2);
            if (d >= 0xDC00 && d < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                ++i;
            }
        }
        poe_utf8(s, c);
    }
    return s;
}

// A NUL-terminated string of single bytes at pos (the system code page; ASCII here) as is.
std::string ansi(const Bytes &b, std::size_t pos) {
    std::string s;
    for (;; ++pos) {
        if (pos >= b.size()) throw std::runtime_error("truncated");
        if (b[pos] == 0) return s;
        s += static_cast<char>(b[pos]);
    }
}

// Parses the shortcut and prints its fields; throws on a malformed file.
void mostra(const Bytes &b) {
    if (le(b, 0, 4) != tamanho_cabecalho) throw std::runtime_error("not a shell link");
    const std::uint32_t flags = le(b, pos_flags, 4);
    std::printf("iconindex=%d\n", static_cast<int>(le(b, pos_indice_icone, 4)));
    std::size_t pos = tamanho_cabecalho;
    if (flags & tem_lista_ids) pos += 2 + le(b, pos, 2);
    if (flags & tem_link_info) {
        const std::uint32_t tamanho = le(b, pos, 4);
        const std::uint32_t cabecalho = le(b, pos + 4, 4);
        const std::uint32_t info_flags = le(b, pos + 8, 4);
        if (tamanho < cabecalho || pos + tamanho > b.size()) throw std::runtime_error("bad LinkInfo");
        if (info_flags & volume_e_caminho) {
            std::string alvo;
            if (cabecalho >= cabecalho_info_unicode && le(b, pos + 0x1C, 4) != 0) {
                alvo = utf16(b, pos + le(b, pos + 0x1C, 4), -1) + utf16(b, pos + le(b, pos + 0x20, 4), -1);
            } else {
                alvo = ansi(b, pos + le(b, pos + 0x10, 4)) + ansi(b, pos + le(b, pos + 0x18, 4));
            }
            std::printf("target=%s\n", alvo.c_str());
        }
        pos += tamanho;
    }
    for (const Campo &campo : campos) {
        if (!(flags & campo.flag)) continue;
        const std::uint32_t n = le(b, pos, 2);
        pos += 2;
        std::string texto;
        if (flags & tem_unicode) {
            texto = utf16(b, pos, n);
            pos += 2 * n;
        } else {
            if (pos + n > b.size()) throw std::runtime_error("truncated");
            texto.assign(b.begin() + pos, b.begin() + pos + n);
            pos += n;
        }
        std::printf("%s=%s\n", campo.nome, texto.c_str());
    }
}

}  // namespace

// Reads the file named on the command line; status 0 once its fields are printed.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.lnk\n", argv[0]);
        return 2;
    }
    std::ifstream arquivo(argv[1], std::ios::binary);
    if (!arquivo) {
        std::fprintf(stderr, "le_atalho: cannot open %s\n", argv[1]);
        return 1;
    }
    const Bytes dados((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    try {
        mostra(dados);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "le_atalho: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
