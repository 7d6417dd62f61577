#include "dataserver/user_data_source.h"

#include <filesystem>

#include "dataserver/upstream_source.h"
#include "platform/text_util.h"

namespace tavrix::dataserver {

namespace {

constexpr const char* kWhere = " (Setup \xE2\x80\xBA Data)";

// Leaves the source out; its answers give the reason in a header, which takes ASCII only.
void leaveOut(DataServerOptions& options, const std::string& why, UserDataSource& out) {
    out.log.push_back(why);
    options.upstream.unusable = text::replaceAll(why, "\xE2\x80\xBA", ">");
    options.upstream.source.clear();
}

// The --upstream text of a choice: its preset or its address; "" for the others.
std::string upstreamOf(const DataSourceChoice& choice) {
    if (choice.kind == DataSourceKind::Custom) return choice.urlTemplate;
    return dataSourceRow(choice.kind).preset;
}

bool sameSource(const std::string& given, const std::string& chosen) {
    return !chosen.empty() && text::lower(text::trim(given)) == text::lower(text::trim(chosen));
}

// Gives the upstream its key: the environment's, else the key file's. Without
// either the source is left out and its answers say why.
void settleKey(DataServerOptions& options, const std::string& fileKey, const EnvironmentLookup& environment,
               bool fromSetup, UserDataSource& out) {
    std::string error;
    const auto source = upstreamSource(options.upstream.source, error);
    if (!source) {
        // A wrong --upstream is the command line's error and is refused there.
        if (!fromSetup) return;
        leaveOut(options, "the custom address cannot be used: " + error + kWhere, out);
        return;
    }
    if (!source->needsKey()) return;
    const char* variable = environment(source->keyVariable.c_str());
    if (variable && *variable) return;
    if (!fileKey.empty()) {
        options.upstream.apiKey = fileKey;
        return;
    }
    leaveOut(options,
             source->name == "custom" ? std::string("the custom address needs an API key") + kWhere
                                      : "the " + source->name + " preset needs an API key" + kWhere,
             out);
}

}  // namespace

UserDataSource applyUserDataSource(const DataSourceChoice& choice, DataServerOptions& options,
                                   const EnvironmentLookup& environment) {
    UserDataSource out;
    const std::string chosen = upstreamOf(choice);
    if (!options.upstream.source.empty() || !options.dataDir.empty()) {
        out.log.push_back(std::string("data source: the command line's, not the one of Setup") + kWhere);
        if (!options.upstream.source.empty())
            settleKey(options, sameSource(options.upstream.source, chosen) ? choice.key : "", environment, false, out);
        return out;
    }
    out.fromSetup = true;
    switch (choice.kind) {
        case DataSourceKind::Sample:
            out.log.push_back(std::string("data source: sample prices, generated") + kWhere);
            break;
        case DataSourceKind::Folder: {
            std::error_code ec;
            if (std::filesystem::is_directory(choice.folder, ec)) {
                options.dataDir = choice.folder;
                out.log.push_back("data source: the price files of " + choice.folder + kWhere);
            } else {
                leaveOut(options, "the folder of price files " + choice.folder + " is not there" + kWhere, out);
            }
            break;
        }
        default:
            options.upstream.source = chosen;
            options.upstream.premium = options.upstream.premium || choice.premium;
            settleKey(options, choice.key, environment, true, out);
            if (!options.upstream.source.empty())
                out.log.push_back(std::string("data source: ") + dataSourceRow(choice.kind).setting + kWhere);
            break;
    }
    return out;
}

}  // namespace tavrix::dataserver
