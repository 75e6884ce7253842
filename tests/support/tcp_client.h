#pragma once
// A blocking loopback TCP client for tests of servers: connect, send bytes,
// wait (bounded) for what the server sends back or for its hang-up.
#include <chrono>
#include <string>

namespace testing_support {

class TcpClient {
public:
    explicit TcpClient(int port);   // connects to 127.0.0.1; connected() tells
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes);
    // Reads until what came so far holds `text` (or the time is up, or the
    // server hung up); returns everything received so far.
    std::string wait_for(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True once the server hung up (within the time).
    bool wait_for_close(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    const std::string& received() const { return received_; }
    void close();

private:
    bool read_some(std::chrono::milliseconds timeout);   // false on time-out or hang-up
    int fd_ = -1;
    bool peer_closed_ = false;
    std::string received_;
};

}  // namespace testing_support
