// The readers of kelvane.ini values: window placement and tree position,
// popup blocking, the favourite pages, the server address, the stored
// strategy and the chart choices. Every value a reader asks for is the next
// line of the input (the line "-" stands for a missing key), so each reader
// meets any text in any key.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "browser/favorite_pages.h"
#include "config/server_address.h"
#include "browser/window_state.h"
#include "chart/signal_chart_request.h"
#include "fuzz_support.h"
#include "strategy/strategy_store.h"
#include "support/fakes.h"

namespace {

// Answers every key with the next input line; writes are kept as they are.
class LineValueStore : public tavrix::SettingsStore {
public:
    explicit LineValueStore(std::string_view input) : input_(input) {}
    std::string get(const std::string& section, const std::string& key,
                    const std::string& defaultValue = {}) const override {
        if (auto it = written_.find({section, key}); it != written_.end()) return it->second;
        if (input_.empty()) return defaultValue;
        const std::string_view line = tavrix::fuzz::takeLine(input_);
        return line == "-" ? defaultValue : std::string(line);
    }
    void set(const std::string& section, const std::string& key, const std::string& value) override {
        written_[{section, key}] = value;
    }
    void remove(const std::string& section, const std::string& key) override { written_.erase({section, key}); }

private:
    mutable std::string_view input_;
    std::map<std::pair<std::string, std::string>, std::string> written_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    LineValueStore store(fuzz::asText(data, size));
    (void)readWindowPlacement(store);
    (void)collapseTreeAtStart(readWatchPos(store), 1024, 768);
    (void)readPopupBlocking(store);
    (void)readFavoritePages(store, kDefaultServer);
    (void)serverBaseAddress(store);

    Strategy strategy;
    loadStrategy(store, strategy);
    for (int k = 0; k < 8; ++k) {
        (void)slotCode(strategy.indicatorSlots[static_cast<std::size_t>(k)]);
        (void)slotSourceText(strategy, k);
    }
    test::ScriptedDialogs dialogs;
    (void)validate(strategy, dialogs);
    (void)firstEvaluatedBar(strategy);
    saveStrategy(store, strategy);

    RemoteConfig config;
    config.SRV = "1";
    config.SRC = "1";
    config.SH3 = "http://srv/q?s=(symbol)";
    const ChartChoices choices = storedChartChoices(store, config);
    (void)chartRequest("MSFT", choices);
    (void)loadDisplayChoices(store);
    return 0;
}
