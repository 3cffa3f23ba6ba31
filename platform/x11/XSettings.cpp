/*
 * Decodes the block of bytes in which a settings manager publishes its settings, and takes the
 * screen density from the result. A bounds-checked reader walks the data once, front to back, in
 * the byte order its first byte names. Only integer settings are kept; the others are stepped over
 * to reach the next. Data cut short or of unknown type yields an error and none of the settings
 * read so far.
 */
#include "platform/x11/XSettings.h"

#include <string_view>

#include "platform/x11/DesktopResources.h"

namespace vanishio::x11 {

namespace {

// Reads the numbers and names of the property in its own byte order; each
// read fails, rather than reading past the end, on data cut short.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, bool mostSignificantFirst)
        : data_(data), mostSignificantFirst_(mostSignificantFirst) {}

    std::optional<std::uint32_t> Number(std::size_t bytes) {
        if (left() < bytes) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // Takes the most significant byte first in either order: bytes 01 02 give 0x0102, or
            // 0x0201 when the least significant leads.
            const std::uint32_t byte = data_[at_ + (mostSignificantFirst_ ? i : bytes - 1 - i)];
            value = value << 8 | byte;
        }
        at_ += bytes;
        return value;
    }

    // `length` bytes and the padding to the next multiple of 4.
    std::optional<std::string_view> Padded(std::size_t length) {
        const std::size_t padded = (length + 3) / 4 * 4;
        // The first test catches a length so near the maximum that rounding up wrapped round to a
        // small number. Otherwise 5 becomes 8.
        if (padded < length || left() < padded) return std::nullopt;
        // A view into the caller's data, not a copy.
        const std::string_view text(reinterpret_cast<const char*>(data_.data() + at_), length);
        at_ += padded;
        return text;
    }

    bool Skip(std::size_t bytes) {
        if (left() < bytes) return false;
        at_ += bytes;
        return true;
    }

private:
    std::size_t left() const { return data_.size() - at_; }

    std::span<const std::uint8_t> data_;
    bool mostSignificantFirst_;
    std::size_t at_ = 0;
};

enum : std::uint32_t { kInteger = 0, kString = 1, kColour = 2 };

}  // namespace

Expected<XSettings> DecodeXSettings(std::span<const std::uint8_t> data) {
    if (data.empty()) return Error{"XSETTINGS: no data"};
    if (data[0] > 1) return Error{"XSETTINGS: no byte order"};
    Reader in(data, data[0] == 1);
    // Its result can be ignored: with under 4 bytes nothing is skipped and the next read fails
    // too.
    in.Skip(4);
    const auto serial = in.Number(4);
    const auto count = in.Number(4);
    if (!serial || !count) return Error{"XSETTINGS: the header is cut short"};

    XSettings settings;
    // A huge count can't run on, since each round uses up at least 8 bytes or returns.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = in.Number(1);
        if (!type || !in.Skip(1)) return Error{"XSETTINGS: cut short in setting " + std::to_string(i)};
        const auto nameLength = in.Number(2);
        const auto name = nameLength ? in.Padded(*nameLength) : std::nullopt;
        if (!name || !in.Number(4)) return Error{"XSETTINGS: cut short in setting " + std::to_string(i)};
        switch (*type) {
        case kInteger: {
            const auto value = in.Number(4);
            if (!value) return Error{"XSETTINGS: cut short in " + std::string(*name)};
            // The bits are reread as signed, so 0xFFFFFFFF is -1; of two settings with one name
            // the later wins.
            settings.integers.insert_or_assign(std::string(*name), static_cast<std::int32_t>(*value));
            break;
        }
        case kString: {
            const auto length = in.Number(4);
            if (!length || !in.Padded(*length)) return Error{"XSETTINGS: cut short in " + std::string(*name)};
            break;
        }
        case kColour:
            if (!in.Skip(8)) return Error{"XSETTINGS: cut short in " + std::string(*name)};
            break;
        // The length of an unknown type is unknown too, so the next setting can't be found.
        default: return Error{"XSETTINGS: " + std::string(*name) + " is of no known type"};
        }
    }
    return settings;
}

std::optional<int> DpiFromXSettings(const XSettings& settings) {
    const auto dpi = settings.integers.find("Xft/DPI");
    if (dpi == settings.integers.end()) return std::nullopt;
    // The setting is in 1024ths of a dot per inch: 98304 means 96.
    return PlausibleDpi(dpi->second / 1024.0);
}

}  // namespace vanishio::x11
