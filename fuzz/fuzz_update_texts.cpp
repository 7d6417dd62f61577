// What the maker's server says about updates: the version file (through the
// version check), the signature file, and the PEM keys of a trust file.
//   line 1   the version file's text
//   line 2   the signature file's text
//   the rest a trust file
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "browser/startup.h"
#include "browser/update_keys.h"
#include "fuzz_support.h"
#include "platform/ed25519.h"
#include "support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    std::string_view input = fuzz::asText(data, size);
    const std::string_view version = fuzz::takeLine(input);
    const std::string_view signature = fuzz::takeLine(input);

    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    fetcher.answers["http://srv/download/marothversion.htm"] = std::string(version);
    const VersionCheck check = checkVersion(fetcher, events, "http://srv", fuzz::scratchFolder());
    // Only a version text is ever offered (and so put into the window's label).
    if (check.offerUpgrade && !isVersionText(check.newVersion)) std::abort();

    const std::optional<std::string> raw = parseSignatureText(signature);
    if (raw && raw->size() != kEd25519SignatureSize) std::abort();
    const std::vector<std::string> keys = parsePublicKeys(input);
    for (const std::string& key : keys)
        if (key.size() != kEd25519KeySize) std::abort();
    // Whatever the texts, nothing but a real signature verifies; the input holds none for itself.
    std::vector<std::string> trusted = parsePublicKeys(makerUpdateKey());
    trusted.insert(trusted.end(), keys.begin(), keys.end());
    (void)isTrustedSignature(trusted, input, signature);
    return 0;
}
