/*
 * Collects the Ed25519 public keys an update may be signed by and checks a base64 signature
 * against them. The built-in key comes first, followed by any keys in the trust file in the given
 * folder.
 */
#include "browser/update_keys.h"

#include "platform/ed25519.h"
#include "platform/files.h"

namespace tavrix {

std::string_view makerUpdateKey() {
    return "-----BEGIN PUBLIC KEY-----\n"
           "MCowBQYDK2VwAyEAYNxOBzlRRicS6W8auqrZ6/yvAIFFoJTLguySvBEXKA8=\n"
           "-----END PUBLIC KEY-----\n";
}

std::vector<std::string> trustedUpdateKeys(const std::string& folder) {
    std::vector<std::string> keys = parsePublicKeys(makerUpdateKey());
    const std::string path = files::programPath(folder, kUpdateTrustFile);
    // A trust file that is absent or cannot be read leaves only the built-in key.
    if (const std::optional<std::string> text = files::readFile(path, files::FileKind::Keys)) {
        for (std::string& key : parsePublicKeys(*text)) keys.push_back(std::move(key));
    }
    return keys;
}

bool isTrustedSignature(const std::vector<std::string>& keys, std::string_view bytes, std::string_view signatureText) {
    const std::optional<std::string> signature = parseSignatureText(signatureText);
    if (!signature) return false;
    // The first key that verifies the signature wins; an unparseable signature or an empty key
    // list gives false.
    for (const std::string& key : keys)
        if (verifyEd25519(key, bytes, *signature)) return true;
    return false;
}

}  // namespace tavrix
