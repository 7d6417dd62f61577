/*
 * Checks, saves and reports the user's choice of data source for the local data service. Each
 * choice is trimmed by tidied first, so the comparison with the saved choice, the checks and the
 * save all see the same text. DataSetup keeps the last saved choice. apply checks a changed
 * choice, saves it, then has restartText ask the injected restart function to restart a loopback
 * server. The outcome and any missing-key warning are joined into one message, whose icon is
 * Information only when the service now runs with the new choice.
 */
#include "browser/data_setup.h"

#include <filesystem>

#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

constexpr const char* kDataTitle = "Setup - Data";

// The choice with the blanks a user typed around its texts left out.
DataSourceChoice tidied(DataSourceChoice choice) {
    choice.urlTemplate = text::trim(choice.urlTemplate);
    choice.folder = text::trim(choice.folder);
    // The key also loses tabs and line ends, so a key pasted with a trailing newline compares and
    // saves without it.
    choice.key = text::trim(choice.key, " \t\r\n");
    return choice;
}

}  // namespace

const std::array<DataSourceText, 6>& dataSourceTexts() {
    static const std::array<DataSourceText, 6> texts = {{
        {DataSourceKind::Sample, "Sample prices (generated, not market data)", ""},
        {DataSourceKind::Stooq, "Stooq", "Needs a free API key (since 2026)."},
        {DataSourceKind::AlphaVantage, "Alpha Vantage",
         "A free key gives the last 100 days and a few requests a day; a paid key the whole history."},
        {DataSourceKind::Tiingo, "Tiingo", "Needs a free API key; prices adjusted for splits and dividends."},
        {DataSourceKind::Custom, "Custom address",
         "An address with {symbol}; {from}, {to} and {key} where the source takes them."},
        {DataSourceKind::Folder, "My own price files",
         "A folder of SYMBOL.csv files: Date, Open, High, Low, Close, Volume."},
    }};
    return texts;
}

const DataSourceText& dataSourceText(DataSourceKind kind) {
    for (const auto& row : dataSourceTexts())
        if (row.kind == kind) return row;
    // A kind missing from the table falls back to the first row, the Sample text, so callers
    // always get a caption.
    return dataSourceTexts().front();
}

bool isLoopbackServer(const std::string& base) {
    const std::string address = text::lower(text::trim(base));
    const std::size_t scheme = address.find("://");
    if (scheme == std::string::npos) return false;
    const std::string protocol = address.substr(0, scheme);
    if (protocol != "http" && protocol != "https") return false;
    std::string host = address.substr(scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    // An IPv6 loopback host must be exactly "[::1]" or have a port after it. "[::1]:8080" has size
    // 10 and ':' at index 5, so it is true. Handling it here keeps the port split below from
    // cutting the address at its inner colons.
    if (host.rfind("[::1]", 0) == 0) return host.size() == 5 || host[5] == ':';
    host = host.substr(0, host.find(':'));
    return host == "localhost" || text::startsWith(host, "127.");
}

std::string dataSourceProblem(const DataSourceChoice& given) {
    const DataSourceChoice choice = tidied(given);
    if (choice.kind == DataSourceKind::Custom &&
        ((!text::startsWith(choice.urlTemplate, "http://") && !text::startsWith(choice.urlTemplate, "https://")) ||
         choice.urlTemplate.find("{symbol}") == std::string::npos))
        return "The custom address must start with http:// or https:// and hold {symbol} where the symbol goes.";
    std::error_code ec;
    if (choice.kind == DataSourceKind::Folder &&
        (choice.folder.empty() || !std::filesystem::is_directory(choice.folder, ec)))
        return "Choose a folder that exists for your own price files.";
    return {};
}

DataSetup::DataSetup(SettingsStore& settings, Dialogs& dialogs, std::string folder, std::string serverBase,
                     RestartService restart)
    : settings_(settings),
      dialogs_(dialogs),
      folder_(std::move(folder)),
      serverBase_(std::move(serverBase)),
      restart_(std::move(restart)),
      saved_(loadDataSource(settings_, folder_)) {}

std::string DataSetup::keyFile() const { return dataKeyPath(folder_); }

bool DataSetup::apply(const DataSourceChoice& given) {
    const DataSourceChoice choice = tidied(given);
    // The comparison uses the trimmed choice. A change of blanks only is therefore not saved, and
    // an unchanged choice closes the dialog with no message.
    if (choice == saved_) return true;
    if (const std::string problem = dataSourceProblem(choice); !problem.empty()) {
        dialogs_.message(problem, MessageIcon::Warning, kDataTitle);
        return false;
    }
    if (const std::string failed = saveDataSource(settings_, folder_, choice); !failed.empty()) {
        dialogs_.message("The data source could not be saved. " + failed, MessageIcon::Error, kDataTitle);
        return false;
    }
    // saved_ is updated only after a successful save, so a failed save keeps the old choice and
    // the next apply tries again.
    saved_ = choice;
    bool restarted = false;
    std::string said = restartText(dataSourceText(choice.kind).caption, restarted);
    // A custom address needs a key only when its template holds {key}; every other kind asks
    // takesKey.
    const bool needsKey = choice.kind == DataSourceKind::Custom ? choice.urlTemplate.find("{key}") != std::string::npos
                                                                : takesKey(choice.kind);
    if (needsKey && choice.key.empty()) {
        said += std::string(" ") + dataSourceText(choice.kind).caption +
                " needs an API key: without one the data service gives no prices for it.";
        // Without a key the service gives no prices, so the message becomes a warning even after a
        // restart from Setup.
        restarted = false;
    }
    dialogs_.message(said, restarted ? MessageIcon::Information : MessageIcon::Warning, kDataTitle);
    return true;
}

// The message about the restart of the service, after the choice was saved.
std::string DataSetup::restartText(const std::string& source, bool& restarted) {
    const std::string saved = "The data source (" + source + ") is saved";
    // Only a loopback http(s) server with a restart function is asked. A remote server, or no
    // function, leaves restarted false.
    if (!isLoopbackServer(serverBase_) || !restart_)
        return saved + ". The data service at " + serverBase_ +
               " is not on this computer, so it was not restarted; the local data service takes the new source "
               "when it starts.";
    const ServiceRestart done = restart_(serverBase_);
    switch (done.outcome) {
        case ServiceRestart::Outcome::Restarted:
            // Only a service that takes its source from Setup counts as using the new choice. One
            // started with its own command-line source keeps the Warning icon.
            restarted = done.fromSetup;
            if (done.fromSetup) return "The local data service restarted with the new data source.";
            return saved +
                   ". The local data service restarted, but it takes its data source from its own command "
                   "line (--upstream or --data), so it goes on without the new one.";
        case ServiceRestart::Outcome::Refused:
            // Status 409 with detail "busy" reads "(409: busy)"; with no detail it reads just
            // "(409)".
            return saved + ", but the local data service at " + serverBase_ + " did not restart (" +
                   std::to_string(done.status) + (done.detail.empty() ? "" : ": " + done.detail) +
                   "). Restart it to use the new source.";
        case ServiceRestart::Outcome::NotBack:
            return saved + ". The local data service at " + serverBase_ +
                   " was restarting but did not answer again in time; its log says why.";
        case ServiceRestart::Outcome::NoAnswer:
            break;
    }
    // This is reached by NoAnswer, whose detail holds the network error, and by any outcome value
    // outside the listed ones.
    return saved + ", but the local data service at " + serverBase_ + " did not answer (" + done.detail +
           "). It takes the new source when it starts.";
}

}  // namespace tavrix
