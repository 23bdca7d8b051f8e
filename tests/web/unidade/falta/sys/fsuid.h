// Linux's file-system user id calls, which Emscripten does not have: under Node they change
// nothing and report no change, so a test that needs another user sees that it could not drop.
#ifndef VIMBA_FALTA_SYS_FSUID_H
#define VIMBA_FALTA_SYS_FSUID_H
#include <sys/types.h>
static inline int setfsuid(uid_t) { return 0; }
static inline int setfsgid(gid_t) { return 0; }
#endif
