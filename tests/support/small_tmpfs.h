#pragma once
// A small RAM file system mounted for one test, to fill a disk on purpose.
// Mounting needs root; tests skip when it is not possible.
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace tavrix::test {

class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& size = "256k") {
        path_ = (std::filesystem::temp_directory_path() / ("tavrix-tmpfs-" + std::to_string(std::random_device{}())))
                    .string();
        std::error_code ec;
        std::filesystem::create_directories(path_, ec);
        if (::geteuid() == 0)
            mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0755").c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_ && ::umount(path_.c_str()) != 0) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace tavrix::test
