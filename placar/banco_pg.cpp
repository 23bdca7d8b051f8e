#include "placar.h"
namespace vimba::placar {
std::unique_ptr<Banco> abre_postgres(const std::string &) { throw ErroBanco("not yet"); }
}
