#include "platform/qt/qt_settings_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavrix {
namespace {

TEST(QtSettingsStore, StoresTextBySectionAndKeyInTheKelvaneIniFile) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr) << "tests run with their own XDG_CONFIG_HOME";
    std::string ini = std::string(config) + "/kelvane/kelvane.ini";
    std::filesystem::remove(ini);
    {
        QtSettingsStore store;
        EXPECT_EQ(store.get("2.5", "popup", "1"), "1");  // missing key reads as the default
        store.set("2.5", "popup", "0");
        store.set("2.5", "Height", "9000");
        store.set("Signal", "IND0", "  Exponential Moving Average (EMA)");
        store.set("Favorite", "Home", "http://127.0.0.1:8642/");
        store.sync();
    }
    QtSettingsStore again;
    EXPECT_EQ(again.get("2.5", "popup", "1"), "0");
    EXPECT_EQ(again.get("Signal", "IND0", ""), "  Exponential Moving Average (EMA)");
    EXPECT_EQ(again.get("Favorite", "Home", ""), "http://127.0.0.1:8642/");
    again.remove("2.5", "popup");
    EXPECT_EQ(again.get("2.5", "popup", "1"), "1");
    again.sync();
    std::ifstream in(ini);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Signal]"), std::string::npos);
    EXPECT_NE(text.str().find("[2.5]"), std::string::npos);
}

}  // namespace
}  // namespace tavrix
