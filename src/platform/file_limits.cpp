/*
 * Turns a file kind's byte limit into the words of the refusal a bounded read gives for an
 * oversized file.
 */
#include "platform/file_limits.h"

namespace tavrix::files {

std::string sizeText(std::size_t bytes) {
    // Only exact multiples take a unit, largest first: 1536 bytes is no whole KB, so it reads
    // "1536 bytes".
    if (bytes >= kMB && bytes % kMB == 0) return std::to_string(bytes / kMB) + " MB";
    if (bytes >= kKB && bytes % kKB == 0) return std::to_string(bytes / kKB) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string tooLarge(FileKind kind) { return "larger than " + sizeText(sizeLimit(kind)) + "; not read"; }

}  // namespace tavrix::files
