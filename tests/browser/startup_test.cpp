// Program start: the executable-name rule, the version check, the verified
// upgrade, the program folder and the remote configuration request.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "config/remote_config_protocol.h"
#include "browser/remote_configuration.h"
#include "browser/startup.h"
#include "browser/update_keys.h"
#include "platform/ed25519.h"
#include "platform/fetch_ahead.h"
#include "platform/sha256.h"
#include "fakes.h"
#include "signing_keys.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace tavrix {
namespace {

constexpr const char* kBase = "http://srv";

// The acknowledgement as the server sends it: the protocol's acknowledgement text followed by 0.
// Replies below add a newline after it, and the StartRequests cases show that a carriage return or
// an extra character after it stops it from counting.
std::string ack() { return std::string(protocol::kAcknowledgement) + "0"; }

// Checks sha256Hex against fixed digests for an empty input and a three-byte input, so the result
// is 64 lowercase hex characters.
TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Case is ignored and a .exe suffix is allowed, but any other character before or after the name
// fails; folders in front of the name play no part.
TEST(ExecutableName, OnlyMarothRunsAsItIs) {
    for (const char* path : {"/opt/tavrix/maroth", "/x/MAROTH", "/x/Maroth.exe", "maroth.EXE"})
        EXPECT_TRUE(hasProgramName(path)) << path;
    for (const char* path : {"/x/maroth2", "/x/maroth.bak", "/x/tavrix", "/x/maroth-2.6.4", "/x/xmaroth"})
        EXPECT_FALSE(hasProgramName(path)) << path;
}

// A copy started as maroth2 writes its own bytes over home's maroth, makes it owner-executable and
// starts it once through the shell with no arguments, returning true after handing over.
TEST(ExecutableName, ACopyUnderAnotherNamePutsItselfInPlaceAndHandsOver) {
    test::TempFolder home, elsewhere;
    elsewhere.write("maroth2", "#!/bin/sh\necho new\n");
    home.write("maroth", "old program");
    test::RecordingShell shell;
    EXPECT_TRUE(executableNameRule(elsewhere.file("maroth2"), home.path(), shell));
    EXPECT_EQ(home.read("maroth"), "#!/bin/sh\necho new\n");
    EXPECT_NE(fs::status(home.file("maroth")).permissions() & fs::perms::owner_exec, fs::perms::none);
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].first, home.file("maroth"));
    EXPECT_TRUE(shell.started[0].second.empty());

    // Already "maroth": nothing happens.
    test::RecordingShell idle;
    // With the program already named maroth, the rule returns false, starts nothing and does not
    // copy itself into the other folder.
    EXPECT_FALSE(executableNameRule(home.file("maroth"), elsewhere.path(), idle));
    EXPECT_TRUE(idle.started.empty());
    EXPECT_FALSE(elsewhere.exists("maroth"));
    // An unreadable executable: the program carries on under its own name.
    EXPECT_FALSE(executableNameRule(elsewhere.file("missing"), home.path(), idle));
    EXPECT_TRUE(idle.started.empty());
}

