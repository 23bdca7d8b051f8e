// Test tool: runs a command and reports the exit status of a program it starts indirectly.
// Usage: espera_jogo NAME COMMAND [ARGS...]. Wine starts a Windows program through a shortcut
// (`wine start /unix x.lnk`) in a process of its own whose parent exits at once, and hands back no
// status; as the "child subreaper" this tool adopts such orphans, so it can wait for the one whose
// process name is NAME (Wine names a program's process after its .exe) and exit with its status.
// Status 125 when no process of that name ended, 126 when the command cannot start.
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int sem_programa = 125;   // no process named NAME ended
constexpr int sem_comando = 126;    // the command could not be started

// The process name (as in /proc/PID/stat, kept while the process is a zombie), or "".
std::string nome_do_processo(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string linha;
    std::getline(stat, linha);
    const auto abre = linha.find('(');
    const auto fecha = linha.rfind(')');
    if (abre == std::string::npos || fecha == std::string::npos || fecha < abre) return "";
    return linha.substr(abre + 1, fecha - abre - 1);
}

}  // namespace

// Starts the command, then reaps every descendant until the named one ends; its status is ours.
int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s NAME COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string nome = argv[1];
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("espera_jogo: prctl");
        return sem_comando;
    }
    const pid_t comando = fork();
    if (comando < 0) {
        std::perror("espera_jogo: fork");
        return sem_comando;
    }
    if (comando == 0) {
        execvp(argv[2], argv + 2);
        std::perror("espera_jogo: exec");
        _exit(sem_comando);
    }
    for (;;) {
        siginfo_t info{};
        // Looks at the next ended process without reaping it, so that its name can still be read.
        if (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "espera_jogo: no process named %s ended\n", nome.c_str());
            return sem_programa;
        }
        const pid_t pid = info.si_pid;
        const std::string qual = nome_do_processo(pid);
        int status = 0;
        waitpid(pid, &status, 0);
        if (pid == comando && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "espera_jogo: %s ended with status %d\n", argv[2], WEXITSTATUS(status));
        }
        if (qual != nome) continue;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        std::fprintf(stderr, "espera_jogo: %s ended by signal %d\n", nome.c_str(), WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
}
