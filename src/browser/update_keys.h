#pragma once
// The keys an update must be signed with to run: the maker's, built into the
// program, and those a trust file in the program folder adds (a local data
// service's key, a test's throw-away key).
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_limits.h"

namespace tavrix {

// PEM "PUBLIC KEY" blocks; other text in the file is ignored.
inline constexpr const char* kUpdateTrustFile = "update-keys.pem";
// A longer trust file is not read.
inline constexpr std::size_t kMaxTrustFile = files::sizeLimit(files::FileKind::Keys);

// The maker's Ed25519 public key as a PEM block.
std::string_view makerUpdateKey();

// The raw public keys: the maker's first, then the trust file's.
std::vector<std::string> trustedUpdateKeys(const std::string& folder);

// True when the signature text (base64) is a valid signature of the bytes by one of the keys.
bool isTrustedSignature(const std::vector<std::string>& keys, std::string_view bytes, std::string_view signatureText);

}  // namespace tavrix
