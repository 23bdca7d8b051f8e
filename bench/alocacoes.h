// Counts heap allocations made on the calling thread while counting is on; include in ONE file.
// malloc and its kin are replaced for the whole process (the library's and Xlib's calls too) by
// counting wrappers around glibc's own allocator. Under AddressSanitizer, which owns malloc,
// nothing is replaced and CONTA_ALOCACOES is 0.
#ifndef VIMBA_ALOCACOES_H
#define VIMBA_ALOCACOES_H

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define CONTA_ALOCACOES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONTA_ALOCACOES 0
#endif
#endif
#ifndef CONTA_ALOCACOES
#define CONTA_ALOCACOES 1
#endif

namespace alocacoes {

// Only the thread that turned counting on is counted: the library's own threads are not the frame.
inline thread_local bool contando = false;
inline thread_local long total = 0;

// Starts counting on this thread from zero.
inline void liga() {
    total = 0;
    contando = true;
}

// Stops counting and answers how many allocations were made since liga().
inline long desliga() {
    contando = false;
    return total;
}

}  // namespace alocacoes

#if CONTA_ALOCACOES
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);

// Each wrapper counts one allocation when counting is on, then hands over to glibc.
void *malloc(std::size_t n) {
    if (alocacoes::contando) alocacoes::total++;
    return __libc_malloc(n);
}
void *calloc(std::size_t k, std::size_t n) {
    if (alocacoes::contando) alocacoes::total++;
    return __libc_calloc(k, n);
}
void *realloc(void *p, std::size_t n) {
    if (alocacoes::contando) alocacoes::total++;
    return __libc_realloc(p, n);
}
void *memalign(std::size_t a, std::size_t n) {
    if (alocacoes::contando) alocacoes::total++;
    return __libc_memalign(a, n);
}
void *aligned_alloc(std::size_t a, std::size_t n) {
    if (alocacoes::contando) alocacoes::total++;
    return __libc_memalign(a, n);
}
int posix_memalign(void **p, std::size_t a, std::size_t n) {
    if (alocacoes::contando) alocacoes::total++;
    void *r = __libc_memalign(a, n);
    if (r == nullptr) return 12;  // ENOMEM
    *p = r;
    return 0;
}
}
#endif

#endif
