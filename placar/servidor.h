// The HTTP side of vimba-placar (servidor.cpp).
#ifndef VIMBA_PLACAR_SERVIDOR_H
#define VIMBA_PLACAR_SERVIDOR_H

#include "placar.h"

#include <atomic>
#include <unordered_map>

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace vimba::placar {

struct Config {
    int limite = 30;                     // runs a minute from one address; 0: no limit
    std::vector<std::string> versoes;    // the game versions accepted
    std::vector<std::string> origens;    // page origins allowed by CORS
    std::string proxy;                   // the proxy whose X-Forwarded-For is believed
    std::string pagina;                  // a folder served at / (the web page), or none
    std::string chave;                   // the address hash's key; empty: the database's own
    int linhas = 256;                    // HTTP threads: more than the clients expected at once, so a
                                         //   table read never queues behind sendings
    size_t bytes_em_leitura = 256u << 20;  // bodies held at once, bytes (past it: 503)
    std::chrono::milliseconds prazo_corpo{10000};  // the longest a body may take to arrive
};

class Limitador {                        // runs a minute from one address
public:
    explicit Limitador(int por_minuto) : por_minuto_(por_minuto) {}
    bool permite(const std::string &origem, int64_t agora_ms, int &espera_s);

private:
    int por_minuto_;
    std::mutex m_;
    std::unordered_map<std::string, std::pair<int64_t, int>> janelas_;  // start, count
};

class Vez {                             // at most n threads at once inside (a counting semaphore)
public:
    explicit Vez(int n) : livres_(n) {}
    void entra() {
        std::unique_lock<std::mutex> g(m_);
        cv_.wait(g, [this] { return livres_ > 0; });
        livres_--;
    }
    void sai() {
        {
            std::lock_guard<std::mutex> g(m_);
            livres_++;
        }
        cv_.notify_one();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int livres_;
};

class Escritor {                         // checked runs stored in batches, one transaction each
public:
    explicit Escritor(Banco &banco);
    ~Escritor();
    void grava(NovaPartida &p);          // durable on return; throws ErroBanco

private:
    struct Pedido {
        NovaPartida *partida;
        std::promise<void> feito;
    };
    void laco();
    Banco &banco_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Pedido *> fila_;
    bool parando_ = false;
    std::thread linha_;
};

class Servidor {
public:
    Servidor(Config config, Banco &banco, Conferentes &conferentes);
    ~Servidor();
    void prepara(httplib::Server &srv);  // the routes and the limits on srv

private:
    std::string endereco(const httplib::Request &req) const;
    std::string julga(const Laudo &l, int64_t recebida, uint32_t &quadro) const;
    void envia(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &ler);
    void le_tabela(const httplib::Request &req, httplib::Response &res, int tipo, int32_t dia);
    void le_partida(const httplib::Request &req, httplib::Response &res);
    void le_replay(const httplib::Request &req, httplib::Response &res);

    Config config_;
    Banco &banco_;
    Conferentes &conferentes_;
    Limitador limitador_;
    Escritor escritor_;
    Vez vez_envios_;                     // sendings in their database steps at once
    std::atomic<size_t> em_leitura_{0};  // bytes of bodies held now
    std::string segredo_;
};

}  // namespace vimba::placar

#endif
