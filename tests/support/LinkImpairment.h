// How the test LAN's link program impairs frames, read from netem's own option words.
#pragma once

#include <string>

namespace testing_support {

// netem's meanings: loss drops that share of frames; delay holds each frame for delayMs, plus or minus a uniform
// jitterMs; reorder sends that share of frames at once, without the delay, so that they overtake the others.
struct LinkImpairment {
    double lossPercent = 0.0;
    double delayMs = 0.0;
    double jitterMs = 0.0;
    double reorderPercent = 0.0;
};

// Parses the subset of netem's words the link program makes: "loss P%", "delay D [J]" (times with a unit of s, ms
// or us) and "reorder R%", each at most once, in any order. False, with the reason in error, for anything else.
bool parseNetemWords(const std::string& words, LinkImpairment& impairment, std::string& error);

} // namespace testing_support
