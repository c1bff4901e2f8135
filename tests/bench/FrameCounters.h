// Counters of the drawing benchmarks: frames per second, and the pages faulted in per frame.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// Page faults are counted because a frame that maps its driver buffers afresh pays for every page, and
// the count does not depend on how loaded the machine is, unlike the time.
class FrameCounters {
public:
    FrameCounters() : faultsAtStart_(minorFaults()) {}

    void report(benchmark::State& state) const
    {
        const double frames = static_cast<double>(state.iterations());
        state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
        state.counters["faults"] = static_cast<double>(minorFaults() - faultsAtStart_) / frames;
    }

private:
    static long minorFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }

    long faultsAtStart_;
};