// Each case serves one answer for the version file and checks three things: whether an upgrade is
// offered, which version is named, and whether an earlier maroth2 was removed. The running version
// is evidently 2.6.4, since only that valid text, trimmed of spaces and line ends, gives no offer.
TEST(VersionCheck, Cases) {
    struct Case {
        const char* text;
        bool offer;
        const char* newVersion;
        bool upgradeFileDeleted;
    };
    // 50 MiB of digits: the text has the shape of a version, so only the size limit can refuse it.
    const std::string huge(50 * 1024 * 1024, '9');
    // clang-format off
    const Case cases[] = {
        {"", false, "", false},
        {"XXX", false, "", false},
        {"  xxx ", false, "", false},
        {"2.6.4", false, "", false},
        {" 2.6.4 \r\n", false, "", false},
        {"U2.6.4", false, "", true},    // deletes maroth2, offers nothing
        {"u2.6.5", true, "2.6.5", true},
        {"2.6.3", true, "2.6.3", false},  // any difference counts
        {"2.6.40", true, "2.6.40", false},
        {"12345678901234567890123456789.12", true, "12345678901234567890123456789.12", false},  // 32 characters
        // No version text: no offer, and a leading "U" deletes nothing either.
        {"123456789012345678901234567890.12", false, "", false},  // 33 characters
        {"2.6.5<script>", false, "", false},
        {"New version!", false, "", false},
        {"2.6.5 beta", false, "", false},
        {".2.6", false, "", false},
        {"2.", false, "", false},  // an answer cut after a dot
        {"U2.", false, "", false},
        {"2..6", false, "", false},
        {"U", false, "", false},
        {"Uhello", false, "", false},
        {huge.c_str(), false, "", false},  // refused by its size
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh folder for each case, seeded with a stale maroth2, so a deletion in one case
        // cannot affect the next.
        test::TempFolder folder;
        folder.write("maroth2", "old download");
        test::ScriptedFetcher fetcher;
        test::CountingEventPump events;
        // Only the version URL is scripted, and the answer is served whole, so spaces and CR LF
        // around it reach the parser as sent.
        fetcher.answers[std::string(kBase) + "/download/marothversion.htm"] = c.text;
        const VersionCheck check = checkVersion(fetcher, events, kBase, folder.path());
        SCOPED_TRACE(c.text);
        EXPECT_EQ(check.offerUpgrade, c.offer);
        EXPECT_EQ(check.newVersion, c.newVersion);
        // A leading U or u deletes maroth2 only when the rest is a valid version. U2.6.4 deletes
        // but offers nothing because it equals the running version, while U2. and Uhello delete
        // nothing.
        EXPECT_EQ(folder.exists("maroth2"), !c.upgradeFileDeleted);
        // Each check must ask with a 10-second time-out and cap the body at kMaxVersionAnswer;
        // front() reads the values of the first request.
        EXPECT_EQ(fetcher.timeouts.front(), 10);
        EXPECT_EQ(fetcher.maxBodySizes.front(), kMaxVersionAnswer);
    }
    EXPECT_EQ(upgradeLabel("2.6.5"), "New version 2.6.5 is available");
}

// The handler advances the manual clock by the whole time-out it was given and returns nothing, as
// a server that accepts but never answers would. One try must be the limit: a second 10-second try
// would bring the clock to 20.
TEST(VersionCheck, ASilentServerIsGivenUpWithinTenSeconds) {
    test::TempFolder folder;
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::ManualClock clock;
    fetcher.handler = [&](const std::string&) {
        clock.current += std::chrono::seconds(fetcher.timeoutSeconds);  // each try waits out its time-out
        return std::string();
    };
    const auto start = clock.current;
    // The clock is passed in, so the time spent is measured without real waiting.
    EXPECT_FALSE(checkVersion(fetcher, events, kBase, folder.path(), &clock).offerUpgrade);
    EXPECT_LE(clock.current - start, std::chrono::seconds(10));
    EXPECT_EQ(fetcher.requests.size(), 1u);
}

// Each test gets a program folder whose trust file holds the signer's public key, a scripted
// fetcher for maroth2 and maroth2.sig, and a shell that only records what it would start.
class UpgradeTest : public ::testing::Test {
protected:
    UpgradeTest() {
        // The signing key is trusted through the program folder's trust file.
        folder.write(kUpdateTrustFile, signer.publicKeyPem());
    }
    // Serves the bytes and, when given, the signature text.
    void serve(const std::string& bytes, const std::optional<std::string>& signature) {
        fetcher.answers[std::string(kBase) + "/download/maroth2"] = bytes;
        // nullopt removes the .sig answer, so none is published. An empty string is different: it
        // is served as an empty signature.
        if (signature) fetcher.answers[std::string(kBase) + "/download/maroth2.sig"] = *signature;
        else fetcher.answers.erase(std::string(kBase) + "/download/maroth2.sig");
    }
    // Signs the exact bytes and turns the raw signature into the text form served as maroth2.sig.
    std::string signedBy(const Ed25519Signer& key, const std::string& bytes) { return signatureText(key.sign(bytes)); }
    UpgradeOutcome run() { return upgradeNow(fetcher, events, kBase, folder.path(), shell); }
    // Counts requests for maroth2 itself, leaving out the .sig file. This shows whether an
    // existing file was reused and how many tries a failed download got.
    int downloads() const {
        int n = 0;
        for (const auto& r : fetcher.requests) n += r == std::string(kBase) + "/download/maroth2";
        return n;
    }

