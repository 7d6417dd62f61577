#pragma once
// What the main window's gui tests share: the local data service, a program
// folder, fakes for the program's services, and the window's options over them.
#include <gtest/gtest.h>

#include <string>

#include "browser/ui/frm_main.h"
#include "dataserver/data_server.h"
#include "fakes.h"
#include "temp_folder.h"
#include "web_test_support.h"

namespace tavrix::test {

class MainWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWebApplication(); }

    // A test's own SetUp calls this first and stops on a fatal failure.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        base = server.baseUrl();
        settings.set("2.5", "WatchPos", "1");  // keep the tree shown on the small offscreen screen
    }

    // The window's options over the fakes; another settings store when given.
    MainWindowOptions windowOptions(SettingsStore* store = nullptr) {
        return MainWindowOptions{.dialogs = &dialogs,
                                 .shell = &shell,
                                 .settings = store ? store : &settings,
                                 .random = &random,
                                 .folder = folder.path(),
                                 .serverBase = base,
                                 .closeSplash = {}};
    }

    dataserver::DataServer server;
    std::string base;
    TempFolder folder;
    MemorySettingsStore settings;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    SequenceRandom random;
};

}  // namespace tavrix::test
