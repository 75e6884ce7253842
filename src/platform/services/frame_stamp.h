#pragma once
// The frame number the stand-ins last heard of, shared so that records made
// by services without a frame() of their own (analytics, vibration, links)
// can say when they happened.
#include <memory>

namespace platform {

struct FrameStamp {
    int frame = -1;   // -1 before the first frame() of any stand-in
};

using SharedFrameStamp = std::shared_ptr<FrameStamp>;

}  // namespace platform
