// Linked into the unit test programs that draw nothing: the library comes up on its null system
// driver, so these programs need no X display and are untouched by one going away.
#include "apoio.h"

namespace {
// Runs before main, so before the test environment starts the library.
const bool marcado = (apoio::sem_tela = true);
}  // namespace
