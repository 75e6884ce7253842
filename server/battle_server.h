#pragma once
// The battle server: pairs two games and carries their duel.
//
// A client's first line must be the shared password; a wrong one is logged
// (without the password) and the connection closed. A client that passes is
// greeted at once with "HS" and a first-turn digit and waits; the next one to
// pass becomes its partner with the other digit. Once both have sent their
// "ST", each receives the other's. From then on "SH", "RP" and "GG" (with or
// without a code) go to the partner exactly as sent, less the zero bytes;
// a "GG" ends the pair (a "GG" the other side still sends is logged, not
// relayed), and a client that goes away takes its partner's connection with it. A client that leaves while it waits is never paired.
//
// Everything runs on one thread: run() until stop() (which any thread may call).
#include <functional>
#include <memory>
#include <string>

namespace battle_server {

struct Config {
    std::string host = "127.0.0.1";
    int port = 60801;                  // 0: a free port (see port())
    std::string password;
    unsigned seed = 1;                 // draws who of a pair shoots first
    int echo_every_ms = 0;             // > 0: an "EC" keep-alive to every greeted client this often
    int turn_limit_ms = 0;             // > 0: "TO" to a player who has not shot within this long
    int max_clients = 64;              // connections beyond this are closed at once
    int auth_limit_ms = 10000;         // a client must send the password within this long
    int end_linger_ms = 3000;          // how long the side told of a "GG" may still send its own
    std::function<void(const std::string&)> log;   // one line per event; stderr when empty
};

class Server {
public:
    explicit Server(Config config);   // binds and listens; throws std::runtime_error when it cannot
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const;   // the port it listens on
    void run();         // serves until stop()
    void stop();        // thread-safe

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace battle_server