    test::TempFolder folder;
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::RecordingShell shell;
    const Ed25519Signer signer = *Ed25519Signer::fromPem(test::throwAwayPrivateKeyPem());
    // The tests rely on the two calls giving different keys, because stranger's signature must be
    // refused while signer's is accepted.
    const Ed25519Signer stranger = *Ed25519Signer::fromPem(test::throwAwayPrivateKeyPem());
    const std::string program = "#!/bin/sh\necho upgraded\n";
};

// A verified download is saved as maroth2, made owner-executable and started once from the program
// folder.
TEST_F(UpgradeTest, ADownloadSignedByATrustedKeyIsStarted) {
    serve(program, signedBy(signer, program));
    EXPECT_EQ(run(), UpgradeOutcome::Started);
    EXPECT_EQ(folder.read("maroth2"), program);
    EXPECT_NE(fs::status(folder.file("maroth2")).permissions() & fs::perms::owner_exec, fs::perms::none);
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].first, folder.file("maroth2"));
}

TEST_F(UpgradeTest, AnUnsignedOrWronglySignedDownloadIsDeletedAndNeverStarted) {
    // One bit of the first byte of a genuine signature is changed, so the signature keeps its form
    // and length but cannot match.
    std::string flipped = signer.sign(program);
    flipped[0] = static_cast<char>(flipped[0] ^ 1);
    const std::optional<std::string> signatures[] = {
        std::nullopt,                        // none published
        std::string(),                       // empty
        signedBy(stranger, program),         // a key the program does not trust
        signedBy(signer, "something else"),  // another file's signature
        signatureText(flipped),              // damaged
        sha256Hex(program),                  // a digest is no signature
        std::string("not a signature"),
        signedBy(signer, program).substr(0, 80),  // cut short
    };
    // Every kind of bad signature must give NotVerified. Nothing may be started across all tries,
    // and maroth2 must be deleted so that a later start cannot find an unverified file.
    for (const auto& signature : signatures) {
        serve(program, signature);
        SCOPED_TRACE(signature.value_or("(none)"));
        EXPECT_EQ(run(), UpgradeOutcome::NotVerified);
        EXPECT_TRUE(shell.started.empty());
        EXPECT_FALSE(folder.exists("maroth2"));  // the unverified file is not kept
    }
}

TEST_F(UpgradeTest, OnlyTheMakersKeyAndTheTrustFileAreTrusted) {
    // The maker's key is always there; the trust file adds keys.
    EXPECT_EQ(trustedUpdateKeys(folder.path()).size(), 2u);
    EXPECT_EQ(trustedUpdateKeys(folder.path()).front(), parsePublicKeys(makerUpdateKey()).at(0));
    // Without the trust file the test's key is a stranger.
    fs::remove(folder.file(kUpdateTrustFile));
    EXPECT_EQ(trustedUpdateKeys(folder.path()).size(), 1u);
    serve(program, signedBy(signer, program));
    EXPECT_EQ(run(), UpgradeOutcome::NotVerified);
    // An oversized trust file is not read.
    folder.write(kUpdateTrustFile, signer.publicKeyPem() + std::string(kMaxTrustFile, '#'));
    EXPECT_EQ(trustedUpdateKeys(folder.path()).size(), 1u);
    EXPECT_TRUE(shell.started.empty());
}

