// The command line of the headless host: port, run time, arena side and frame rate.
#pragma once

#include <cstdint>
#include <string>

struct ServerOptions {
    uint16_t port = 1234;
    double seconds = 0.0; // 0: until SIGINT or SIGTERM
    int32_t arenaSide = 0; // 0: the lobby's own default
    int fps = 60;

    // Reads the arguments after the program name; false with error set on anything unknown or out of range.
    bool parse(int argc, const char* const argv[], std::string& error);
};

constexpr const char* ServerUsage = "usage: arvex-server [--port P] [--seconds S] [--arena SIDE] [--fps F]";
