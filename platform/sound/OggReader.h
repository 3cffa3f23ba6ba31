#pragma once
// Reading an Ogg Vorbis file (the sound theme's sounds are .oga) as 16-bit
// frames, through libvorbisfile, opened at run time like the rest of the
// sound libraries; where it is not installed nothing is read.

#include <filesystem>
#include <memory>

#include "platform/sound/WaveFile.h"

namespace vanishio {

class OggReader final : public SoundReader {
public:
    // Nothing when the file is no Ogg Vorbis or libvorbisfile is missing.
    [[nodiscard]] static std::unique_ptr<OggReader> Open(const std::filesystem::path& file);
    ~OggReader() override;

    const WaveFormat& Format() const override { return format_; }
    std::size_t ReadFrames(std::span<std::byte> into) override;

private:
    struct Decoder;
    OggReader(std::unique_ptr<Decoder> decoder, WaveFormat format);

    std::unique_ptr<Decoder> decoder_;
    WaveFormat format_;
};

}  // namespace vanishio
