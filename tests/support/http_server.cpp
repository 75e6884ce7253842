/*
 * Answers HTTP requests on loopback from a table of canned routes, with one accepting thread and
 * one further thread per connection. accept_loop() hands each accepted descriptor to handle(),
 * which reads one request head, records its target, looks up the path and sends a single answer.
 * The test's calls and the handler threads meet in routes_, stalled_ and requests_, which mutex_
 * guards. Shutdown runs through the wake pipe: its one byte is never read, so the pipe stays
 * readable and ends the wait of every thread, however many there are.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// Waits until fd is readable or the server shuts down; false on shutdown.
bool wait_readable(int fd, int wake_fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    for (;;) {
        int r = ::poll(fds, 2, -1);
        if (r < 0) return false;
        // Checked before fd, so shutdown wins even when request bytes are waiting too.
        if (fds[1].revents) return false;
        if (fds[0].revents) return true;
    }
}

// send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that hung up
// into an error return instead of a SIGPIPE that would end the test process; the rest of the
// answer is then dropped.
void send_all(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

}  // namespace

HttpServer::HttpServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_fd_ < 0 || ::pipe(wake_) != 0) throw std::runtime_error("HttpServer: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel pick a free port; getsockname() below reads the choice back into
    // addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 16) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("HttpServer: cannot listen on loopback");
    port_ = ntohs(addr.sin_port);
    // Started last, because the thread uses listen_fd_ and wake_ straight away.
    acceptor_ = std::thread([this] { accept_loop(); });
}

HttpServer::~HttpServer() {
    char b = 1;
    (void)!::write(wake_[1], &b, 1);
    // The acceptor goes first: once it has ended, handlers_ can no longer grow under the loop
    // below. The descriptors are closed after all the joins, since the threads poll them.
    acceptor_.join();
    for (auto& t : handlers_) t.join();
    ::close(listen_fd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string HttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Replaces an earlier route for the path and also lifts a stall, so stall("/a") followed by
// serve("/a", 200, ...) answers again.
void HttpServer::serve(const std::string& path, int status, std::string body, std::string content_type) {
    std::lock_guard lock(mutex_);
    routes_[path] = {status, std::move(body), std::move(content_type)};
    stalled_.erase(path);
}

// A route already set for the path stays in routes_, but handle() lets the stall win.
void HttpServer::stall(const std::string& path) {
    std::lock_guard lock(mutex_);
    stalled_.insert(path);
}

std::vector<std::string> HttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void HttpServer::accept_loop() {
    while (wait_readable(listen_fd_, wake_[0])) {
        int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) continue;
        // Only this thread touches handlers_ until the destructor joins it.
        handlers_.emplace_back([this, fd] {
            handle(fd);
            ::close(fd);
        });
    }
}

// Reads up to the blank line that ends the head; a request body is not waited for and the method
// is not looked at. The caller's lambda closes fd on every way out.
void HttpServer::handle(int fd) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!wait_readable(fd, wake_[0])) return;
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, std::size_t(n));
    }
    // "GET /path?query HTTP/1.1"
    const auto sp1 = request.find(' ');
    // Without a first space, sp1 + 1 wraps round to 0 and this search finds nothing either, so the
    // check below covers both.
    const auto sp2 = request.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    // For "GET /a?x=1 HTTP/1.1", sp1 is 3 and sp2 is 10, which gives the target "/a?x=1" and the
    // path "/a". With no '?', find() yields npos and the path is the whole target.
    const std::string target = request.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string path = target.substr(0, target.find('?'));

    Route route{404, "not found", "text/plain"};
    bool stalled = false;
    {
        std::lock_guard lock(mutex_);
        // Recorded before anything is sent, so a client that has its answer will find its request
        // in requests(). The route is copied out under the same lock, and sending then needs no
        // lock.
        requests_.push_back(target);
        stalled = stalled_.count(path) > 0;
        if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    if (stalled) {
        // Hold the connection open without a byte of answer until shutdown
        // (or until the client gives up and closes).
        char buf[256];
        while (wait_readable(fd, wake_[0]) && ::recv(fd, buf, sizeof buf, 0) > 0) {
        }
        return;
    }
    send_all(fd, "HTTP/1.1 " + std::to_string(route.status) + " " + reason(route.status) +
                     "\r\nContent-Type: " + route.content_type +
                     "\r\nContent-Length: " + std::to_string(route.body.size()) +
                     "\r\nConnection: close\r\n\r\n" + route.body);
}

}  // namespace testing_support
