#pragma once
// Sound systems for the fault tests: a real wave file to give libcanberra,
// and an ALSA configuration whose output never takes a sample (ALSA's file
// plugin writing into a FIFO that nobody reads blocks the first write, as a
// hung sound server does).

#include <cstdint>
#include <string>

namespace vanishio::testing {

// Half a second of 8 kHz mono silence.
inline std::string WaveFile() {
    const std::uint32_t samples = 4000, dataBytes = samples * 2;
    std::string w;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>(v >> (8 * i));
    };
    auto u16 = [&](std::uint16_t v) { w += static_cast<char>(v), w += static_cast<char>(v >> 8); };
    w += "RIFF", u32(36 + dataBytes), w += "WAVEfmt ", u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16),
        w += "data", u32(dataBytes);
    return w + std::string(dataBytes, '\0');
}

// An .asoundrc whose default output writes into `fifo`.
inline std::string StalledAlsaConfig(const std::string& fifo) {
    return "pcm.!default { type file slave.pcm \"null\" file \"" + fifo + "\" format \"raw\" }\n";
}

// The file names of the four cues under c:\WINDOWS\MEDIA.
inline constexpr const char* kCueFiles[] = {"CHIMES.WAV", "Recycle.WAV", "Notify.WAV", "CHORD.WAV"};

}  // namespace vanishio::testing
