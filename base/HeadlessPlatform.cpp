// The windowless platform: a steady clock and no devices, with no SDL or OpenGL call anywhere.
#include "base/HeadlessPlatform.h"

#include <chrono>

namespace base {

namespace {

// Every override succeeds or does nothing, so Game's constructor prints no errors and its frame
// loop runs without a display.
class HeadlessPlatform final : public Platform {
public:
    bool initVideo() override { return true; }
    bool openWindow(int, int, int, bool) override { return true; }
    const char* error() override { return ""; }
    void setCaption(const char*) override {}
    void setupScreenSpace(int, int) override {}
    void clearScreen() override {}
    void swapBuffers() override {}
    // No event ever comes, so readInput never records a key or a close. Only quit, or a hand-over
    // to no state, ends the loop.
    bool pollEvent(PlatformEvent&) override { return false; }

    uint32_t ticks() override
    {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        // The 32-bit millisecond count wraps after about 49.7 days. Game's unsigned dt subtraction
        // still gives correct steps across the wrap.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    bool keyHeld(int) override { return false; }
    uint8_t mouseState(int& x, int& y) override
    {
        x = 0;
        y = 0;
        return 0;
    }
    void warpMouse(uint16_t, uint16_t) override {}

private:
    // This is set when the function-local static is built on the first call to headlessPlatform,
    // so ticks count from that moment.
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace

Platform& headlessPlatform()
{
    static HeadlessPlatform platform;
    return platform;
}

} // namespace base
