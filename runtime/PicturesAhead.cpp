/*
 * Collects a screen's icon and image pictures, decodes them in one background task and hands the
 * results out one at a time. The first Take blocks until the whole task is done.
 */
#include "runtime/PicturesAhead.h"

#include <system_error>

namespace vanishio {

PicturesDecodedAhead::PicturesDecodedAhead(const ScreenDef& screen, Decoder decode) {
    std::vector<const PictureAsset*> uses;
    if (screen.Icon) uses.push_back(screen.Icon);
    for (const ControlDef& c : screen.controls)
        if (c.kind == ControlKind::Image && c.Picture) uses.push_back(c.Picture);
    if (uses.empty()) return;
    try {
        // The task owns its list and decoder and does not touch this object.
        pending_ = std::async(std::launch::async, [uses = std::move(uses), decode = std::move(decode)] {
            std::vector<Decoded> decoded;
            decoded.reserve(uses.size());
            for (const PictureAsset* asset : uses) decoded.push_back({asset, decode(*asset)});
            return decoded;
        });
    } catch (const std::system_error&) {
        // No thread: Load decodes them all.
    }
}

std::optional<Expected<DecodedPicture>> PicturesDecodedAhead::Take(const PictureAsset& asset) {
    // get() leaves the future invalid, so later calls go straight to the stored results.
    if (pending_.valid()) decoded_ = pending_.get();
    for (Decoded& d : decoded_)
        if (d.asset == &asset && d.picture) {
            std::optional<Expected<DecodedPicture>> picture = std::move(d.picture);
            // A moved-from optional still holds a value; without the reset this use would be
            // handed out twice.
            d.picture.reset();
            return picture;
        }
    return std::nullopt;
}

}  // namespace vanishio
