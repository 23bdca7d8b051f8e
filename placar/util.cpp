// Digests, the keyed hash of addresses, random keys, the clock.
#include "placar.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>

namespace vimba::placar {

// Digests, keyed hashes and random bytes all leave through this encoder, two lowercase digits per
// byte, high half first: 0x3A gives "3a".
static std::string hex(const unsigned char *b, size_t n) {
    static const char D[] = "0123456789abcdef";
    std::string s(2 * n, '0');
    for (size_t i = 0; i < n; i++) {
        s[2 * i] = D[b[i] >> 4];
        s[2 * i + 1] = D[b[i] & 15];
    }
    return s;
}

std::string sha256_hex(const std::string &bytes) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_sha256(), nullptr);
    // SHA-256 sets n to 32, so the result has 64 characters.
    return hex(d, n);
}

std::string hmac_hex(const std::string &chave, const std::string &texto) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha256(), chave.data(), static_cast<int>(chave.size()), reinterpret_cast<const unsigned char *>(texto.data()),
         texto.size(), d, &n);
    // Keeps the first 16 of the 32 digest bytes: 32 characters.
    return hex(d, 16);
}

std::string aleatorio_hex(size_t bytes) {
    std::vector<unsigned char> b(bytes);
    // Without this throw, a failed call could return the zero-filled buffer as if random.
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) throw std::runtime_error("no random bytes");
    return hex(b.data(), b.size());
}

int64_t agora_ms() {
    // Wall-clock time: it can step backwards when the system clock is set.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace vimba::placar
