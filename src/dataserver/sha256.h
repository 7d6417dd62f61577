#pragma once
#include <string>

namespace tavrix::dataserver {

// The SHA-256 digest of the bytes as 64 lower-case hex characters.
std::string sha256Hex(const std::string& bytes);

}  // namespace tavrix::dataserver
