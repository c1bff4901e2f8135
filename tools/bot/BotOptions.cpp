// The command line of arvex-bot: where to connect, how many bots, for how long, how often they chat.
#include "tools/bot/BotOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Printed by the caller when parsing fails.
const char* const BotUsage = "usage: arvex-bot --connect HOST[:PORT] --count N [--seconds S] [--chat-every S] [--fps F]";

namespace {

bool parseUnsigned(const char* text, unsigned long maximum, unsigned long& value)
{
    // Requiring a leading digit rejects the spaces and signs strtoul would accept; "-1" would
    // otherwise wrap to a huge value.
    if (!text || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    // errno catches overflow; end must reach the terminator, so "12x" fails.
    if (errno != 0 || *end != '\0' || parsed > maximum) return false;
    value = parsed;
    return true;
}

// A finite number of seconds, zero or more.
bool parseSeconds(const char* text, double& value)
{
    // Without this, an empty string would parse as 0, because end would already point at the
    // terminator.
    if (!text || *text == '\0') return false;
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    // Rejects "inf", "nan" and negative values.
    if (*end != '\0' || !std::isfinite(parsed) || parsed < 0.0) return false;
    value = parsed;
    return true;
}

bool parseAddress(const char* text, BotOptions& options)
{
    // Splits at the last colon. With no colon the port keeps its default. "host:" fails because
    // the port text is empty.
    const char* colon = std::strrchr(text, ':');
    if (!colon) {
        options.host = text;
        return !options.host.empty();
    }
    unsigned long port = 0;
    if (!parseUnsigned(colon + 1, 65535, port) || port == 0) return false;
    options.host.assign(text, static_cast<size_t>(colon - text));
    options.port = static_cast<uint16_t>(port);
    return !options.host.empty();
}

} // namespace

// Reads flag-value pairs into a copy, so options changes only on success.
bool parseBotOptions(int argc, const char* const* argv, BotOptions& options, std::string& error)
{
    BotOptions parsed;
    bool seen[5] = {false, false, false, false, false};
    const char* const names[5] = {"--connect", "--count", "--seconds", "--chat-every", "--fps"};
    // Steps by two, since every option takes exactly one value.
    for (int i = 1; i < argc; i += 2) {
        int which = -1;
        for (int n = 0; n < 5; ++n) {
            if (std::strcmp(argv[i], names[n]) == 0) which = n;
        }
        if (which < 0) {
            error = std::string("unknown option ") + argv[i];
            return false;
        }
        if (seen[which]) {
            error = std::string(names[which]) + " given twice";
            return false;
        }
        seen[which] = true;
        if (i + 1 >= argc) {
            error = std::string(names[which]) + " needs a value";
            return false;
        }
        const char* value = argv[i + 1];
        bool ok = false;
        switch (which) {
        case 0: ok = parseAddress(value, parsed); break;
        case 1: {
            unsigned long count = 0;
            ok = parseUnsigned(value, BotOptions::MaxCount, count) && count >= 1;
            parsed.count = static_cast<uint32_t>(count);
            break;
        }
        // The run length must be above zero. --chat-every may be 0, which BotMachine treats as no
        // chat.
        case 2: ok = parseSeconds(value, parsed.seconds) && parsed.seconds > 0.0; break;
        case 3: ok = parseSeconds(value, parsed.chatEvery); break;
        case 4: {
            unsigned long fps = 0;
            // Frames per second from 1 to 1000.
            ok = parseUnsigned(value, 1000, fps) && fps >= 1;
            parsed.fps = static_cast<double>(fps);
            break;
        }
        }
        if (!ok) {
            error = std::string("bad value for ") + names[which] + ": " + value;
            return false;
        }
    }
    // Checked after the loop, so the options may come in any order.
    if (!seen[0] || !seen[1]) {
        error = "--connect and --count are required";
        return false;
    }
    options = parsed;
    return true;
}
