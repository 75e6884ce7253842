#pragma once
// Raw TCP client on standalone Asio, single-threaded: frame() polls the
// io_context, and every completion becomes a Networking event of the loop:
//   {type:"connect", socket, port, succeeded}   connected, refused or timed out
//   {type:"data", socket, port, buffer, bytes}  bytes received
//   {type:"disconnect", socket, port}           the peer closed or the link broke
//
// The battle protocol puts zero bytes inside its data, so a "data" event
// carries the received bytes twice: "buffer" is a JSON string holding the raw
// bytes exactly (zeros included, not necessarily valid UTF-8: read it with
// get<std::string>(), never dump() it without error_handler_t::replace), and
// "bytes" is the same data as an array of byte values 0..255, safe anywhere.
//
// close() is the game's own decision and posts no event; bytes already
// queued by send() still go out first (for at most three seconds).
#include <memory>
#include <string>

#include "engine/async.h"
#include "engine/services.h"
#include "platform/services/frame_stamp.h"

namespace platform {

class AsioTcp : public engine::Tcp {
public:
    AsioTcp(engine::AsyncQueue& queue, SharedFrameStamp stamp);
    ~AsioTcp() override;
    AsioTcp(const AsioTcp&) = delete;
    AsioTcp& operator=(const AsioTcp&) = delete;

    int connect(const std::string& host, int port, double timeout_seconds) override;
    // Queues the bytes; false when the socket is unknown or not connected.
    bool send(int socket, const std::string& bytes) override;
    void close(int socket) override;
    void frame(int frame) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    SharedFrameStamp stamp_;
};

}  // namespace platform
