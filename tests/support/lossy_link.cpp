// The test LAN's lossy link: a hub joining one TAP device per machine, which loses, delays and reorders the
// frames it forwards as netem would (used by tests/support/machines.sh --netem on kernels without netem).
//
// Usage: lossy_link [--seed N] --netem "WORDS" NETNS...   (or --check --netem "WORDS": only parse the words)
// For each NETNS it enters /run/netns/NETNS, makes the TAP device eth0 there and keeps its descriptor; the devices
// vanish when the program ends. Once every device exists it prints "lossy_link: ready" and forwards each frame
// from one port to all the others (so broadcasts and ARP work) with one fate per frame, as netem on the sending
// machine's interface would give it. SIGTERM or SIGINT (or its parent's end) ends it with a line of counts on
// standard error.
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FrameSchedule.h"
#include "tests/support/LinkImpairment.h"

using testing_support::FrameSchedule;
using testing_support::LinkImpairment;

namespace {

constexpr size_t QueueFrames = 1024;
constexpr int FramesPerPortPerPass = 64; // so that one busy port cannot starve the others
constexpr size_t MaxPorts = 64;

volatile sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

uint64_t nowUs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

int usage()
{
    std::fprintf(stderr, "usage: lossy_link [--seed N] [--check] --netem \"WORDS\" NETNS...\n");
    return 2;
}

// Makes the TAP device eth0 inside the named network namespace; its descriptor, or -1 with the reason printed.
int openTapIn(const std::string& netns, int home)
{
    const std::string path = "/run/netns/" + netns;
    const int target = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (target < 0 || setns(target, CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "lossy_link: cannot enter %s: %s\n", path.c_str(), std::strerror(errno));
        if (target >= 0) close(target);
        return -1;
    }
    close(target);
    int fd = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ifreq request{};
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    std::strncpy(request.ifr_name, "eth0", IFNAMSIZ - 1);
    if (fd < 0 || ioctl(fd, TUNSETIFF, &request) != 0) {
        std::fprintf(stderr, "lossy_link: cannot make the TAP device eth0 in %s: %s\n", netns.c_str(),
                     std::strerror(errno));
        if (fd >= 0) close(fd);
        fd = -1;
    }
    if (setns(home, CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "lossy_link: cannot return to the first namespace: %s\n", std::strerror(errno));
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    bool checkOnly = false;
    bool haveWords = false;
    uint64_t seed = 1;
    LinkImpairment impairment;
    std::vector<std::string> machines;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            checkOnly = true;
        } else if (arg == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoull(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0') return usage();
        } else if (arg == "--netem" && i + 1 < argc) {
            std::string error;
            if (!parseNetemWords(argv[++i], impairment, error)) {
                std::fprintf(stderr, "lossy_link: %s\n", error.c_str());
                return 2;
            }
            haveWords = true;
        } else if (!arg.empty() && arg[0] != '-') {
            machines.push_back(arg);
        } else {
            return usage();
        }
    }
    if (!haveWords) return usage();
    if (checkOnly) return machines.empty() ? 0 : usage();
    if (machines.size() < 2 || machines.size() > MaxPorts) return usage();

    // Both stop signals are held back except while waiting, so none slips in between a check and the wait.
    sigset_t stopSignals, whileWaiting;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, &whileWaiting);
    sigdelset(&whileWaiting, SIGTERM);
    sigdelset(&whileWaiting, SIGINT);
    struct sigaction onStop{};
    onStop.sa_handler = requestStop;
    sigaction(SIGTERM, &onStop, nullptr);
    sigaction(SIGINT, &onStop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Should the script that started it be killed outright, the link still ends and lets the devices go.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 1;

    const int home = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (home < 0) {
        std::perror("lossy_link: /proc/self/ns/net");
        return 1;
    }
    std::vector<pollfd> ports;
    for (const std::string& machine : machines) {
        const int fd = openTapIn(machine, home);
        if (fd < 0) return 1;
        ports.push_back({fd, POLLIN, 0});
    }
    close(home);

    FrameSchedule schedule(impairment, QueueFrames, seed);
    std::vector<uint8_t> buffer(FrameSchedule::FrameBytes + 1); // one byte more shows a frame too long to keep
    uint64_t writeFailures = 0;
    std::printf("lossy_link: ready\n");
    std::fflush(stdout);

    while (!stopRequested) {
        uint64_t due = 0;
        timespec wait{};
        timespec* timeout = nullptr;
        if (schedule.nextDue(due)) {
            const uint64_t now = nowUs();
            const uint64_t left = due > now ? due - now : 0;
            wait.tv_sec = static_cast<time_t>(left / 1000000u);
            wait.tv_nsec = static_cast<long>(left % 1000000u) * 1000;
            timeout = &wait;
        }
        const int ready = ppoll(ports.data(), ports.size(), timeout, &whileWaiting);
        if (ready < 0 && errno != EINTR) {
            std::perror("lossy_link: ppoll");
            return 1;
        }
        for (size_t p = 0; ready > 0 && p < ports.size(); ++p) {
            if (ports[p].revents & (POLLERR | POLLNVAL)) {
                std::fprintf(stderr, "lossy_link: port %zu failed\n", p);
                return 1;
            }
            if (!(ports[p].revents & POLLIN)) continue;
            for (int n = 0; n < FramesPerPortPerPass; ++n) {
                const ssize_t length = read(ports[p].fd, buffer.data(), buffer.size());
                if (length <= 0) break;
                schedule.offer(nowUs(), static_cast<int>(p), buffer.data(), static_cast<size_t>(length));
            }
        }
        const uint64_t now = nowUs();
        while (const FrameSchedule::Frame* frame = schedule.release(now)) {
            for (size_t p = 0; p < ports.size(); ++p) {
                if (static_cast<int>(p) == frame->port) continue;
                if (write(ports[p].fd, frame->bytes, frame->length) != static_cast<ssize_t>(frame->length)) {
                    ++writeFailures;
                }
            }
        }
    }

    const FrameSchedule::Counts& counts = schedule.counts();
    std::fprintf(stderr,
                 "lossy_link: frames %llu lost %llu overflowed %llu reordered %llu forwarded %llu"
                 " write-failures %llu\n",
                 static_cast<unsigned long long>(counts.offered), static_cast<unsigned long long>(counts.lost),
                 static_cast<unsigned long long>(counts.overflowed), static_cast<unsigned long long>(counts.reordered),
                 static_cast<unsigned long long>(counts.released), static_cast<unsigned long long>(writeFailures));
    for (const pollfd& port : ports) close(port.fd);
    return 0;
}
