// The command line of arvex-bot: where to connect, how many bots, for how long, how often they chat.
#pragma once

#include <cstdint>
#include <string>

struct BotOptions {
    static constexpr uint16_t DefaultPort = 1234; // the lobby's default port
    static constexpr uint32_t MaxCount = 32;

    std::string host;       // a host name or dotted address
    uint16_t port = DefaultPort;
    uint32_t count = 0;     // 1 to MaxCount
    double seconds = -1.0;  // negative: until SIGINT or SIGTERM
    double chatEvery = 2.0; // seconds between one bot's chat lines; 0: no chat
    double fps = 60.0;      // frames per second of every bot, 1 to 1000
};

// "arvex-bot --connect HOST[:PORT] --count N [--seconds S] [--chat-every S] [--fps F]". False with a reason in
// error for anything else: a missing or repeated option, a bad number, a count outside 1 to 32.
bool parseBotOptions(int argc, const char* const* argv, BotOptions& options, std::string& error);

extern const char* const BotUsage;
