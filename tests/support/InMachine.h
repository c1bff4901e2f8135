// Moves the calling thread into one machine of the tests/support/machines.sh LAN for a scope; sockets opened
// there stay on that machine after the thread leaves, so one test can drive several machines in turn.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace testing_support {

// The machines.sh variable of a machine, such as machineVariable("ARVEX_IP_", "beta"); empty when unset.
inline std::string machineVariable(const char* prefix, const std::string& machine)
{
    std::string name = prefix;
    for (char c : machine) name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

class InMachine {
public:
    explicit InMachine(const std::string& machine)
    {
        const std::string netns = machineVariable("ARVEX_NETNS_", machine);
        if (netns.empty()) return;
        home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int target = open(("/run/netns/" + netns).c_str(), O_RDONLY | O_CLOEXEC);
        entered_ = home_ >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
        if (target >= 0) close(target);
    }
    ~InMachine()
    {
        if (entered_) setns(home_, CLONE_NEWNET);
        if (home_ >= 0) close(home_);
    }
    InMachine(const InMachine&) = delete;
    InMachine& operator=(const InMachine&) = delete;

    // False outside machines.sh or when the namespace could not be entered.
    bool ok() const { return entered_; }

private:
    int home_ = -1;
    bool entered_ = false;
};

} // namespace testing_support
