// Record keeping: the all-time longest snake, kept in "vimba.hi" from run to run, and the safe
// rewrite of a whole file that the record and the kept runs share.
#include "vimba.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <winalleg.h>  // windows.h as the library needs it alongside its own headers
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vimba {

static const char NOME_RECORDE[] = "vimba.hi";

// Reads the number at the start of the file as formatted input's "%d" would: white space
// skipped, an optional sign, digits; anything after is ignored. Values beyond the int range are
// held at its ends. False when the file cannot be opened; v stays as it was when no number is there.
static bool le_numero(int &v) {
    FILE *f = std::fopen(NOME_RECORDE, "r");
    if (f == nullptr) return false;
    int c = std::fgetc(f);
    while (c != EOF && std::isspace(c)) c = std::fgetc(f);
    bool negativo = false;
    if (c == '+' || c == '-') {
        negativo = c == '-';
        c = std::fgetc(f);
    }
    if (c != EOF && std::isdigit(c)) {
        long long n = 0;
        for (; c != EOF && std::isdigit(c); c = std::fgetc(f)) {
            if (n <= static_cast<long long>(INT_MAX) + 1) n = n * 10 + (c - '0');
        }
        if (negativo) n = -n;
        if (n > INT_MAX) n = INT_MAX;
        if (n < INT_MIN) n = INT_MIN;
        v = static_cast<int>(n);
    }
    std::fclose(f);
    return true;
}

// Sets the record from the file, 0 when there is none; called by start-up before the library.
void le_score() {
    int v = 0;
    le_numero(v);
    maximo_pontos = v;
}

#ifdef _WIN32

// A UTF-8 text in Windows' wide characters; empty when it is not UTF-8. Called by the file calls
// here and by the viewer's way to the game's folder.
std::wstring largo_de_utf8(const char *texto) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, texto, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring largo(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, texto, -1, largo.data(), n);
    largo.resize(static_cast<size_t>(n - 1));
    return largo;
}

// Windows' wide characters in UTF-8. Called by main for the command line and by the viewer for
// the file's whole path.
std::string utf8_de_largo(const wchar_t *largo) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, largo, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string texto(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, largo, -1, texto.data(), n, nullptr, nullptr);
    texto.resize(static_cast<size_t>(n - 1));
    return texto;
}

// Opens a file by its UTF-8 name as fopen does, through the wide call, so a name outside the ANSI
// code page opens too; a name that is not UTF-8 is refused with EINVAL. Called where a name the
// player gave is opened (the replay read by --confere and --assiste, the data file's digest).
std::FILE *abre_arquivo(const char *nome, const char *modo) {
    const std::wstring n = largo_de_utf8(nome), m = largo_de_utf8(modo);
    if (n.empty() || m.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(n.c_str(), m.c_str());
}

constexpr int TENTATIVAS_TEMPORARIO = 100;  // names tried for the temporary file

// Puts the bytes in place of the named file (a UTF-8 name, in the working folder) through a
// temporary file in the same folder, moved over the old one only once all of it is on disk;
// called by grava_score and for the kept runs. A file that may not be written (read-only, or held
// by another program) stays as it is; on any failure the old file is untouched and the temporary
// one removed. False when the file was not replaced. The wide calls, so a folder or name outside
// the ANSI code page works.
bool substitui_arquivo(const char *nome, const char *texto, size_t n) {
    const std::wstring largo = largo_de_utf8(nome);
    if (largo.empty()) return false;
    const DWORD atributos = GetFileAttributesW(largo.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES) {
        if (atributos & FILE_ATTRIBUTE_READONLY) return false;
        HANDLE atual = CreateFileW(largo.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (atual == INVALID_HANDLE_VALUE) return false;
        CloseHandle(atual);
    }
    std::wstring temporario;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int i = 0; i < TENTATIVAS_TEMPORARIO && h == INVALID_HANDLE_VALUE; i++) {
        temporario = largo + L"." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(i);
        h = CreateFileW(temporario.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && n > 0) {
        DWORD feito = 0;
        ok = WriteFile(h, texto, static_cast<DWORD>(n), &feito, nullptr) && feito > 0;
        texto += feito;
        n -= feito;
    }
    ok = ok && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    if (!ok || !MoveFileExW(temporario.c_str(), largo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporario.c_str());
        return false;
    }
    return true;
}

#else

// Opens a file by its name as fopen does (names are bytes here). Called where a name the player
// gave is opened (the replay read by --confere and --assiste, the data file's digest).
std::FILE *abre_arquivo(const char *nome, const char *modo) { return std::fopen(nome, modo); }

static const char SUFIXO_TEMPORARIO[] = ".XXXXXX";  // mkstemp's pattern after the file's name
constexpr size_t NOME_MAXIMO = 64;                   // longest name the safe rewrite takes

// Writes the whole of text to the file descriptor; false on any short or failed write.
static bool escreve_tudo(int fd, const char *texto, size_t n) {
    while (n > 0) {
        ssize_t feito = write(fd, texto, n);
        if (feito <= 0) return false;
        texto += feito;
        n -= static_cast<size_t>(feito);
    }
    return true;
}

// Puts the bytes in place of the named file (in the working folder) through a temporary file
// renamed over the old one, so a failed or interrupted write leaves the old file intact; called by
// grava_score and for the kept runs. A file the player may not write stays as it is, as a plain
// rewrite would fail; one that may be written keeps its permissions. False when the file was not
// replaced.
bool substitui_arquivo(const char *nome, const char *texto, size_t n) {
    struct stat antigo;
    bool existe = stat(nome, &antigo) == 0;
    if (existe && faccessat(AT_FDCWD, nome, W_OK, AT_EACCESS) != 0) return false;
    if (std::strlen(nome) > NOME_MAXIMO) return false;

    char temporario[NOME_MAXIMO + sizeof SUFIXO_TEMPORARIO];
    std::snprintf(temporario, sizeof temporario, "%s%s", nome, SUFIXO_TEMPORARIO);
    int fd = mkstemp(temporario);
    if (fd < 0) return false;
    mode_t mascara = umask(0);
    umask(mascara);
    mode_t modo = existe ? (antigo.st_mode & 07777) : (0666 & ~mascara);
    bool ok = fchmod(fd, modo) == 0 && escreve_tudo(fd, texto, n) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temporario, nome) != 0) {
        unlink(temporario);
        return false;
    }
    return true;
}

#endif

// The value this process last wrote to vimba.hi, its run's longest snake; -1 when none.
static int recorde_escrito = -1;

// Stores the record when it beats what the file holds now (or the file cannot be read), and
// answers whether the record the file now holds is this run's own: its longest snake, written by
// it just now or at an earlier store of the same run (the browser stores whenever the page is
// hidden). The same read of the file decides both, so the record and the run kept beside it
// (recorde.vimba) always belong together, whatever another window or tab stored meanwhile.
// Called by guarda_partida at shutdown and, in the browser, when the page is hidden. The old
// record stays intact when the new one cannot be written whole. Failures are silent.
bool grava_score() {
    int v = 0;
    const bool abriu = le_numero(v);
    if (abriu && maximo_pontos <= v) return v == recorde_escrito && tamanho_execucao == v;
    char texto[16];
    int n = std::snprintf(texto, sizeof texto, "%d", maximo_pontos);
    if (!substitui_arquivo(NOME_RECORDE, texto, static_cast<size_t>(n))) return false;
    recorde_escrito = maximo_pontos;
    return tamanho_execucao == maximo_pontos;
}

}  // namespace vimba
