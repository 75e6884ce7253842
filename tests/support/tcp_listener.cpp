/*
 * Runs the accepting and reading side of a scripted TCP server on one background thread, while the
 * test's thread sends and waits. run() polls the wake pipe, the listening socket and the open
 * clients, stores what it learns in clients_ under mutex_ and signals changed_, on which the wait
 * functions sleep. Clients are only ever appended, so an index or descriptor taken from the list
 * stays valid until the destructor, and the last entry is the one the test talks to.
 * BlackHoleListener uses the same listening helper but accepts nobody.
 */
#include "support/tcp_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

// sin_port stays 0 from the initialiser, so the kernel picks a free port. port is written only on
// success; when a later step fails, the socket is closed before the throw.
int listen_loopback(int backlog, int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("tcp listener: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("tcp listener: cannot listen on loopback");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

TcpListener::TcpListener() {
    listen_fd_ = listen_loopback(8, port_);
    if (::pipe(wake_) != 0) throw std::runtime_error("tcp listener: no pipe");
    thread_ = std::thread([this] { run(); });
}

TcpListener::~TcpListener() {
    char b = 1;
    (void)!::write(wake_[1], &b, 1);
    // run() polls these descriptors, so it must have ended before any is closed.
    thread_.join();
    for (auto& c : clients_) ::close(c.fd);
    ::close(listen_fd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void TcpListener::run() {
    for (;;) {
        // Rebuilt each round, because clients come and go. With client 0 closed and clients 1 and
        // 2 open, which is {1, 2}, and an event on fds[3] belongs to client which[1], that is 2.
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        std::vector<std::size_t> which;   // client index of fds[2 + i]
        {
            std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < clients_.size(); ++i) {
                // A hung-up socket stays readable for ever; polling it again would make this loop
                // spin.
                if (clients_[i].closed) continue;
                fds.push_back({clients_[i].fd, POLLIN, 0});
                which.push_back(i);
            }
        }
        // Waits without the lock, otherwise the test's calls would block until the next network
        // event.
        if (::poll(fds.data(), fds.size(), -1) < 0) return;
        if (fds[0].revents) return;
        // A client accepted here is not in fds yet; its data is picked up in the next round.
        if (fds[1].revents & POLLIN) {
            int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd >= 0) {
                // Short scripted lines go out at once, not after the client's delayed ack.
                int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::lock_guard lock(mutex_);
                clients_.push_back({fd, "", false});
            }
            changed_.notify_all();
        }
        for (std::size_t i = 0; i < which.size(); ++i) {
            if (!fds[2 + i].revents) continue;
            char buf[4096];
            ssize_t n = ::recv(fds[2 + i].fd, buf, sizeof buf, 0);
            {
                std::lock_guard lock(mutex_);
                if (n > 0) clients_[which[i]].received.append(buf, std::size_t(n));
                else clients_[which[i]].closed = true;
            }
            changed_.notify_all();
        }
    }
}

// Counts clients that have hung up as well, since entries are not removed.
int TcpListener::clients() const {
    std::lock_guard lock(mutex_);
    return int(clients_.size());
}

// The condition is tested before sleeping, so a client that connected earlier is not missed.
bool TcpListener::wait_for_client(std::chrono::milliseconds timeout, int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return int(clients_.size()) >= count; });
}

std::string TcpListener::received() const {
    std::lock_guard lock(mutex_);
    return clients_.empty() ? "" : clients_.back().received;
}

// On time-out the result may be shorter than n, so the caller has to check it. "Latest" is judged
// anew at each wake-up: a client that connects during the wait becomes the one watched.
std::string TcpListener::wait_for_bytes(std::size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return !clients_.empty() && clients_.back().received.size() >= n; });
    return clients_.empty() ? "" : clients_.back().received;
}

bool TcpListener::peer_closed() const {
    std::lock_guard lock(mutex_);
    return !clients_.empty() && clients_.back().closed;
}

bool TcpListener::wait_for_peer_close(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return !clients_.empty() && clients_.back().closed; });
}

// Only the lookup holds the lock. Sending may block on a full socket buffer, and run() must be
// able to go on storing input meanwhile.
bool TcpListener::send(const std::string& bytes) {
    int fd;
    {
        std::lock_guard lock(mutex_);
        if (clients_.empty()) return false;
        fd = clients_.back().fd;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

// Does not set closed itself: the shutdown makes run()'s recv() return 0 once pending input is
// read, and run() then marks the client. The wait for a peer close therefore ends after this call
// too.
void TcpListener::close_client() {
    std::lock_guard lock(mutex_);
    // shutdown, not close: the reader thread may be polling this descriptor.
    if (!clients_.empty()) ::shutdown(clients_.back().fd, SHUT_RDWR);
}

BlackHoleListener::BlackHoleListener() {
    // With a backlog of 0 the kernel queues one finished handshake; once that
    // slot is taken by a filler nobody accepts, every further SYN is dropped
    // and a connecting client waits until its own time-out.
    listen_fd_ = listen_loopback(0, port_);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port_));
    // The sockets are non-blocking so that connect() returns at once, even for a filler whose
    // handshake never completes; a blocking one could hang the constructor.
    for (int i = 0; i < 2; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) continue;
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // Kept open for the life of the object. The poll below watches the first one for at most a
        // second; poll() ignores a descriptor of -1, so with no filler it merely waits that second
        // out.
        fillers_.push_back(fd);
    }
    // Let the first handshake finish so its slot is really taken.
    pollfd p{fillers_.empty() ? -1 : fillers_[0], POLLOUT, 0};
    ::poll(&p, 1, 1000);
}

BlackHoleListener::~BlackHoleListener() {
    for (int fd : fillers_) ::close(fd);
    ::close(listen_fd_);
}

}  // namespace testing_support
