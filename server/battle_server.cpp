/*
 * Accepts TCP connections, checks a password line, matches clients two by two and relays their
 * lines, all from asio handlers on the thread that runs the io_context, which is why no state is
 * locked. Bytes arrive in read, become whole lines for on_line, and leave through send and write,
 * which drain a queue per client. A client goes from Auth to Waiting or straight to Paired, and to
 * Ended when its pair is over. Handlers hold a shared_ptr to their client, so one may still run
 * after shut; the closed flag then tells it to do nothing more.
 */
#include "battle_server.h"

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>

#include <array>
#include <chrono>
#include <deque>
#include <iostream>
#include <random>
#include <set>
#include <stdexcept>

#include "battle_protocol/battle_protocol.h"

namespace battle_server {

namespace {

using asio::ip::tcp;
using battle_protocol::LineReader;

enum class State { Auth, Waiting, Paired, Ended };

// One connection. The single timer is enough because the password limit, the turn limit and the
// linger after a "GG" belong to different states and never run together.
struct Client {
    Client(asio::io_context& io, int id_) : id(id_), socket(io), timer(io) {}
    int id;
    tcp::socket socket;
    asio::steady_timer timer;   // the password limit, then the turn limit
    LineReader reader{LineReader::Zero::Dropped};
    std::array<char, 4096> in{};
    // Lines not fully sent yet. The front one is the buffer of the running write, so it must stay
    // in place until that write completes.
    std::deque<std::string> out;
    bool writing = false;
    bool closed = false;
    State state = State::Auth;
    int first = 0;               // the digit of its "HS"
    std::string start_line;      // its "ST", once sent
    // Set on both sides together, so two partners keep each other alive until shut or a "GG"
    // resets the pointers.
    std::shared_ptr<Client> partner;
    bool awaits_gg = false;      // its pair was ended by the partner's "GG"
};

using ClientPtr = std::shared_ptr<Client>;


}  // namespace

struct Server::Impl {
    explicit Impl(Config c) : config(std::move(c)), acceptor(io), echo(io), rng(config.seed) {}

    // Declared first because rng is seeded from this member; the constructor's argument has been
    // moved from by then.
    Config config;
    // Must stay above the acceptor, the timer and the clients: they are built on it and have to be
    // destroyed before it.
    asio::io_context io;
    tcp::acceptor acceptor;
    asio::steady_timer echo;
    std::mt19937 rng;
    std::set<ClientPtr> clients;
    std::weak_ptr<Client> waiting;
    int next_id = 1;

    void log(const std::string& line) {
        if (config.log) config.log(line);
        else std::cerr << "battle-server: " << line << std::endl;
    }

