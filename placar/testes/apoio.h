// What the score server's tests share: the real server started as a process on 127.0.0.1 and
// ended by its id, runs made by the bench player, the tests' own PostgreSQL cluster.
#ifndef VIMBA_PLACAR_APOIO_H
#define VIMBA_PLACAR_APOIO_H

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <string>
#include <vector>

namespace apoio {

std::string ambiente(const char *nome);  // an environment variable the test needs (fails without)
std::string le(const std::string &arquivo);
void escreve(const std::string &arquivo, const std::string &bytes);
std::string pasta_nova();                // a scratch folder of this test's own

struct Servidor {                        // a vimba-placar process
    pid_t pid = -1;
    int porta = 0;
    std::string log;                     // its stderr
    ~Servidor();
    void para();                         // SIGTERM, then SIGKILL after 10 s; waited for
    void mata();                         // SIGKILL, waited for
    httplib::Client cliente() const;
};

// Starts the server with these options (and env, NAME=VALUE) and waits (20 s at most) for its
// address; the data file, a free port and the limit off unless given.
void inicia(Servidor &s, std::vector<std::string> opcoes, std::vector<std::string> env = {});

// Runs made by vimba-placar-jogador into pasta; their paths.
std::vector<std::string> joga(const std::string &pasta, const std::vector<std::string> &opcoes, int quantas, int primeira = 0);

// The test's own PostgreSQL cluster (pg.sh), when the fixture started one: its connection
// string to a new empty database, or empty when there is none.
std::string banco_pg_novo();
void pg(const char *acao);               // pg.sh desce | sobe on the cluster

nlohmann::json json(const httplib::Result &r);

struct Banco {                           // the storage a test's servers share: its options and env
    std::vector<std::string> opcoes, env;
};
Banco sqlite(const std::string &pasta);  // a new SQLite file in pasta
Banco postgresql();                      // a new database in the cluster; opcoes empty without one

// The server's moderator commands on that storage (--esconde, --recentes); its exit status.
int moderador(const Banco &b, const std::vector<std::string> &args, std::string &saida);

}  // namespace apoio

#endif
