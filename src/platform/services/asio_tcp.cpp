/*
 * Runs outgoing TCP connections without a thread of their own: asio handlers run only while the
 * context is polled, which frame() does. Each connection gets a number from connect(), and its
 * result, incoming data and loss are posted to the engine's queue as events carrying that number.
 * Handlers hold the connection by shared pointer and check its flags first, since a cancelled
 * operation still completes later. The queue is held by reference and must outlive the object.
 */
#include "platform/services/asio_tcp.h"

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>

#include "engine/log.h"

namespace platform {

namespace {

using asio::ip::tcp;

// Pending handlers keep this alive after it has left the map, so `in` and the front of `out` stay
// valid for the operations using them. It starts as connecting, then is either connected or
// closed.
struct Conn {
    Conn(asio::io_context& io, int id_, int port_) : id(id_), port(port_), resolver(io), socket(io), timer(io) {}
    int id;
    int port;
    tcp::resolver resolver;
    tcp::socket socket;
    asio::steady_timer timer;
    std::array<char, 4096> in{};
    std::deque<std::string> out;   // front() is being written
    bool connecting = true;
    bool connected = false;
    bool closed = false;           // set once; every late completion then does nothing
    bool closing = false;          // the game closed it; what is queued still goes out
};

using ConnPtr = std::shared_ptr<Conn>;

}  // namespace

struct AsioTcp::Impl {
    explicit Impl(engine::AsyncQueue& q) : queue(q) {}

    asio::io_context io;
    engine::AsyncQueue& queue;
    std::map<int, ConnPtr> conns;
    int next_id = 0;

    void post(nlohmann::json data) { queue.post({engine::AsyncKind::Networking, std::move(data)}); }

    // Ends a connection without posting an event. `closed` is set so that handlers still to come
    // return at once. The erase must stay last: the destructor passes the map's own entry, and `c`
    // dangles once that is gone.
    void shut(const ConnPtr& c) {
        c->closed = true;
        c->connecting = false;
        c->connected = false;
        std::error_code ec;
        c->timer.cancel();
        c->resolver.cancel();
        c->socket.close(ec);
        conns.erase(c->id);
    }

    // Posts the result before the first read starts, so the connect event always precedes any
    // data. A failed attempt gets this event only, with no disconnect after it.
    void finish_connect(const ConnPtr& c, bool ok) {
        c->connecting = false;
        c->timer.cancel();
        post({{"type", "connect"}, {"socket", c->id}, {"port", c->port}, {"succeeded", ok}});
        if (!ok) {
            shut(c);
            return;
        }
        c->connected = true;
        std::error_code ec;
        c->socket.set_option(tcp::no_delay(true), ec);   // short protocol lines go out at once
        read(c);
    }

    // A pending read and a pending write can both fail on the same break; the check for `closed`
    // lets only the first one post the event.
    void disconnect(const ConnPtr& c) {
        if (c->closed) return;
        if (c->closing) {   // the game let it go already: no event
            shut(c);
            return;
        }
        post({{"type", "disconnect"}, {"socket", c->id}, {"port", c->port}});
        shut(c);
    }

    // Keeps one read pending by starting the next from the handler. While closing, arriving bytes
    // are dropped, but reading goes on so that the other side's hang-up is still noticed.
    void read(const ConnPtr& c) {
        c->socket.async_read_some(asio::buffer(c->in), [this, c](std::error_code ec, std::size_t n) {
            if (c->closed) return;
            if (n > 0 && !c->closing) {
                std::string raw(c->in.data(), n);
                nlohmann::json bytes = nlohmann::json::array();
                // Going through unsigned char keeps values in 0 to 255: byte 0xFF becomes 255, not
                // -1. This must run before `raw` is moved into the event.
                for (unsigned char b : raw) bytes.push_back(int(b));
                post({{"type", "data"}, {"socket", c->id}, {"port", c->port}, {"buffer", std::move(raw)},
                      {"bytes", std::move(bytes)}});
            }
            if (ec) {
                disconnect(c);
                return;
            }
            read(c);
        });
    }

