// The lobby drawn in a real GL window: its frames, two discovered games in the list and the connection dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Font.h"
#include "game/lobby/Lobby.h"
#include "tests/support/EnetLoop.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ScriptedDatagramPort.h"

using net::ipv4;
using testing_support::GlWindow;
using testing_support::Pixel;

namespace {

::testing::Environment* const enet = ::testing::AddGlobalTestEnvironment(new testing_support::EnetEnvironment);

constexpr int Height = GlWindow::Height;

bool isFill(const Pixel& p)
{
    return std::abs(p.r - 16) <= 1 && p.g <= 1 && p.b <= 1;
}

// Text and borders in orange, or blended towards yellow: strong red, some green, no blue.
bool isOrangeInk(const Pixel& p)
{
    return p.r > 150 && p.g > 40 && p.b < 40;
}

// Orange pixels in the band of rows from top-down y0 to y1 and columns x0 to x1.
int inkInBand(const GlWindow& window, int x0, int x1, int top0, int top1)
{
    int count = 0;
    for (int top = top0; top < top1; ++top) {
        for (int x = x0; x < x1; ++x) count += isOrangeInk(window.pixel(x, Height - 1 - top)) ? 1 : 0;
    }
    return count;
}

std::vector<uint8_t> response(uint16_t port, const std::string& name)
{
    std::vector<uint8_t> bytes = {0xE2, 0xB2, 0xB3, 0xC7, 0xA9, 0x82, 0x6A, 0xF4,
                                  static_cast<uint8_t>(port & 255), static_cast<uint8_t>(port >> 8), 1, 32};
    for (char c : name) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

} // namespace

TEST(LobbyDrawing, ShowsTheFramesTwoDiscoveredGamesAndTheConnectionDialog)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    base::Font font(ARVEX_ASSETS_DIR "/freeserif16.png");
    ASSERT_NE(font.texture(), 0u);

    auto scripted = std::make_unique<testing_support::ScriptedDatagramPort>();
    auto* port = scripted.get();
    Lobby lobby(&font, std::make_unique<net::DiscoveryService>(
                           std::move(scripted), net::DiscoveryPort,
                           net::DiscoveryProtocol{net::LobbyDiscoveryId1, net::LobbyDiscoveryId2, GameInfo::FixedSize},
                           std::vector<net::LocalInterface>{}));
    port->arrive({ipv4(10, 0, 0, 2), 1235}, response(1234, "Arena of Bob"));
    port->arrive({ipv4(10, 0, 0, 3), 1235}, response(4000, "game"));
    lobby.update(0.04f);
    lobby.update(0.04f);
    ASSERT_EQ(lobby.gamesList().itemCount(), 2u);
    lobby.showConnectionMessage(Lobby::Connecting);

    window.clear();
    lobby.draw();
    EXPECT_TRUE(window.savePng("lobby_screen.png"));

    // Panel fill inside the options frame below its controls, and inside the dialog right of its text.
    EXPECT_TRUE(isFill(window.pixel(390, Height - 560)));
    EXPECT_TRUE(isFill(window.pixel(520, Height - 440)));
    EXPECT_TRUE(isFill(window.pixel(710, Height - 560))) << "the games frame";
    EXPECT_FALSE(isFill(window.pixel(100, 100))) << "nothing drawn outside the frames";
    // Orange borders: the games frame's right edge, the options frame's bottom edge.
    EXPECT_GT(inkInBand(window, 718, 722, 520, 560), 10);
    EXPECT_GT(inkInBand(window, 250, 350, 568, 572), 50);
    // The list shows a line per game from its top at y 330, the first just above the dialog; nothing below.
    const int rowHeight = font.textHeight("X");
    EXPECT_GT(inkInBand(window, 540, 700, 330, 330 + rowHeight), 40) << "the first game's line";
    EXPECT_GT(inkInBand(window, 540, 700, 330 + rowHeight, 330 + 2 * rowHeight), 40) << "the second game's line";
    EXPECT_EQ(inkInBand(window, 540, 700, 330 + 2 * rowHeight + 2, 420), 0) << "no third line";
    // The dialog's message, 40 pixels below its top, drawn over the frames behind it.
    EXPECT_GT(inkInBand(window, 264, 420, 466, 466 + rowHeight), 60);
}
