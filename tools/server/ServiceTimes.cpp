// Counting service times into microsecond bins and reading percentiles back from them.
#include "tools/server/ServiceTimes.h"

#include <algorithm>
#include <cmath>

// All 100000 bins are allocated once here, so record never allocates.
ServiceTimes::ServiceTimes() : bins_(BinCount, 0) {}

void ServiceTimes::record(std::chrono::steady_clock::duration time)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(time).count();
    // A negative duration counts as 0 µs.
    const uint64_t micros = us > 0 ? static_cast<uint64_t>(us) : 0;
    // Times of BinCount µs or more land in the last bin, while max_ keeps the exact value.
    ++bins_[std::min<uint64_t>(micros, BinCount - 1)];
    ++count_;
    max_ = std::max(max_, micros);
}

uint32_t ServiceTimes::percentile(double fraction) const
{
    if (count_ == 0) return 0;
    // Nearest rank: rank = ceil(fraction × count), at least 1. Example: 200 frames at 0.99 give
    // rank 198, the first bin where the running total reaches 198.
    const double wanted = std::ceil(fraction * static_cast<double>(count_));
    const uint64_t rank = std::max<uint64_t>(1, static_cast<uint64_t>(wanted));
    uint64_t seen = 0;
    for (uint32_t us = 0; us < BinCount; ++us) {
        seen += bins_[us];
        if (seen >= rank) return us;
    }
    return BinCount - 1;
}