// When maroth2 already exists, upgradeNow checks it against the published signature instead of
// downloading. The served bytes do not match that signature, so a download would have failed; zero
// downloads confirms the existing file was used.
TEST_F(UpgradeTest, AnEarlierDownloadIsCheckedToo) {
    folder.write("maroth2", program);
    serve("never fetched", signedBy(signer, program));
    EXPECT_EQ(run(), UpgradeOutcome::Started);
    EXPECT_EQ(downloads(), 0);
    // The same path with altered bytes fails the check: it is deleted and nothing starts.
    folder.write("maroth2", "stale or altered");
    shell.started.clear();
    EXPECT_EQ(run(), UpgradeOutcome::NotVerified);
    EXPECT_TRUE(shell.started.empty());
    EXPECT_FALSE(folder.exists("maroth2"));
}

// An empty download counts as failed even with a matching signature. Three requests are made for
// maroth2, the outcome is Failed rather than NotVerified, and no file stays behind.
TEST_F(UpgradeTest, AFailedDownloadOrStartGoesOnWithTheNormalStart) {
    serve("", signedBy(signer, ""));
    EXPECT_EQ(run(), UpgradeOutcome::Failed);
    EXPECT_EQ(downloads(), 3);
    EXPECT_FALSE(folder.exists("maroth2"));
}

// prepareProgramFolders creates HistQT, Signal and Image, and a second call on a folder that
// already has them does not fail.
TEST(ProgramFolder, SubFoldersAreCreated) {
    test::TempFolder folder;
    prepareProgramFolders(folder.path());
    for (const char* sub : {"HistQT", "Signal", "Image"}) EXPECT_TRUE(fs::is_directory(folder.file(sub))) << sub;
    prepareProgramFolders(folder.path());  // again: nothing fails
}

// A leading dot, the file's name, .tmp and digits mark what an interrupted write leaves behind.
// Such files are removed both in the top folder and in Signal, while the real files beside them
// are untouched.
TEST(ProgramFolder, TemporaryFilesOfKilledWritesAreRemovedAtStart) {
    test::TempFolder folder;
    prepareProgramFolders(folder.path());
    folder.write("watch.dat", "kept");
    folder.write(".watch.dat.tmp123456", std::string(100000, 'x'));
    folder.write("Signal/.TEMP.bmp.tmp42", "half an image");
    folder.write("Signal/MSFT.bmp", "kept");
    prepareProgramFolders(folder.path());
    EXPECT_FALSE(folder.exists(".watch.dat.tmp123456"));
    EXPECT_FALSE(folder.exists("Signal/.TEMP.bmp.tmp42"));
    EXPECT_EQ(folder.read("watch.dat"), "kept");
    EXPECT_EQ(folder.read("Signal/MSFT.bmp"), "kept");
}

// ---------------------------------------------------------------- remote configuration

class RemoteConfigurationTest : public ::testing::Test {
protected:
    // Serves reply as the configuration answer and list as the library list, then runs one full
    // request. The default list has one group line and one entry line.
    bool request(const std::string& reply, const std::string& list = "--Group\n---A;{|};http://a") {
        fetcher.answers[configurationUrl(kBase)] = reply;
        fetcher.answers[systemLibraryUrl(kBase)] = list;
        return requestRemoteConfiguration(session, fetcher, events, dialogs, kBase);
    }
    int requestsOf(const std::string& url) const {
        int n = 0;
        for (const auto& r : fetcher.requests) n += r == url;
        return n;
    }

    RemoteSession session;
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::ScriptedDialogs dialogs;
};