    void listen() {
        std::error_code ec;
        const auto address = asio::ip::make_address(config.host, ec);
        if (ec) throw std::runtime_error("not an address: " + config.host);
        const tcp::endpoint ep(address, asio::ip::port_type(config.port));
        // Each step runs only if the one before it succeeded, so ec holds the first failure when
        // it is tested at the end.
        acceptor.open(ep.protocol(), ec);
        if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) acceptor.bind(ep, ec);
        if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) throw std::runtime_error("cannot listen on " + config.host + ":" + std::to_string(config.port) + ": " +
                                         ec.message());
        accept();
        if (config.echo_every_ms > 0) schedule_echo();
    }

    void accept() {
        acceptor.async_accept([this](std::error_code ec, tcp::socket s) {
            if (ec) {
                // Closing the acceptor aborts the pending accept, which must end the chain; after
                // other errors the server goes on accepting.
                if (ec != asio::error::operation_aborted) {
                    log("accept failed: " + ec.message());
                    accept();
                }
                return;
            }
            auto c = std::make_shared<Client>(io, next_id++);
            c->socket = std::move(s);
            // The new client is not in the set yet, so with a limit of 64 the 65th is refused.
            // Clients that linger after their game still count.
            if (int(clients.size()) >= config.max_clients) {
                log("client " + std::to_string(c->id) + " refused: " + std::to_string(config.max_clients) +
                    " connections already");
                std::error_code ignored;
                c->socket.close(ignored);
                accept();
                return;
            }
            std::error_code ignored;
            c->socket.set_option(tcp::no_delay(true), ignored);
            clients.insert(c);
            log("client " + std::to_string(c->id) + " connected");
            if (config.auth_limit_ms > 0) {
                c->timer.expires_after(std::chrono::milliseconds(config.auth_limit_ms));
                c->timer.async_wait([this, c](std::error_code e) {
                    // A wait that expired just before cancel() still arrives without an error, so
                    // the state is checked as well.
                    if (e || c->closed || c->state != State::Auth) return;
                    close(c, "sent no password in time");
                });
            }
            read(c);
            accept();
        });
    }

    void read(const ClientPtr& c) {
        c->socket.async_read_some(asio::buffer(c->in), [this, c](std::error_code ec, std::size_t n) {
            if (c->closed) return;
            if (n > 0) {
                std::vector<std::string> lines;
                const bool ok = c->reader.feed(std::string_view(c->in.data(), n), lines);
                for (const std::string& l : lines) {
                    // One chunk can hold several lines, and handling one may close the client; the
                    // lines after it are then dropped.
                    if (c->closed) return;
                    on_line(c, l);
                }
                if (!ok && !c->closed) {
                    close(c, "sent a line over " + std::to_string(battle_protocol::kMaxLineBytes) + " bytes");
                    return;
                }
            }
            if (c->closed) return;
            if (ec) {
                if (c->state == State::Ended) shut(c);   // its pair is over: nothing to tell
                else close(c, ec == asio::error::eof ? "left" : "lost: " + ec.message());
                return;
            }
            // The next read starts only after this chunk is used up, because every read fills the
            // same array.
            read(c);
        });
    }

    void send(const ClientPtr& c, std::string line) {
        if (c->closed) return;
        c->out.push_back(std::move(line) + "\n");
        // A running write goes on to the new line when it completes. A second async_write on the
        // same socket could mix the bytes of two lines.
        if (!c->writing) write(c);
    }

    void write(const ClientPtr& c) {
        c->writing = true;
        // Appending to a deque leaves references to its elements valid, so lines may be queued
        // while the front one is being sent.
        asio::async_write(c->socket, asio::buffer(c->out.front()), [this, c](std::error_code ec, std::size_t) {
            c->writing = false;
            if (c->closed) return;
            if (ec) {
                close(c, "lost while sending: " + ec.message());
                return;
            }
            c->out.pop_front();
            if (!c->out.empty()) write(c);
            else if (c->state == State::Ended) hang_up(c);
        });
    }

    // Ends the connection once what was queued for it has gone out.
    void end_after_flush(const ClientPtr& c) {
        if (c->closed) return;
        c->state = State::Ended;
        c->timer.cancel();
        // If a write is still running, its handler calls hang_up once the queue is empty.
        if (!c->writing && c->out.empty()) hang_up(c);
    }

    // The end of an ended client's connection. The one that was told of the
    // other's "GG" is kept a while, so its own "GG" is heard and logged; it
    // closes then, when it goes, or at the latest after the linger.
    void hang_up(const ClientPtr& c) {
        if (c->closed) return;
        if (!c->awaits_gg || config.end_linger_ms <= 0) {
            shut(c);
            return;
        }
        c->timer.expires_after(std::chrono::milliseconds(config.end_linger_ms));
        c->timer.async_wait([this, c](std::error_code e) {
            if (!e) shut(c);
        });
    }

    // The silent end of a connection: nothing is logged and the partner is not told, which is the
    // job of close. Cancelling the timer and closing the socket bring the outstanding handlers
    // back, and they release their references to the client.
    void shut(const ClientPtr& c) {
        if (c->closed) return;
        c->closed = true;
        std::error_code ignored;
        c->timer.cancel();
        c->socket.shutdown(tcp::socket::shutdown_both, ignored);
        c->socket.close(ignored);
        c->partner.reset();
        clients.erase(c);
    }

    void close(const ClientPtr& c, const std::string& why) {
        if (c->closed) return;
        log("client " + std::to_string(c->id) + " " + why);
        // Copied first, because shut clears c->partner.
        ClientPtr partner = c->partner;
        shut(c);
        if (partner && !partner->closed && partner->state != State::Ended) {
            log("client " + std::to_string(partner->id) + " closed: its partner went away");
            partner->partner.reset();
            end_after_flush(partner);
        }
    }

    void on_line(const ClientPtr& c, const std::string& line) {
        if (c->state == State::Auth) {
            if (line != config.password) {
                close(c, "sent a wrong password (" + std::to_string(line.size()) + " bytes)");
                return;
            }
            c->timer.cancel();
            greet(c);
            return;
        }
        const std::string code = line.substr(0, 2);
        if (c->state == State::Ended) {
            if (code == "GG" && c->awaits_gg) {
                log("client " + std::to_string(c->id) + " after its pair ended (" + battle_protocol::log_cut(line) +
                    ")");
                shut(c);
            }
            return;
        }
        if (code == "ST") {
            // Kept even without a partner, so the "ST" of a waiting player is at hand when the
            // other side's arrives.
            c->start_line = line;
            if (c->partner) exchange_starts(c);
            return;
        }
        if (code == "PI") return;
        if (code == "SH" || code == "RP" || code == "GG") {
            // A copy of its own, since the "GG" branch resets c->partner while p is still needed.
            ClientPtr p = c->partner;
            if (!p || c->start_line.empty() || p->start_line.empty()) {
                log("client " + std::to_string(c->id) + ": " + code + " before its game started, dropped");
                if (code == "GG") close(c, "gave up before its game started");
                return;
            }
            send(p, line);
            // A shot passes the turn: p's clock starts and c's stops.
            if (code == "SH") start_turn(p);
            if (code == "GG") {
                log("pair " + std::to_string(c->id) + "-" + std::to_string(p->id) + " ended by " +
                    std::to_string(c->id) + " (" + battle_protocol::log_cut(line) + ")");
                c->partner.reset();
                p->partner.reset();
                // Must be set before end_after_flush, as hang_up decides by it: c is shut once its
                // queue is empty, while p first gets the "GG" and then lingers.
                p->awaits_gg = true;
                end_after_flush(c);
                end_after_flush(p);
            }
            return;
        }
        log("client " + std::to_string(c->id) + ": not relayed: " + battle_protocol::log_cut(line));
    }

    void greet(const ClientPtr& c) {
        ClientPtr w = waiting.lock();
        // The weak pointer can still lock after the waiting client was shut, because a pending
        // handler may hold it, hence the check of closed.
        if (w && !w->closed && w->state == State::Waiting && !w->partner) {
            waiting.reset();
            c->first = 1 - w->first;
            c->state = w->state = State::Paired;
            c->partner = w;
            w->partner = c;
            send(c, battle_protocol::write(battle_protocol::hello(c->first)));
            log("client " + std::to_string(c->id) + " greeted, HS" + std::to_string(c->first) + ", paired with " +
                std::to_string(w->id));
            if (!w->start_line.empty()) exchange_starts(c);
            return;
        }
        // Drawn only for a client that has to wait; its partner gets the opposite digit without a
        // draw. The same seed and order of arrivals give the same digits.
        c->first = int(rng() % 2);
        c->state = State::Waiting;
        waiting = c;
        send(c, battle_protocol::write(battle_protocol::hello(c->first)));
        log("client " + std::to_string(c->id) + " greeted, HS" + std::to_string(c->first) + ", waiting");
    }

    void exchange_starts(const ClientPtr& c) {
        ClientPtr p = c->partner;
        // Called whenever an "ST" comes from a paired client, so the first of the two stops here
        // and the second sets the game going.
        if (!p || c->start_line.empty() || p->start_line.empty()) return;
        send(c, p->start_line);
        send(p, c->start_line);
        log("pair " + std::to_string(c->id) + "-" + std::to_string(p->id) + " starts");
        start_turn(c->first == 0 ? c : p);
    }

    // The turn limit of the player to shoot; the other one's clock stops.
    void start_turn(const ClientPtr& shooter) {
        if (config.turn_limit_ms <= 0) return;
        if (shooter->partner) shooter->partner->timer.cancel();
        shooter->timer.expires_after(std::chrono::milliseconds(config.turn_limit_ms));
        shooter->timer.async_wait([this, shooter](std::error_code e) {
            // Running out of time only sends "TO": the pair stays together and the clock is not
            // set again until the next start_turn.
            if (e || shooter->closed || shooter->state != State::Paired) return;
            log("client " + std::to_string(shooter->id) + " ran out of time");
            send(shooter, "TO");
        });
    }

    void schedule_echo() {
        echo.expires_after(std::chrono::milliseconds(config.echo_every_ms));
        echo.async_wait([this](std::error_code e) {
            if (e) return;
            // Sending inside this loop cannot change the set, because asio never calls a
            // completion handler from within the call that starts the operation. Ended clients are
            // left out, so nothing new delays their hang-up.
            for (const ClientPtr& c : clients)
                if (c->state == State::Waiting || c->state == State::Paired) send(c, "EC");
            schedule_echo();
        });
    }
};

Server::Server(Config config) : impl_(std::make_unique<Impl>(std::move(config))) { impl_->listen(); }

Server::~Server() {
    std::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->echo.cancel();
    while (!impl_->clients.empty()) impl_->shut(*impl_->clients.begin());
}

// Asked of the socket rather than the config, so port 0 yields the port the system picked.
int Server::port() const { return impl_->acceptor.local_endpoint().port(); }

void Server::run() {
    // Clears the stopped state an earlier stop() left behind; without it io.run() would return at
    // once.
    impl_->io.restart();
    impl_->io.run();
}

void Server::stop() { impl_->io.stop(); }

}  // namespace battle_server
