#pragma once
// Loopback TCP helpers for tests of socket clients.
//
// TcpListener accepts clients on 127.0.0.1 on a background thread and keeps
// what each one sent; the test answers through send() and hangs up with
// close_client(). Every wait is bounded and returns as soon as the awaited
// thing happened, so a test can alternate "pump my client one frame" with
// "wait a moment for the listener".
//
// BlackHoleListener is a port whose connections never complete (its accept
// queue is kept full), for testing connect time-outs without a network.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class TcpListener {
public:
    TcpListener();
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    int port() const { return port_; }

    // Number of clients accepted so far.
    int clients() const;
    bool wait_for_client(std::chrono::milliseconds timeout, int count = 1);
    // Everything the latest client sent so far.
    std::string received() const;
    // Waits until the latest client sent at least n bytes; returns what it sent.
    std::string wait_for_bytes(std::size_t n, std::chrono::milliseconds timeout);
    // True once the latest client closed its end.
    bool peer_closed() const;
    bool wait_for_peer_close(std::chrono::milliseconds timeout);

    bool send(const std::string& bytes);   // to the latest client
    void close_client();                   // hangs up on the latest client

private:
    struct Client {
        int fd = -1;
        std::string received;
        bool closed = false;
    };
    void run();

    int listen_fd_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Client> clients_;
    std::thread thread_;
};

class BlackHoleListener {
public:
    BlackHoleListener();
    ~BlackHoleListener();
    BlackHoleListener(const BlackHoleListener&) = delete;
    BlackHoleListener& operator=(const BlackHoleListener&) = delete;
    int port() const { return port_; }

private:
    int listen_fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

}  // namespace testing_support
