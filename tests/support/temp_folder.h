/*
 * Creates a uniquely named folder under the system temp directory when constructed, and removes it
 * with all its contents when destroyed. The names given to file, write, read and exists are joined
 * onto its path. Copying is deleted so that only one object removes the folder.
 */
#pragma once
// A fresh folder under the system's temp folder, removed with everything in it.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace tavrix::test {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        std::random_device rd;
        // The random number plus a process-wide counter keeps two folders in one run apart even if
        // random_device repeats. The trailing "/" lets file() append a name directly.
        path_ = (std::filesystem::temp_directory_path() /
                 ("tavrix-test-" + std::to_string(rd()) + "-" + std::to_string(counter++)))
                    .string() +
                "/";
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends in "/".
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::optional<std::string> read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        // A missing or unopenable file gives nullopt, while an empty file gives "".
        if (!in) return std::nullopt;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string path_;
};

}  // namespace tavrix::test
