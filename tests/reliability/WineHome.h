#pragma once
// A home of the test's own and a Wine prefix beside it, for the real
// program, which finds its cue files through WINEPREFIX and its sound
// configuration through HOME. Gone with this object.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StalledSound.h"

namespace vanishio::testing {

class WineHome {
public:
    // `name` keeps apart the homes of tests that run at the same time.
    explicit WineHome(const std::string& name)
        : root_(std::filesystem::temp_directory_path() / ("vanishio-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "home");
        std::filesystem::create_directories(Media());
    }
    ~WineHome() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    WineHome(const WineHome&) = delete;
    WineHome& operator=(const WineHome&) = delete;

    // A file under c:\WINDOWS\MEDIA, where the cues are looked for.
    void Cue(const std::string& file, const std::string& bytes) const {
        std::ofstream(Media() / file, std::ios::binary) << bytes;
    }
    // Every cue a real wave file.
    void EveryCue() const {
        for (const char* file : kCueFiles) Cue(file, WaveFile());
    }
    // ALSA's default output stalls for good at its first write.
    void StallAlsa() const {
        ::mkfifo((root_ / "fifo").c_str(), 0600);
        std::ofstream(root_ / "home/.asoundrc") << StalledAlsaConfig((root_ / "fifo").string());
    }

    // The program's environment for this home, with libcanberra's `driver`.
    std::vector<std::string> Env(const std::string& driver) const {
        return {"HOME=" + (root_ / "home").string(), "WINEPREFIX=" + (root_ / "wine").string(),
                "CANBERRA_DRIVER=" + driver};
    }

private:
    std::filesystem::path Media() const { return root_ / "wine/drive_c/windows/media"; }

    std::filesystem::path root_;
};

}  // namespace vanishio::testing
