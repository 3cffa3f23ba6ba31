#include "runtime/ReadFaces.h"

#include <fcntl.h>
#include <fontconfig/fcfreetype.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>

#include "platform/UniqueFd.h"

namespace vanishio {

namespace {

// pread until `count` bytes or the end of the file; what it read.
std::size_t ReadAt(int fd, unsigned char* buffer, std::size_t count, std::size_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// A font file FreeType reads from; FreeType closes it when it is done with
// the face, or at once where the face does not open. FreeType reads a few
// bytes at a time (a glyph's metrics, then its outline), so the file is
// read in blocks, the last few kept: a glyph's reads then mostly come from
// blocks already read.
struct FileStream {
    static constexpr std::size_t kBlock = 8 * 1024;
    static constexpr std::size_t kBlocksKept = 4;
    struct Block {
        std::size_t start = 0, size = 0;
        unsigned long used = 0;  // when last read from; 0: never read
        std::array<unsigned char, kBlock> bytes;
    };

    UniqueFd fd;
    FT_StreamRec stream{};
    std::array<Block, kBlocksKept> blocks;
    unsigned long reads = 0;

    // The block that holds `offset`, read in place of the least recently
    // used where it is not kept; none past the end of the file.
    const Block* BlockAt(std::size_t offset) {
        const std::size_t start = offset / kBlock * kBlock;
        auto kept =
            std::ranges::find_if(blocks, [&](const Block& block) { return block.used && block.start == start; });
        if (kept == blocks.end()) {
            kept = std::ranges::min_element(blocks, {}, &Block::used);
            kept->start = start;
            kept->size = ReadAt(fd.get(), kept->bytes.data(), kBlock, start);
        }
        kept->used = ++reads;
        return kept->size > offset - start ? &*kept : nullptr;
    }
};

// FreeType's read: `count` bytes at `offset`, or with a count of 0 a seek,
// which answers 0 where it stays within the file. A read of more than a
// block goes to the file directly.
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset <= stream->size ? 0 : 1;
    auto& file = *static_cast<FileStream*>(stream->descriptor.pointer);
    if (count > FileStream::kBlock) return ReadAt(file.fd.get(), buffer, count, offset);
    unsigned long done = 0;
    while (done < count) {
        const FileStream::Block* block = file.BlockAt(offset + done);
        if (!block) break;
        const std::size_t from = offset + done - block->start;
        const std::size_t take = std::min<std::size_t>(count - done, block->size - from);
        std::copy_n(block->bytes.data() + from, take, buffer + done);
        done += take;
    }
    return done;
}

void CloseStream(FT_Stream stream) {
    std::unique_ptr<FileStream>(static_cast<FileStream*>(stream->descriptor.pointer));
}

FT_Face OpenFace(FT_Library library, const char* file, int index) {
    UniqueFd fd(::open(file, O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    auto owned = std::make_unique<FileStream>();
    owned->fd = std::move(fd);
    owned->stream.size = static_cast<unsigned long>(status.st_size);
    owned->stream.descriptor.pointer = owned.get();
    owned->stream.read = &ReadStream;
    owned->stream.close = &CloseStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &owned.release()->stream;  // FreeType's from here on
    FT_Face face = nullptr;
    return FT_Open_Face(library, &args, index, &face) == 0 ? face : nullptr;
}

constexpr cairo_user_data_key_t kHeldKey{};

void GiveBack(void* held) {
    std::unique_ptr<std::shared_ptr<const ReadFaces::Face>>(static_cast<std::shared_ptr<const ReadFaces::Face>*>(held));
}

}  // namespace

ReadFaces::Library::~Library() { FT_Done_FreeType(handle); }

ReadFaces::Face::~Face() { FT_Done_Face(handle); }

ReadFaces::ReadFaces() {
    FT_Library handle = nullptr;
    if (FT_Init_FreeType(&handle) == 0) library_ = std::make_shared<const Library>(handle);
}

ReadFaces::~ReadFaces() = default;

bool ReadFaces::AddTo(FcPattern* pattern, const char* file, int index) {
    if (!library_) return false;
    auto found =
        std::ranges::find_if(faces_, [&](const auto& face) { return face->file == file && face->index == index; });
    if (found == faces_.end()) {
        FT_Face handle = OpenFace(library_->handle, file, index);
        if (!handle) return false;
        found = faces_.insert(faces_.end(), std::make_shared<const Face>(library_, handle, file, index));
    }
    return FcPatternAddFTFace(pattern, FC_FT_FACE, (*found)->handle) == FcTrue;
}

void ReadFaces::KeepFor(cairo_font_face_t* fontFace, const FcPattern* pattern) const {
    FT_Face handle = nullptr;
    if (FcPatternGetFTFace(pattern, FC_FT_FACE, 0, &handle) != FcResultMatch) return;
    const auto found = std::ranges::find(faces_, handle, &Face::handle);
    if (found == faces_.end()) return;
    auto held = std::make_unique<std::shared_ptr<const Face>>(*found);
    // cairo hands out the same font face again for the same face and
    // options; setting the key again gives back what it held before.
    if (cairo_font_face_set_user_data(fontFace, &kHeldKey, held.get(), &GiveBack) == CAIRO_STATUS_SUCCESS)
        held.release();
}

}  // namespace vanishio
