// Parsing of the headless host's options, each value checked whole and against its range.
#include "tools/server/ServerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/net/MessageCheck.h"

namespace {

bool wholeNumber(const char* text, long low, long high, long& value)
{
    // An empty text is rejected here, because strtol would read it as 0 with end at the
    // terminator.
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // errno catches overflow, and *end catches any trailing text. strtol skips leading whitespace,
    // so " 5" is accepted.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

bool positiveSeconds(const char* text, double& value)
{
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    // Rejects infinities, NaN, zero and negatives. A value such as 1e400 sets errno.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed) || parsed <= 0.0) return false;
    value = parsed;
    return true;
}

} // namespace

bool ServerOptions::parse(int argc, const char* const argv[], std::string& error)
{
    // Every option takes a value: names at even places, values after them.
    for (int i = 0; i < argc; i += 2) {
        const char* name = argv[i];
        // A name with nothing after it gets nullptr, which both helpers reject, giving "bad
        // value". A repeated option is accepted, and the last value wins.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long number = 0;
        bool ok = false;
        if (std::strcmp(name, "--port") == 0) {
            // Port 0 is excluded.
            ok = wholeNumber(value, 1, 65535, number);
            if (ok) port = static_cast<uint16_t>(number);
        } else if (std::strcmp(name, "--seconds") == 0) {
            // seconds is written only when the text parses.
            ok = positiveSeconds(value, seconds);
        } else if (std::strcmp(name, "--arena") == 0) {
            // The sides every machine accepts in an arena-size message.
            ok = wholeNumber(value, net::ArenaSideMin, net::ArenaSideMax, number);
            if (ok) arenaSide = static_cast<int32_t>(number);
        } else if (std::strcmp(name, "--fps") == 0) {
            ok = wholeNumber(value, 1, 1000, number);
            if (ok) fps = static_cast<int>(number);
        } else {
            error = std::string("unknown option ") + name;
            return false;
        }
        if (!ok) {
            error = std::string("bad value for ") + name;
            return false;
        }
    }
    // With no arguments, every field keeps its default.
    return true;
}
