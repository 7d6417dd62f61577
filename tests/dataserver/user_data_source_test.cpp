// A service started with --user-settings takes the source of Setup › Data
// where its command line gives none; a missing key leaves the source out with
// the reason, and the key never reaches the log.
#include "dataserver/user_data_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/text_util.h"
#include "temp_folder.h"

namespace tavrix::dataserver {
namespace {

using testing::ElementsAre;

// Key stored with the Setup choice in most rows; every log line of every case is searched for it
// afterwards, so it must not show up in any message.
constexpr const char* kSecret = "s3cret-KEY";

// One row of the table: the Setup choice, the environment and what the command line already set,
// followed by the options and result expected after applyUserDataSource.
struct Case {
    const char* what;
    DataSourceKind kind;
    std::string urlTemplate;
    bool premium;
    // Key copied into choice.key, as if read from the key file.
    std::string fileKey;
    // Variables the fake lookup answers; any name not in the map gives nullptr, as an unset
    // variable would.
    std::map<std::string, std::string> environment;
    std::string givenUpstream;  // --upstream on the command line
    bool givenData;             // --data on the command line
    // Expected:
    std::string source;
    // Expected options.upstream.apiKey; rows whose key comes from the environment expect it empty,
    // so an environment key is not copied into the options.
    std::string apiKey;
    // Whether options.dataDir should end up as the temporary folder's path.
    bool usesFolder;
    bool premiumOut;
    // Expected reason in Setup's wording; it is compared with the options after the escaped
    // separator is replaced, and it must appear in the log exactly once.
    std::string unusable;
    // Expected result.fromSetup; the rows where the command line already names a source or a
    // folder expect false.
    bool fromSetup;
};

TEST(UserDataSource, TheChoiceBecomesTheServicesOptions) {
    test::TempFolder prices;
    // Each reason names the source that lacks a key; the tiingo reason belongs to the row where
    // the command line names tiingo while Setup holds a Stooq key.
    const std::string stooqNeedsKey = "the stooq preset needs an API key (Setup \xE2\x80\xBA Data)";
    const std::string tiingoNeedsKey = "the tiingo preset needs an API key (Setup \xE2\x80\xBA Data)";
    const std::string withKey = "https://prices.example/{symbol}.csv?k={key}";
    const std::string noKey = "https://prices.example/{symbol}.csv";
    // clang-format off
    const Case cases[] = {
        {"sample prices", DataSourceKind::Sample, "", false, "", {}, "", false, "", "", false, false, "", true},
        {"a preset with the key file's key", DataSourceKind::Stooq, "", false, kSecret, {}, "", false,
         "stooq", kSecret, false, false, "", true},
        {"the environment's key wins over the key file's", DataSourceKind::Stooq, "", false, kSecret,
         {{"STOOQ_API_KEY", "from-env"}}, "", false, "stooq", "", false, false, "", true},
        {"a preset without a key is left out with the reason", DataSourceKind::Stooq, "", false, "", {}, "", false,
         "", "", false, false, stooqNeedsKey, true},
        {"an empty environment variable is no key", DataSourceKind::Stooq, "", false, "", {{"STOOQ_API_KEY", ""}}, "",
         false, "", "", false, false, stooqNeedsKey, true},
        {"a paid key", DataSourceKind::AlphaVantage, "", true, kSecret, {}, "", false, "alphavantage", kSecret, false,
         true, "", true},
        {"a key only in the environment", DataSourceKind::Tiingo, "", false, "", {{"TIINGO_API_KEY", "t"}}, "", false,
         "tiingo", "", false, false, "", true},
        {"a custom address with the key", DataSourceKind::Custom, withKey, false, kSecret, {}, "", false, withKey,
         kSecret, false, false, "", true},
        {"a custom address without {key} needs none", DataSourceKind::Custom, noKey, false, "", {}, "", false, noKey,
         "", false, false, "", true},
        {"a custom address without a key it names", DataSourceKind::Custom, withKey, false, "", {}, "", false, "", "",
         false, false, "the custom address needs an API key (Setup \xE2\x80\xBA Data)", true},
        {"a custom address that cannot be used", DataSourceKind::Custom, "https://prices.example/all.csv", false,
         kSecret, {}, "", false, "", "", false, false,
         "the custom address cannot be used: the upstream template names no {symbol} (Setup \xE2\x80\xBA Data)", true},
        {"the user's folder", DataSourceKind::Folder, "", false, "", {}, "", false, "", "", true, false, "", true},
        {"the command line's source wins; another source's key is not used", DataSourceKind::Stooq, "", false, kSecret,
         {}, "tiingo", false, "", "", false, false, tiingoNeedsKey, false},
        {"the command line's source takes the key file's key for the same source", DataSourceKind::Stooq, "", true,
         kSecret, {}, "Stooq", false, "Stooq", kSecret, false, false, "", false},
        {"the command line's folder wins", DataSourceKind::Stooq, "", false, kSecret, {}, "", true, "", "", true, false,
         "", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataSourceChoice choice;
        choice.kind = c.kind;
        choice.urlTemplate = c.urlTemplate;
        // The folder is set on every row, yet dataDir is expected only for Folder rows and for
        // rows where the command line gave --data.
        choice.folder = prices.path();
        choice.premium = c.premium;
        choice.key = c.fileKey;
        DataServerOptions options;
        options.upstream.source = c.givenUpstream;
        // givenData fills dataDir the way --data would before Setup is applied.
        if (c.givenData) options.dataDir = prices.path();
        // Fake environment lookup; the returned pointer stays valid because the row c outlives the
        // call.
        const auto environment = [&](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        const UserDataSource result = applyUserDataSource(choice, options, environment);
        EXPECT_EQ(options.upstream.source, c.source);
        EXPECT_EQ(options.upstream.apiKey, c.apiKey);
        // Every row without the folder expects dataDir to be empty.
        EXPECT_EQ(options.dataDir, c.usesFolder ? prices.path() : "");
        EXPECT_EQ(options.upstream.premium, c.premiumOut);
        // The reason in the answers' header is ASCII.
        EXPECT_EQ(options.upstream.unusable, text::replaceAll(c.unusable, "\xE2\x80\xBA", ">"));
        EXPECT_EQ(result.fromSetup, c.fromSetup);
        // Every case logs at least one line, even sample prices.
        ASSERT_FALSE(result.log.empty());
        if (!c.unusable.empty()) {
            // The log keeps the reason in Setup's wording, separator included, unlike the header
            // form.
            EXPECT_EQ(std::count(result.log.begin(), result.log.end(), c.unusable), 1);
        }
        // Whatever path a case took, no log line may contain the key.
        for (const auto& line : result.log) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
}

// A Folder choice whose path does not exist leaves dataDir empty and reports the reason, with the
// path, both in the options and as the only log line.
TEST(UserDataSource, AFolderThatIsNotThereGivesNoPricesAndSaysWhy) {
    DataSourceChoice choice;
    choice.kind = DataSourceKind::Folder;
    choice.folder = "/nonexistent/tavrix/prices";
    DataServerOptions options;
    // This environment lookup answers nullptr for every name.
    const UserDataSource result = applyUserDataSource(choice, options, [](const char*) { return nullptr; });
    const std::string why =
        "the folder of price files /nonexistent/tavrix/prices is not there (Setup \xE2\x80\xBA Data)";
    EXPECT_EQ(options.dataDir, "");
    EXPECT_EQ(options.upstream.unusable,
              "the folder of price files /nonexistent/tavrix/prices is not there (Setup > Data)");
    // ElementsAre requires the log to hold exactly this one line.
    EXPECT_THAT(result.log, ElementsAre(why));
}

}  // namespace
}  // namespace tavrix::dataserver
