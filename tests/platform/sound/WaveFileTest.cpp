/*
 * Builds small wave files byte by byte, writes each to the same temporary path and checks that
 * WaveReader either reports the expected format or refuses the file. The helpers nest: U16 and U32
 * write numbers, Fmt and ExtensibleFmt make a format body, Chunk frames a body and Riff wraps the
 * chunks. Each accepted file is then read to its end, to check how ReadFrames deals with a buffer
 * that is no whole number of frames.
 */
#include "platform/sound/WaveFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vanishio {
namespace {

namespace fs = std::filesystem;

// Low byte first, as RIFF wants: 44100 is 0xAC44 and becomes 44 AC. The braces make a string of
// exactly two characters, zero bytes included.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
std::string Chunk(const std::string& id, const std::string& body) {
    // The size leaves out the padding byte that brings an odd body to an even length: "odd" is
    // stored as size 3 followed by four bytes.
    return id + U32(static_cast<std::uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string Fmt(unsigned encoding, unsigned channels, unsigned rate, unsigned bits) {
    // Whole-number division: 24-bit stereo gives 2 * 24 / 8 = 6, while 12-bit mono gives 1 and
    // 4-bit mono 0.
    const unsigned block = channels * bits / 8;
    return U16(encoding) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) + U16(bits);
}
// WAVE_FORMAT_EXTENSIBLE, with the sub-format's first field `encoding`.
std::string ExtensibleFmt(unsigned encoding, unsigned channels, unsigned rate, unsigned bits) {
    // The 22 counts the bytes after it: 2 + 4 + 2 + 14. The explicit length of 14 is needed
    // because the literal has zero bytes, at which a plain C string would end.
    return Fmt(0xFFFE, channels, rate, bits) + U16(22) + U16(bits) + U32(0) + U16(encoding) +
           std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}
// The 4 stands for the "WAVE" tag, which the RIFF size includes.
std::string Riff(const std::string& chunks) { return "RIFF" + U32(4 + chunks.size()) + "WAVE" + chunks; }

TEST(WaveReader, ReadsThePcmAndFloatEncodingsAndRefusesTheRest) {
    const fs::path file = fs::temp_directory_path() / ("vanishio-wave-" + std::to_string(::getpid()) + ".wav");
    // Twelve bytes divide evenly by the frame sizes of the accepted cases: 2, 6 and 4 bytes give
    // 6, 2 and 3 frames.
    const std::string samples = "0123456789ab";  // 12 bytes
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<WaveFormat> format;  // nothing: refused
        std::size_t frames = 0;
    } const cases[] = {
        {"16-bit mono", Riff(Chunk("fmt ", Fmt(1, 1, 44100, 16)) + Chunk("data", samples)),
         WaveFormat{WaveFormat::Sample::S16, 1, 44100, 2}, 6},
        {"8-bit stereo after another chunk",
         Riff(Chunk("LIST", "odd") + Chunk("fmt ", Fmt(1, 2, 22050, 8)) + Chunk("data", samples)),
         WaveFormat{WaveFormat::Sample::U8, 2, 22050, 2}, 6},
        {"24-bit stereo", Riff(Chunk("fmt ", Fmt(1, 2, 48000, 24)) + Chunk("data", samples)),
         WaveFormat{WaveFormat::Sample::S24In3Bytes, 2, 48000, 6}, 2},
        {"extensible float", Riff(Chunk("fmt ", ExtensibleFmt(3, 1, 48000, 32)) + Chunk("data", samples)),
         WaveFormat{WaveFormat::Sample::Float32, 1, 48000, 4}, 3},
        {"a data chunk longer than the file", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16))) + "data" + U32(1000) + samples,
         WaveFormat{WaveFormat::Sample::S16, 1, 8000, 2}, 6},
        {"ADPCM", Riff(Chunk("fmt ", Fmt(2, 1, 22050, 4)) + Chunk("data", samples)), std::nullopt},
        {"12-bit", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 12)) + Chunk("data", samples)), std::nullopt},
        {"no channels", Riff(Chunk("fmt ", Fmt(1, 0, 22050, 16)) + Chunk("data", samples)), std::nullopt},
        {"samples before their format", Riff(Chunk("data", samples) + Chunk("fmt ", Fmt(1, 1, 8000, 16))),
         std::nullopt},
        {"a format cut short", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16).substr(0, 10))), std::nullopt},
        {"no samples", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16))), std::nullopt},
        {"not RIFF", "This is not a wave file.\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before Open, and opening it empties the file of the previous case.
        std::ofstream(file, std::ios::binary) << c.bytes;
        auto wave = WaveReader::Open(file);
        ASSERT_EQ(wave.has_value(), c.format.has_value()) << (wave ? "" : wave.error().message);
        // A refused file has no reader to go on with; the assertion above has already matched the
        // refusal to the case.
        if (!wave) continue;
        EXPECT_EQ(wave->Format().sample, c.format->sample);
        EXPECT_EQ(wave->Format().channels, c.format->channels);
        EXPECT_EQ(wave->Format().rate, c.format->rate);
        EXPECT_EQ(wave->Format().frameBytes, c.format->frameBytes);
        // Read in pieces of a frame and a half: whole frames only, then the end.
        std::vector<std::byte> piece(c.format->frameBytes * 3 / 2);
        std::size_t frames = 0;
        // The count is in frames, not bytes. A 6-byte frame gives a 9-byte buffer, which has room
        // for one whole frame, so each read must return 1 until 0 marks the end.
        for (std::size_t n; (n = wave->ReadFrames(piece)) > 0;) {
            EXPECT_EQ(n, 1u);
            frames += n;
        }
        // For the data chunk that claims 1000 bytes this must be 6, the frames really in the file.
        EXPECT_EQ(frames, c.frames);
    }
    fs::remove(file);
}

}  // namespace
}  // namespace vanishio
