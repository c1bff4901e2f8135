// The distribution of per-frame network service times, kept in whole microseconds in a table made once.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

class ServiceTimes {
public:
    // Times of this many microseconds or more share the last bin; the maximum stays exact.
    static constexpr uint32_t BinCount = 100000;

    ServiceTimes();

    void record(std::chrono::steady_clock::duration time);
    uint64_t count() const { return count_; }
    // The nearest-rank percentile (0 < fraction <= 1) in microseconds; 0 with nothing recorded.
    uint32_t percentile(double fraction) const;
    uint64_t maxMicroseconds() const { return max_; }

private:
    std::vector<uint32_t> bins_; // bins_[us]: how many frames took us microseconds (rounded down)
    uint64_t count_ = 0;
    uint64_t max_ = 0;
};
