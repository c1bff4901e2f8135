// The link program's queue of frames in flight: decides each frame's loss, delay and reordering, and gives
// the frames back when they are due. No sockets, no clock: the caller passes the time, so tests can drive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/LinkImpairment.h"

namespace testing_support {

class FrameSchedule {
public:
    // A frame as large as an Ethernet frame can be on a TAP device of MTU 1500, with room to spare.
    static constexpr size_t FrameBytes = 2048;

    struct Frame {
        uint64_t dueUs;
        uint64_t sequence; // order of arrival, which breaks ties between frames due at once
        int port;          // the port it came in on
        uint32_t length;
        uint8_t* bytes;
    };

    struct Counts {
        uint64_t offered = 0;
        uint64_t lost = 0;       // dropped by the loss draw
        uint64_t overflowed = 0; // dropped because the queue was full, or longer than FrameBytes
        uint64_t reordered = 0;  // sent at once, without the delay
        uint64_t released = 0;
    };

    // Room for capacity frames, allocated here once; the same seed gives the same fates to the same frames.
    FrameSchedule(const LinkImpairment& impairment, size_t capacity, uint64_t seed);

    // Takes a frame that arrived at nowUs on port: false when it is lost or has no room, else it is held until due.
    bool offer(uint64_t nowUs, int port, const uint8_t* bytes, size_t length);
    // The time the earliest held frame is due; false when none is held.
    bool nextDue(uint64_t& dueUs) const;
    // The earliest frame due at or before nowUs (by due time, then arrival), removed from the queue; null when
    // none is due. The frame stays valid until the next offer or release.
    const Frame* release(uint64_t nowUs);

    size_t held() const { return heapSize_; }
    const Counts& counts() const { return counts_; }

private:
    double draw(); // uniform in [0, 1)
    bool earlier(uint32_t a, uint32_t b) const;
    void siftUp(size_t at);
    void siftDown(size_t at);

    LinkImpairment impairment_;
    uint64_t state_;
    uint64_t sequence_ = 0;
    std::vector<uint8_t> storage_;  // capacity frames of FrameBytes each
    std::vector<Frame> frames_;     // one record per storage slot
    std::vector<uint32_t> free_;    // slots not in use, a stack
    std::vector<uint32_t> heap_;    // slots in use, a binary heap by due time then sequence
    size_t heapSize_ = 0;
    uint32_t lastReleased_;         // back on the free stack at the next call, so its bytes outlive release()
    bool haveLastReleased_ = false;
    Counts counts_;
};

} // namespace testing_support
