#pragma once
// Program folder and text-file conventions: CR LF on write, CR LF or LF on
// read, and atomic replacement so a crash never leaves half a file.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/file_limits.h"

namespace tavrix::files {

// $TAVRIX_HOME, else $XDG_DATA_HOME/tavrix, else ~/.local/share/tavrix; created when missing.
// Always ends in "/".
std::string programFolder();

// The program-folder path of a relative name: ":" becomes "_" and "\" becomes "/".
std::string programPath(std::string_view name);
// The same against an explicit folder (tests).
std::string programPath(std::string_view folder, std::string_view name);

// How hard a replacement works to survive a power cut: the user's own files
// (watch.dat, the link tables, watchlist and strategy files, saved charts) are
// flushed to the disk before the rename and their folder after it; generated
// pages and scratch images are only replaced atomically. Scratch files (the
// chart image and pages drawn again on every request) are replaced atomically
// too, but their blocks are reserved before the write, so that the rename does
// not wait for the file system to start writing them (ext4 does that when a
// rename replaces a file whose blocks are not yet allocated); after a power cut
// such a file may read as zeros.
enum class Durability { Replace, Durable, Scratch };

// The outcome of a write. On failure the earlier file is untouched and
// `reason` says why, in words a user can act on ("No space left on device",
// "Permission denied", "the file is read-only").
struct [[nodiscard]] WriteResult {
    std::string path;    // the file that was to be written
    std::string reason;  // empty on success

    bool ok() const { return reason.empty(); }
    explicit operator bool() const { return ok(); }
    // "Cannot write PATH: REASON"; empty on success.
    std::string message() const;
};

// Writes bytes to a temporary file in the target's folder and renames it over
// the target, so the target is always either the old or the new complete
// file. A symbolic link is followed: its target is replaced and the link
// stays. An existing file that is read-only or not a regular file (a folder,
// a device) is refused. The new file keeps the old one's permissions, unless
// `mode` gives them (0600 for a secret): then the file has exactly those from
// its creation on, before any byte is written.
WriteResult writeFileAtomic(const std::string& path, std::string_view bytes,
                            Durability durability = Durability::Replace, std::optional<unsigned> mode = std::nullopt);
// Writes lines each followed by CR LF, atomically.
WriteResult writeTextLines(const std::string& path, const std::vector<std::string>& lines,
                           Durability durability = Durability::Replace);

// True when name is the temporary file name writeFileAtomic uses: "." + the
// target's name + ".tmp" + digits.
bool isTemporaryName(std::string_view name);
// Removes the temporary files that killed writes left in folder (not its
// sub-folders); a temporary file another process is still writing is left
// alone, and so is one whose target name `ours` does not accept (in a folder
// the program shares with others). Returns how many were removed.
int removeLeftoverTemporaries(const std::string& folder, const std::function<bool(std::string_view target)>& ours = {});

// A whole-file read. On failure `bytes` is empty and `reason` says why:
// the system's words for a file that cannot be opened ("No such file or
// directory", "Permission denied"), or a refusal ending in "; not read" ("a
// device, not a file; not read", "larger than 16 MB; not read").
struct ReadResult {
    std::string path;
    std::optional<std::string> bytes;
    std::string reason;
    bool missing = false;  // no file by that name: most readers start empty then, without a word

    bool ok() const { return bytes.has_value(); }
    // "PATH: REASON"; empty when read.
    std::string message() const;
};

// The one way the program reads a whole file: regular files only (a symbolic
// link to one is followed; a folder, a device, a pipe or a socket is refused
// without being read, and never blocks), at most sizeLimit(kind) bytes (a
// larger file is refused before it is read; one that grows while it is read
// stops there).
ReadResult readBounded(const std::string& path, FileKind kind);
// The bytes of readBounded; nullopt when missing or refused.
std::optional<std::string> readFile(const std::string& path, FileKind kind);
// Why readBounded would refuse a file, found without reading it, for readers
// that take it as a stream; empty when it is a regular file within the limit.
std::string readProblem(const std::string& path, FileKind kind);
// Lines split at LF with a trailing CR removed; nullopt when the file cannot be read.
// A final line without an end is kept; a final empty line after the last end is not.
std::optional<std::vector<std::string>> readTextLines(const std::string& path, FileKind kind);
// Splits text the same way.
std::vector<std::string> splitLines(std::string_view text);
// Lines ended by CR LF, LF or a lone CR (files from older editors); the same
// rule for the final line as splitLines.
std::vector<std::string> splitLinesAnyEnd(std::string_view text);
// readTextLines with splitLinesAnyEnd.
std::optional<std::vector<std::string>> readTextLinesAnyEnd(const std::string& path, FileKind kind);

bool exists(const std::string& path);
bool makeFolder(const std::string& path);
bool removeFile(const std::string& path);

// The file a path names after following symbolic links (up to 40 of them);
// the path itself when it is not a link. nullopt for a loop.
std::optional<std::string> resolveLinks(const std::string& path);

}  // namespace tavrix::files
