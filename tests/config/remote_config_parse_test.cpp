/*
 * Checks parseRemoteConfiguration on configuration replies made of KEY:value lines: each known key
 * sets its RemoteConfig field, a repeated key keeps its last value, TIP lines are collected up to
 * 200, and unknown keys are ignored. The reply counts as accepted only when one line equals the
 * acknowledgement exactly and no MSE line follows it; keys missing from the reply keep
 * RemoteConfig's defaults.
 */
#include "config/remote_config_parse.h"

#include <gtest/gtest.h>

#include "config/remote_config_protocol.h"

namespace tavrix {
namespace {

TEST(RemoteConfigParse, KeysTipsAndTheAcknowledgement) {
    // The reply holds a repeated SRC, two TIP lines, an unknown XYZ key and a MSG line after the
    // acknowledgement, so lines after the acknowledgement are still read.
    std::string reply =
        "URL:http://x/start\nSHI:http://x/daily?s=(symbol)&y=0\nTIP:$0$-Intro\nSRC:1\nSRC:2\n"
        "TIP:RSI-About RSI\nRT3:0\nK99:k\nPU7:p7\nXYZ:ignored\nTVRX0\nMSG:hello\n";
    auto parsed = parseRemoteConfiguration(reply);
    EXPECT_TRUE(parsed.accepted);
    EXPECT_EQ(parsed.values.URL, "http://x/start");
    EXPECT_EQ(parsed.values.SHI, "http://x/daily?s=(symbol)&y=0");
    EXPECT_EQ(parsed.values.SRC, "2");  // the last line wins
    EXPECT_EQ(parsed.values.RT3, "0");
    EXPECT_EQ(parsed.values.K99, "k");
    EXPECT_EQ(parsed.values.PU7, "p7");
    EXPECT_EQ(parsed.values.MSG, "hello");
    EXPECT_EQ(parsed.values.TIP, (std::vector<std::string>{"$0$-Intro", "RSI-About RSI"}));
    // No MSE line in the reply: the field keeps its default value.
    EXPECT_EQ(parsed.values.MSE, RemoteConfig{}.MSE);
}

// Acceptance is decided by whole lines: the last line needs no line end, but a CR left on a line,
// one character more, or an MSE line after the acknowledgement leaves the reply not accepted.
TEST(RemoteConfigParse, Cases) {
    struct Case {
        const char* what;
        std::string reply;
        bool accepted;
    };
    // clang-format off
    const Case cases[] = {
        {"empty", "", false},
        {"acknowledged", "TVRX0\n", true},
        {"no line end", "URL:u\nTVRX0", true},
        {"CR LF lines keep the CR: the acknowledgement is six characters", "URL:u\r\nTVRX0\r\n", false},
        {"MSE after the acknowledgement cancels it", "TVRX0\nMSE:go away\n", false},
        {"MSE before it does not", "MSE:go away\nTVRX0\n", true},
        {"a longer line is no acknowledgement", "TVRX00\n", false},
        {"binary", std::string("\0\xff\nTVR\n", 8), false},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(parseRemoteConfiguration(c.reply).accepted, c.accepted) << c.what;
    // Values keep the CR that CRLF line ends leave behind.
    EXPECT_EQ(parseRemoteConfiguration("URL:u\r\n").values.URL, "u\r");
    // An empty reply leaves RT3 at its default, "99".
    EXPECT_EQ(parseRemoteConfiguration("").values.RT3, "99");
    EXPECT_EQ(parseRemoteConfiguration("MSE:gone\n").values.MSE, "gone");
}

TEST(RemoteConfigParse, KeepsTheFirst200Tips) {
    std::string reply;
    for (int i = 0; i < 250; ++i) reply += "TIP:t" + std::to_string(i) + "\n";
    auto parsed = parseRemoteConfiguration(reply);
    ASSERT_EQ(parsed.values.TIP.size(), 200u);
    EXPECT_EQ(parsed.values.TIP.back(), "t199");
    // Also checks the exact query text the program sends for its configuration.
    EXPECT_EQ(protocol::configurationQuery(), "lc.cgi?a1=QX&a2=2.6&a8=2.6.4");
}

}  // namespace
}  // namespace tavrix