// The query carries fixed parameters, among them the version 2.6.4. A good reply with a start page
// brings a second request, for the library list, and the stored list starts with an empty line
// before the served lines.
TEST_F(RemoteConfigurationTest, TheQueryAndTheSecondRequest) {
    EXPECT_EQ(configurationUrl(kBase), "http://srv/cgi-bin/lc.cgi?a1=QX&a2=2.6&a8=2.6.4");
    ASSERT_TRUE(request("URL:http://srv/start\nSHI:http://d/(symbol)\n" + ack() + "\n"));
    EXPECT_EQ(fetcher.requests, (std::vector<std::string>{"http://srv/cgi-bin/lc.cgi?a1=QX&a2=2.6&a8=2.6.4",
                                                          "http://srv/cgi-bin/link.cgi?msft"}));
    EXPECT_EQ(session.values.URL, "http://srv/start");
    EXPECT_EQ(session.values.SHI, "http://d/(symbol)");
    EXPECT_EQ(session.systemLibraryList, (std::vector<std::string>{"", "--Group", "---A;{|};http://a"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RemoteConfigurationTest, TipsLastKeyAndTheAcknowledgement) {
    // A repeated key keeps its last value. TIP lines build up a list capped at 200: of the 250
    // served, T0 to T199 are kept.
    std::string reply = "URL:first\nURL:second\nRT3:3\n";
    for (int i = 0; i < 250; ++i) reply += "TIP:T" + std::to_string(i) + "\n";
    ASSERT_TRUE(request(reply + ack() + "\n"));
    EXPECT_EQ(session.values.URL, "second");
    EXPECT_EQ(session.values.RT3, "3");
    ASSERT_EQ(session.values.TIP.size(), 200u);
    EXPECT_EQ(session.values.TIP.front(), "T0");
    EXPECT_EQ(session.values.TIP.back(), "T199");
}

TEST_F(RemoteConfigurationTest, AnMseLineAfterTheAcknowledgementCancelsIt) {
    // An MSE line after the acknowledgement makes the request fail and shows one message, the MSE
    // text and the MSG text joined by a carriage return.
    EXPECT_FALSE(request("URL:http://srv/start\n" + ack() + "\nMSE:Closed today\nMSG:Sorry\n"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Closed today\rSorry");
    // Before the acknowledgement it only sets the text.
    dialogs.messages.clear();
    // The same MSE line before the acknowledgement only stores its text; the request succeeds and
    // nothing is shown.
    EXPECT_TRUE(request("MSE:Closed today\nURL:http://srv/start\n" + ack() + "\n"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RemoteConfigurationTest, CarriageReturnsStayInTheValuesAndHideTheAcknowledgement) {
    // Lines are split only at newlines, so with CR LF each value keeps its trailing carriage
    // return. The acknowledgement line then no longer matches, and the request fails.
    EXPECT_FALSE(request("URL:http://srv/start\r\nSRC:1\r\n" + ack() + "\r\n"));
    EXPECT_EQ(session.values.URL, "http://srv/start\r");
    EXPECT_EQ(session.values.SRC, "1\r");
    // URL is set, so the library list is still asked for.
    EXPECT_EQ(requestsOf(systemLibraryUrl(kBase)), 1);
}

TEST_F(RemoteConfigurationTest, NoReplyLeavesTheDefaultsAndWarns) {
    // These values show what a failed request resets: URL and TIP return to their defaults and RT3
    // to 99, while K95 keeps its value.
    session.values.URL = "stale";
    session.values.K95 = "kept";
    session.values.TIP = {"old"};
    EXPECT_FALSE(request(""));
    // An empty reply counts as no reply and is tried three times in all.
    EXPECT_EQ(requestsOf(configurationUrl(kBase)), 3);
    EXPECT_EQ(requestsOf(systemLibraryUrl(kBase)), 0);  // neither URL nor acknowledgement
    EXPECT_EQ(session.values.URL, "");
    EXPECT_EQ(session.values.RT3, "99");
    EXPECT_TRUE(session.values.TIP.empty());
    EXPECT_EQ(session.values.K95, "kept");  // not reset before a request
    EXPECT_EQ(session.systemLibraryList, defaultSystemLibraryList());
    // The default library list is an empty line followed by one offline notice.
    EXPECT_EQ(defaultSystemLibraryList(), (std::vector<std::string>{"", "--Temporary Offline, Will Be Back Soon"}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Cannot connect to server, please check your connection to the internet, or try again later\r");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
}

TEST_F(RemoteConfigurationTest, AnEmptyLibraryListDropsTheOfflineLine) {
    // With an acknowledgement but an empty library answer, the list is asked for once and ends as
    // just the leading empty line.
    ASSERT_TRUE(request(ack() + "\n", ""));
    EXPECT_EQ(requestsOf(systemLibraryUrl(kBase)), 1);  // asked once, no retries
    EXPECT_EQ(session.systemLibraryList, (std::vector<std::string>{""}));
}

// A busy fetcher must be cancelled before the first try. At each try the time-out is what is left
// of the 10-second budget, between 9 and 10 because each failure is instant. It starts at 0, so
// the test can see it being set.
TEST_F(RemoteConfigurationTest, BusyFetcherIsCancelledAndTheTimeOutSetAfterwards) {
    fetcher.busy = true;
    std::vector<int> timeoutAtRequest;
    fetcher.handler = [&](const std::string&) {
        timeoutAtRequest.push_back(fetcher.timeoutSeconds);
        return std::string();
    };
    fetcher.answers.clear();
    fetcher.timeoutSeconds = 0;
    EXPECT_FALSE(requestRemoteConfiguration(session, fetcher, events, dialogs, kBase));
    EXPECT_GE(fetcher.cancels, 1);
    // Instant failures: three tries, each within what is left of the 10 seconds.
    ASSERT_EQ(timeoutAtRequest.size(), 3u);
    for (int t : timeoutAtRequest) EXPECT_TRUE(t >= 9 && t <= 10) << t;
    // After the tries the fetcher is left with a 10-second time-out.
    EXPECT_EQ(fetcher.timeoutSeconds, 10);
    // The event pump runs at least three times while the tries fail.
    EXPECT_GE(events.count, 3);
}

TEST_F(RemoteConfigurationTest, ASilentServerEndsInTheDefaultStateWithinTheLimit) {
    test::ManualClock clock;
    // Each try moves the manual clock by its time-out. The tries together must stay within
    // kConfigurationSeconds, ending in the default session with one warning.
    fetcher.handler = [&](const std::string&) {
        clock.current += std::chrono::seconds(fetcher.timeoutSeconds);  // accepts, never answers
        return std::string();
    };
    const auto start = clock.current;
    EXPECT_FALSE(requestRemoteConfiguration(session, fetcher, events, dialogs, kBase, &clock));
    EXPECT_LE(clock.current - start, std::chrono::seconds(kConfigurationSeconds));
    EXPECT_EQ(session.values.MSE, RemoteConfig().MSE);
    EXPECT_EQ(session.values.URL, "");
    EXPECT_EQ(session.systemLibraryList, defaultSystemLibraryList());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Cannot connect to server, please check your connection to the internet, or try again later\r");
}

// A reply over kMaxConfigurationAnswer is refused before parsing and not retried, so none of its
// valid lines is applied. A library answer over the same limit is dropped, leaving only the empty
// line, while the request itself still succeeds.
TEST_F(RemoteConfigurationTest, OversizedAnswersAreRefusedBeforeTheyAreRead) {
    // A reply that would be accepted, padded past the limit: refused whole.
    std::string reply = "URL:http://srv/start\n" + ack() + "\n";
    reply += "TIP:" + std::string(kMaxConfigurationAnswer, 'x') + "\n";
    EXPECT_FALSE(request(reply));
    EXPECT_EQ(requestsOf(configurationUrl(kBase)), 1);  // no further tries
    EXPECT_EQ(session.values.URL, "");
    EXPECT_TRUE(session.values.TIP.empty());
    EXPECT_EQ(fetcher.maxBodySizes.front(), kMaxConfigurationAnswer);
    // The library list is bounded the same way.
    EXPECT_TRUE(request("URL:http://srv/start\n" + ack() + "\n", std::string(kMaxConfigurationAnswer + 1, 'L')));
    EXPECT_EQ(session.systemLibraryList, (std::vector<std::string>{""}));
}

// ---------------------------------------------------------------- requests sent ahead

// Records what is sent ahead; the test calls the answers' listeners itself.
class RecordingAhead : public FetchAhead {
public:
    // One entry per sendAhead call: the URL, the time-out, the size cap and the listener that
    // takes the answer.
    struct Sent {
        std::string url;
        int seconds = 0;
        std::size_t maxBytes = 0;
        std::function<void(const std::string&)> then;
    };
    std::vector<Sent> sent;
    void sendAhead(const std::string& url, int seconds, std::size_t maxBytes,
                   std::function<void(const std::string&)> then) override {
        // Nothing is fetched. The listener is kept so a test can call it with any reply it
        // chooses.
        sent.push_back({url, seconds, maxBytes, std::move(then)});
    }
};

TEST(StartRequests, TheVersionFileAndTheConfigurationGoOutTogetherWithTheirChecksBounds) {
    RecordingAhead version, window;
    // The version file goes out on the first FetchAhead and the configuration query on the second,
    // each with the same time-out and size cap that the later checks use.
    sendStartRequestsAhead(version, window, kBase);
    ASSERT_EQ(version.sent.size(), 1u);
    EXPECT_EQ(version.sent[0].url, "http://srv/download/marothversion.htm");
    EXPECT_EQ(version.sent[0].seconds, 10);
    EXPECT_EQ(version.sent[0].maxBytes, kMaxVersionAnswer);
    // The library list waits for the configuration's reply.
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].url, "http://srv/cgi-bin/lc.cgi?a1=QX&a2=2.6&a8=2.6.4");
    EXPECT_EQ(window.sent[0].seconds, 10);
    EXPECT_EQ(window.sent[0].maxBytes, kMaxConfigurationAnswer);
}

// The library list goes ahead exactly when the request, given the same
// reply, asks for it.
TEST(StartRequests, TheLibraryListFollowsTheReplyAsTheRequestWould) {
    struct Case {
        std::string reply;
        bool library;
    };
    // clang-format off
    const Case cases[] = {
        {"", false},
        {ack() + "\n", true},
        {"URL:http://srv/start\n", true},  // a start page without the acknowledgement
        {"URL:http://srv/start\n" + ack() + "\n", true},
        {"MSG:Closed\nMSE:Closed today\n", false},
        {ack() + "\nMSE:Closed today\n", false},  // the acknowledgement cancelled
        {ack() + "\r\n", false},                   // hidden by its carriage return
        {"URL:\n" + ack() + "x\n", false},         // no start page, and six characters are no acknowledgement
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // replyAsksForLibraryList states the rule by itself. The same reply then goes through the
        // ahead listener and through the full request, and all three must agree.
        EXPECT_EQ(replyAsksForLibraryList(c.reply), c.library);
        RecordingAhead window;
        sendConfigurationAhead(window, kBase);
        ASSERT_EQ(window.sent.size(), 1u);
        ASSERT_TRUE(window.sent[0].then);
        // Calling the listener stands in for the configuration answer arriving. A second
        // sendAhead, for the library list, must follow only when the rule says so.
        window.sent[0].then(c.reply);
        ASSERT_EQ(window.sent.size(), c.library ? 2u : 1u);
        if (c.library) {
            EXPECT_EQ(window.sent[1].url, systemLibraryUrl(kBase));
            EXPECT_EQ(window.sent[1].seconds, kConfigurationSeconds);
            EXPECT_EQ(window.sent[1].maxBytes, kMaxConfigurationAnswer);
        }
        RemoteSession session;
        test::ScriptedFetcher fetcher;
        test::CountingEventPump events;
        test::ScriptedDialogs dialogs;
        fetcher.answers[configurationUrl(kBase)] = c.reply;
        // With the same reply, the full request must ask for the library list exactly once, or
        // never, as the rule says.
        requestRemoteConfiguration(session, fetcher, events, dialogs, kBase);
        EXPECT_EQ(std::count(fetcher.requests.begin(), fetcher.requests.end(), systemLibraryUrl(kBase)),
                  c.library ? 1 : 0);
    }
}

}  // namespace
}  // namespace tavrix
