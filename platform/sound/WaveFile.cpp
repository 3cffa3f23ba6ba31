/*
 * Walks the chunks of a wave file up to its samples, then hands those out in whole frames. Open
 * reads the format chunk, which FormatOf and SampleOf check and translate, and returns a reader
 * whose stream stands at the first sample byte. ReadFrames continues from there, so the stream's
 * position and left_ must move together.
 */
#include "platform/sound/WaveFile.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace vanishio {

namespace {

constexpr std::uint16_t kIntegerPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// Builds the value from the last byte down: the bytes 44 AC 00 00 in hex give 0xAC44, which is
// 44100. At most four bytes fit.
std::uint32_t Little(const unsigned char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

template <std::size_t N>
bool ReadExactly(std::ifstream& in, std::array<unsigned char, N>& into, std::size_t count = N) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(count)));
}

std::optional<WaveFormat::Sample> SampleOf(std::uint16_t encoding, unsigned bits) {
    if (encoding == kFloat) return bits == 32 ? std::optional(WaveFormat::Sample::Float32) : std::nullopt;
    if (encoding != kIntegerPcm) return std::nullopt;
    switch (bits) {
    case 8: return WaveFormat::Sample::U8;
    case 16: return WaveFormat::Sample::S16;
    case 24: return WaveFormat::Sample::S24In3Bytes;
    case 32: return WaveFormat::Sample::S32;
    default: return std::nullopt;
    }
}

// The "fmt " chunk's body (at least 16 bytes) as a format this reads.
std::optional<WaveFormat> FormatOf(const std::array<unsigned char, 40>& body, std::uint32_t size) {
    std::uint16_t encoding = static_cast<std::uint16_t>(Little(&body[0], 2));
    const unsigned channels = Little(&body[2], 2), rate = Little(&body[4], 4), blockAlign = Little(&body[12], 2),
                   bits = Little(&body[14], 2);
    if (encoding == kExtensible) {
        if (size < 40) return std::nullopt;
        encoding = static_cast<std::uint16_t>(Little(&body[24], 2));  // the sub-format GUID's first field
    }
    const auto sample = SampleOf(encoding, bits);
    // The frame size must match the layout: two channels of 16 bits need 2 * 16 / 8 = 4 bytes.
    // This also keeps frameBytes above zero, and ReadFrames divides by it.
    if (!sample || !PlayableLayout(channels, rate) || blockAlign != channels * bits / 8) return std::nullopt;
    return WaveFormat{*sample, channels, rate, blockAlign};
}

}  // namespace

Expected<WaveReader> WaveReader::Open(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 12> riff{};
    if (!ReadExactly(in, riff) || std::string_view(reinterpret_cast<const char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(riff.data()) + 8, 4) != "WAVE")
        return Error{"not a wave file"};
    std::optional<WaveFormat> format;
    for (std::array<unsigned char, 8> header{}; ReadExactly(in, header);) {
        const std::string_view id(reinterpret_cast<const char*>(header.data()), 4);
        const std::uint32_t size = Little(&header[4], 4);
        if (id == "fmt ") {
            std::array<unsigned char, 40> body{};
            if (size < 16 || !ReadExactly(in, body, std::min<std::size_t>(size, body.size())))
                return Error{"a damaged format"};
            format = FormatOf(body, size);
            if (!format) return Error{"a wave encoding not played here"};
            // Skips what did not fit in body, plus the pad byte after a chunk of odd size: 41
            // bytes leave 1 + 1 to skip.
            in.seekg(size - std::min<std::uint32_t>(size, body.size()) + (size & 1), std::ios::cur);
        } else if (id == "data") {
            if (!format) return Error{"samples before their format"};
            return WaveReader(std::move(in), *format, size);
        } else {
            // Widened first, because a size of 0xFFFFFFFF plus its pad byte would wrap to 0 in 32
            // bits.
            in.seekg(std::streamoff{size} + (size & 1), std::ios::cur);
        }
    }
    return Error{"no samples"};
}

std::size_t WaveReader::ReadFrames(std::span<std::byte> into) {
    // Rounds down to whole frames: with 10 bytes left and 4-byte frames it asks for 8, and the
    // last 2 are never handed out.
    const std::uint64_t want = std::min<std::uint64_t>(left_, into.size()) / format_.frameBytes * format_.frameBytes;
    if (want == 0) return 0;
    in_.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(want));
    const auto got = static_cast<std::uint64_t>(in_.gcount()) / format_.frameBytes;
    // The header may promise more than the file holds; zeroing left_ makes later calls return 0
    // without touching the stream.
    left_ = got * format_.frameBytes < want ? 0 : left_ - want;  // a short read is the file's end
    return static_cast<std::size_t>(got);
}

}  // namespace vanishio
