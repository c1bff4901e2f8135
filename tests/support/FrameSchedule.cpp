// The link program's queue of frames in flight: decides each frame's loss, delay and reordering, and gives
// the frames back when they are due.
#include "tests/support/FrameSchedule.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace testing_support {

FrameSchedule::FrameSchedule(const LinkImpairment& impairment, size_t capacity, uint64_t seed)
    : impairment_(impairment), state_(seed), storage_(capacity * FrameBytes), frames_(capacity), heap_(capacity),
      lastReleased_(0)
{
    free_.reserve(capacity);
    // Counting down leaves slot 0 on top of the free stack, so slots are used from 0 upward.
    for (size_t i = capacity; i-- > 0;) {
        frames_[i].bytes = storage_.data() + i * FrameBytes;
        free_.push_back(static_cast<uint32_t>(i));
    }
}

// splitmix64: small, fast, and every seed (0 included) gives a good sequence.
double FrameSchedule::draw()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits are divided by 2^53, which gives a double in [0, 1) in which every value is
    // exactly representable.
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

bool FrameSchedule::offer(uint64_t nowUs, int port, const uint8_t* bytes, size_t length)
{
    ++counts_.offered;
    // The slot handed out by the last release is recycled only now, which keeps its bytes valid
    // until this call.
    if (haveLastReleased_) {
        free_.push_back(lastReleased_);
        haveLastReleased_ = false;
    }
    // Every frame takes the same three draws, so a frame's fate depends only on the seed and its place in line.
    const bool lost = draw() * 100.0 < impairment_.lossPercent;
    // Because draw() is below 1, a percentage of 0 never triggers and 100 always does.
    const bool reordered = draw() * 100.0 < impairment_.reorderPercent;
    const double jitter = (draw() * 2.0 - 1.0) * impairment_.jitterMs;
    if (lost) {
        ++counts_.lost;
        return false;
    }
    // This check comes after the loss test, so a frame that is drawn lost counts as lost even when
    // the queue is full.
    if (free_.empty() || length > FrameBytes) {
        ++counts_.overflowed;
        return false;
    }
    // A reordered frame gets no delay and overtakes frames already waiting; fmax clamps a negative
    // sum, so a delay of 10 ms with jitter of -15 ms gives 0.
    const double delayMs = reordered ? 0.0 : std::fmax(0.0, impairment_.delayMs + jitter);
    if (reordered) ++counts_.reordered;

    const uint32_t slot = free_.back();
    free_.pop_back();
    Frame& frame = frames_[slot];
    // A delay of 12.3456 ms is rounded to 12346 microseconds.
    frame.dueUs = nowUs + static_cast<uint64_t>(std::llround(delayMs * 1000.0));
    frame.sequence = sequence_++;
    frame.port = port;
    frame.length = static_cast<uint32_t>(length);
    std::memcpy(frame.bytes, bytes, length);
    heap_[heapSize_] = slot;
    siftUp(heapSize_++);
    return true;
}

bool FrameSchedule::nextDue(uint64_t& dueUs) const
{
    if (heapSize_ == 0) return false;
    dueUs = frames_[heap_[0]].dueUs;
    return true;
}

const FrameSchedule::Frame* FrameSchedule::release(uint64_t nowUs)
{
    if (heapSize_ == 0 || frames_[heap_[0]].dueUs > nowUs) return nullptr;
    // Only one released frame is kept alive at a time; the one before it goes back to the free
    // stack.
    if (haveLastReleased_) free_.push_back(lastReleased_);
    lastReleased_ = heap_[0];
    haveLastReleased_ = true;
    // The last leaf replaces the root and sinks back into place.
    heap_[0] = heap_[--heapSize_];
    if (heapSize_ > 0) siftDown(0);
    ++counts_.released;
    return &frames_[lastReleased_];
}

bool FrameSchedule::earlier(uint32_t a, uint32_t b) const
{
    const Frame& x = frames_[a];
    const Frame& y = frames_[b];
    // Equal due times are ordered by sequence, so frames due at once leave in the order they
    // arrived.
    return x.dueUs != y.dueUs ? x.dueUs < y.dueUs : x.sequence < y.sequence;
}

void FrameSchedule::siftUp(size_t at)
{
    while (at > 0) {
        const size_t parent = (at - 1) / 2;
        if (!earlier(heap_[at], heap_[parent])) return;
        std::swap(heap_[at], heap_[parent]);
        at = parent;
    }
}

void FrameSchedule::siftDown(size_t at)
{
    for (;;) {
        const size_t left = 2 * at + 1;
        if (left >= heapSize_) return;
        size_t first = left;
        // The earlier of the two children is chosen, so the heap property holds after the swap.
        if (left + 1 < heapSize_ && earlier(heap_[left + 1], heap_[left])) first = left + 1;
        if (!earlier(heap_[first], heap_[at])) return;
        std::swap(heap_[at], heap_[first]);
        at = first;
    }
}

} // namespace testing_support