    // Sends the front line and takes it off only when it is fully written, since asio reads from
    // that string meanwhile. Adding to the back of a deque leaves the front in place. Once the
    // queue is empty, a closing connection is shut.
    void write(const ConnPtr& c) {
        asio::async_write(c->socket, asio::buffer(c->out.front()), [this, c](std::error_code ec, std::size_t) {
            if (c->closed) return;
            if (ec) {
                disconnect(c);
                return;
            }
            c->out.pop_front();
            if (!c->out.empty()) write(c);
            else if (c->closing) shut(c);
        });
    }
};

AsioTcp::AsioTcp(engine::AsyncQueue& queue, SharedFrameStamp stamp)
    : impl_(std::make_unique<Impl>(queue)), stamp_(std::move(stamp)) {}

// Each shut() erases its entry, which ends the loop. The game gets no disconnect events for these.
AsioTcp::~AsioTcp() {
    while (!impl_->conns.empty()) impl_->shut(impl_->conns.begin()->second);
    impl_->io.poll();   // lets the aborted operations finish; they post nothing
}

// Returns the number at once; success or failure comes later as an event. Bad arguments also use
// up a number, but that connection never enters the map, so send() on it returns false.
int AsioTcp::connect(const std::string& host, int port, double timeout_seconds) {
    const int id = impl_->next_id++;
    auto c = std::make_shared<Conn>(impl_->io, id, port);
    if (host.empty() || port < 1 || port > 65535) {
        engine::log_line("tcp: cannot connect to \"" + host + "\" port " + std::to_string(port));
        impl_->post({{"type", "connect"}, {"socket", id}, {"port", port}, {"succeeded", false}});
        return id;
    }
    impl_->conns[id] = c;

    // Zero or a negative time becomes 1 ms, and NaN or infinity becomes 10 s. The timer starts
    // before the name lookup, so it covers lookup and connecting together.
    const double seconds = std::isfinite(timeout_seconds) ? std::max(0.001, timeout_seconds) : 10.0;
    c->timer.expires_after(std::chrono::microseconds(std::llround(seconds * 1e6)));
    c->timer.async_wait([this, c](std::error_code ec) {
        // The timer may already have expired with its handler queued when the connect finishes, so
        // `ec` alone is not enough to tell.
        if (ec || c->closed || !c->connecting) return;
        engine::log_line("tcp: connect to port " + std::to_string(c->port) + " timed out");
        impl_->finish_connect(c, false);
    });

    c->resolver.async_resolve(host, std::to_string(port), [this, c](std::error_code ec, tcp::resolver::results_type r) {
        if (c->closed || !c->connecting) return;
        if (ec) {
            engine::log_line("tcp: cannot resolve the server: " + ec.message());
            impl_->finish_connect(c, false);
            return;
        }
        asio::async_connect(c->socket, r, [this, c](std::error_code ec2, const tcp::endpoint&) {
            if (c->closed || !c->connecting) return;
            if (ec2) engine::log_line("tcp: connect to port " + std::to_string(c->port) + " failed: " + ec2.message());
            impl_->finish_connect(c, !ec2);
        });
    });
    return id;
}

// True means accepted, not delivered.
bool AsioTcp::send(int socket, const std::string& bytes) {
    auto it = impl_->conns.find(socket);
    if (it == impl_->conns.end() || !it->second->connected) return false;
    if (bytes.empty()) return true;
    auto& c = it->second;
    c->out.push_back(bytes);
    // Only one write may run at a time. Of two lines sent in a row, the first makes the size 1 and
    // starts writing; the second makes it 2 and is picked up by the write handler.
    if (c->out.size() == 1) impl_->write(c);
    return true;
}

void AsioTcp::close(int socket) {
    auto it = impl_->conns.find(socket);
    if (it == impl_->conns.end()) return;
    // A copy, so the connection survives its removal from the map in shut().
    ConnPtr c = it->second;
    if (!c->connected || c->out.empty()) {
        impl_->shut(c);
        return;
    }
    // A line sent just before the close still goes out, within the write time-out.
    c->connected = false;
    // With `connected` off, send() refuses new lines, and a second close() shuts at once without
    // waiting for the rest. The three seconds cover the whole queue, not each line.
    c->closing = true;
    c->timer.expires_after(std::chrono::seconds(3));
    c->timer.async_wait([this, c](std::error_code ec) {
        if (ec || c->closed) return;
        impl_->shut(c);
    });
}

// The frame number is stored first, so it is already current when handlers post events. poll()
// runs only what is ready and does not wait for the network.
void AsioTcp::frame(int frame) {
    stamp_->frame = frame;
    impl_->io.poll();
    impl_->io.restart();   // poll() stops the context when it runs out of work
}

}  // namespace platform
