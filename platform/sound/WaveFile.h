#pragma once
// Reading the samples of a wave file (RIFF WAVE, integer PCM of 8, 16, 24
// or 32 bits, or 32-bit float), a piece at a time, for a player that feeds
// a device itself. Any other file, or a wave of another encoding, is refused.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

#include "platform/Expected.h"

namespace vanishio {

// The samples a device is fed: interleaved frames of one format.
struct WaveFormat {
    enum class Sample { U8, S16, S24In3Bytes, S32, Float32 };  // little-endian, as a wave file holds them
    Sample sample;
    unsigned channels;
    unsigned rate;  // frames a second
    unsigned frameBytes;
};

// Whether a file's channels and rate are ones a cue can have. Both come from
// the file, and a device asked for a count or rate far outside them refuses
// it or sizes its buffers by it.
constexpr bool PlayableLayout(long long channels, long long rate) {
    return channels >= 1 && channels <= 8 && rate >= 1000 && rate <= 384000;
}

// A sound file read a piece at a time, as frames of one format.
class SoundReader {
public:
    virtual ~SoundReader() = default;
    virtual const WaveFormat& Format() const = 0;
    // The next whole frames, as many as fit in `into`; 0 at the end.
    virtual std::size_t ReadFrames(std::span<std::byte> into) = 0;
};

class WaveReader final : public SoundReader {
public:
    static Expected<WaveReader> Open(const std::filesystem::path& file);

    const WaveFormat& Format() const override { return format_; }
    std::size_t ReadFrames(std::span<std::byte> into) override;

private:
    WaveReader(std::ifstream in, WaveFormat format, std::uint64_t dataBytes)
        : in_(std::move(in)), format_(format), left_(dataBytes) {}

    std::ifstream in_;
    WaveFormat format_;
    std::uint64_t left_;  // bytes of samples not read yet, as the header says
};

}  // namespace vanishio
