#pragma once
#include <string>
#include <string_view>

namespace tavrix {

// The SHA-256 digest of the bytes as 64 lower-case hex characters.
std::string sha256Hex(std::string_view bytes);

}  // namespace tavrix
