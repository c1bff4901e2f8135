// Starts ENet with the program's log lines, and stops it only if it started.
#pragma once

namespace net {

class NetworkLibrary {
public:
    NetworkLibrary() = default;
    // Stops ENet if start succeeded. Owners print shutdownNotice and release their hosts before this runs.
    ~NetworkLibrary();
    NetworkLibrary(const NetworkLibrary&) = delete;
    NetworkLibrary& operator=(const NetworkLibrary&) = delete;

    // Writes "Initialising Network Interface" and starts ENet; "Initialisation Error" when that fails.
    bool start();
    bool started() const { return started_; }
    // Writes "Shutting Down Network Interface", the line that opens the winding down.
    static void shutdownNotice();

private:
    bool started_ = false;
};

} // namespace net
