/*
 * Blocking TCP client whose waits are built on read_some(), which does one poll and at most one
 * recv and appends to received_. The public waits repeat it against a fixed deadline, so trickling
 * data cannot stretch the time-out.
 */
#include "support/tcp_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

TcpClient::TcpClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port));
    // This is the member close(), which sets fd_ back to -1 and so makes connected() false.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) close();
}

TcpClient::~TcpClient() { close(); }

// May be called repeatedly, and the destructor does so; received_ is kept.
void TcpClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TcpClient::send(const std::string& bytes) {
    if (fd_ < 0) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

bool TcpClient::read_some(std::chrono::milliseconds timeout) {
    if (fd_ < 0 || peer_closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, int(timeout.count())) <= 0) return false;
    char buf[4096];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    // 0 is an orderly end and a negative value an error; both count as a hang-up.
    if (n <= 0) {
        peer_closed_ = true;
        return false;
    }
    received_.append(buf, std::size_t(n));
    return true;
}

// Searches all that ever arrived and consumes nothing, so a text received earlier matches at once.
std::string TcpClient::wait_for(const std::string& text, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (received_.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // read_some() gets all the time left, so false leaves nothing more to wait for.
        if (left.count() <= 0 || !read_some(left)) break;
    }
    return received_;
}

bool TcpClient::wait_for_close(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!peer_closed_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // The result is not needed, as the loop tests peer_closed_; data that arrives meanwhile
        // still lands in received_.
        read_some(left);
    }
    return peer_closed_;
}

}  // namespace testing_support
