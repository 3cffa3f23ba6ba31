/*
 * Decodes Ogg Vorbis files into interleaved 16-bit frames. Open finds the library's functions,
 * opens the file and fixes the format from the stream's info; ReadFrames then fills the caller's
 * buffer from the same decoder, which closes the file when the reader goes.
 */
#include "platform/sound/OggReader.h"

#include <vorbis/vorbisfile.h>

#include "platform/SharedLibrary.h"

namespace vanishio {

struct OggReader::Decoder {
    // Stays the first member: the pointers below are initialised from it, in order of declaration.
    SharedLibrary library{"libvorbisfile.so.3"};
    decltype(&ov_fopen) open = library.Find<decltype(ov_fopen)>("ov_fopen");
    decltype(&ov_info) info = library.Find<decltype(ov_info)>("ov_info");
    decltype(&ov_read) read = library.Find<decltype(ov_read)>("ov_read");
    decltype(&ov_clear) clear = library.Find<decltype(ov_clear)>("ov_clear");
    OggVorbis_File file{};
    bool opened = false;

    bool Complete() const { return open && info && read && clear; }
    ~Decoder() {
        // Only a file that ov_fopen accepted may be cleared.
        if (opened) clear(&file);
    }
};

std::unique_ptr<OggReader> OggReader::Open(const std::filesystem::path& file) {
    auto decoder = std::make_unique<Decoder>();
    if (!decoder->Complete() || decoder->open(file.c_str(), &decoder->file) != 0) return nullptr;
    decoder->opened = true;
    const vorbis_info* info = decoder->info(&decoder->file, -1);
    // Returning here still closes the file, through the decoder's destructor.
    if (!info || !PlayableLayout(info->channels, info->rate)) return nullptr;
    const auto channels = static_cast<unsigned>(info->channels);
    const WaveFormat format{WaveFormat::Sample::S16, channels, static_cast<unsigned>(info->rate), 2 * channels};
    return std::unique_ptr<OggReader>(new OggReader(std::move(decoder), format));
}

OggReader::OggReader(std::unique_ptr<Decoder> decoder, WaveFormat format)
    : decoder_(std::move(decoder)), format_(format) {}

OggReader::~OggReader() = default;

std::size_t OggReader::ReadFrames(std::span<std::byte> into) {
    // Rounded down to whole frames: 10 bytes of 4-byte stereo frames give 8.
    const std::size_t want = into.size() / format_.frameBytes * format_.frameBytes;
    std::size_t have = 0;
    // ov_read gives at most one packet's samples a call, always whole frames.
    while (have < want) {
        int section = 0;
        // Little-endian, 2-byte, signed samples, matching the S16 that Open declares.
        const long got = decoder_->read(&decoder_->file, reinterpret_cast<char*>(into.data()) + have,
                                        static_cast<int>(want - have), 0, 2, 1, &section);
        if (got <= 0) break;  // the end, or damage (read as the end)
        have += static_cast<std::size_t>(got);
    }
    return have / format_.frameBytes;
}

}  // namespace vanishio
