#pragma once
// Setup › Data: where the local data service takes its daily prices. Closing
// Setup applies a changed choice: the choice is saved (settings and key file),
// a data service on this machine is asked to restart with it, and the user is
// told in one message how that went.
#include <array>
#include <functional>
#include <string>

#include "config/data_source_settings.h"

namespace tavrix {

class Dialogs;
class SettingsStore;

// What the page shows of each kind: its button's caption and the line under it.
struct DataSourceText {
    DataSourceKind kind;
    const char* caption;
    const char* note;  // "" for none
};
const std::array<DataSourceText, 6>& dataSourceTexts();
const DataSourceText& dataSourceText(DataSourceKind kind);

// How asking the local data service to restart went.
struct ServiceRestart {
    enum class Outcome {
        Restarted,  // it restarted and answers again
        Refused,    // it answered, but not with a restart
        NoAnswer,   // nothing answered the request
        NotBack,    // it was to restart but did not answer again in time
    };
    Outcome outcome = Outcome::NoAnswer;
    int status = 0;         // the answer's HTTP status
    std::string detail;     // the network error or the refusal's text
    bool fromSetup = true;  // the restarted service takes its source from Setup › Data
};
// Asks the service at a base address to restart and waits for it.
using RestartService = std::function<ServiceRestart(const std::string& serverBase)>;

// True for an http(s) address of this machine: 127.x.x.x, localhost, [::1].
bool isLoopbackServer(const std::string& base);

// Why a choice cannot be saved as it is; empty when it can.
std::string dataSourceProblem(const DataSourceChoice& choice);

class DataSetup {
public:
    DataSetup(SettingsStore& settings, Dialogs& dialogs, std::string folder, std::string serverBase,
              RestartService restart);

    const DataSourceChoice& saved() const { return saved_; }
    std::string keyFile() const;

    // Applies a choice that differs from the saved one: saves it, restarts a
    // local service and says how that went. False, after saying why, when the
    // choice cannot be saved (the dialog then stays open).
    bool apply(const DataSourceChoice& choice);

private:
    // The message about restarting the service; `restarted` when it now uses the choice.
    std::string restartText(const std::string& source, bool& restarted);

    SettingsStore& settings_;
    Dialogs& dialogs_;
    std::string folder_;
    std::string serverBase_;
    RestartService restart_;
    DataSourceChoice saved_;
};

}  // namespace tavrix
