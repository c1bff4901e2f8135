// Running totals of an ENet host's traffic, read from its own counters without resetting them.
#pragma once

#include <cstdint>

#include <enet/enet.h>

class HostTraffic {
public:
    // Adds what the host counted since the last sample; its 32-bit counters may wrap in between.
    void sample(const ENetHost& host)
    {
        packetsIn_ += static_cast<uint32_t>(host.totalReceivedPackets - last_.packetsIn);
        packetsOut_ += static_cast<uint32_t>(host.totalSentPackets - last_.packetsOut);
        bytesIn_ += static_cast<uint32_t>(host.totalReceivedData - last_.bytesIn);
        bytesOut_ += static_cast<uint32_t>(host.totalSentData - last_.bytesOut);
        start(host);
    }
    // Starts counting from the host's present totals.
    void start(const ENetHost& host)
    {
        last_ = {host.totalReceivedPackets, host.totalSentPackets, host.totalReceivedData, host.totalSentData};
    }

    uint64_t packetsIn() const { return packetsIn_; }
    uint64_t packetsOut() const { return packetsOut_; }
    uint64_t bytesIn() const { return bytesIn_; }
    uint64_t bytesOut() const { return bytesOut_; }

private:
    struct Counters {
        uint32_t packetsIn = 0;
        uint32_t packetsOut = 0;
        uint32_t bytesIn = 0;
        uint32_t bytesOut = 0;
    };
    Counters last_;
    uint64_t packetsIn_ = 0;
    uint64_t packetsOut_ = 0;
    uint64_t bytesIn_ = 0;
    uint64_t bytesOut_ = 0;
};
