#pragma once
// The pictures of one screen's images, decoded on a thread of their own
// from the moment this is made, so that the decode runs while the program
// does something else (at the start: while the display is opened and the
// window made) and the screen's Load only takes what is ready. The thread
// keeps off the CPU its maker was on where two others at least are left,
// and gives way to it (a lower priority) where fewer are.
// Each use of a picture in an image is decoded once and taken once; what was
// not decoded ahead, or was already taken, Load decodes itself, and so it
// does the screen's icon, which the window is made with, before its
// pictures.

#include <functional>
#include <future>
#include <optional>
#include <vector>

#include "runtime/Pictures.h"
#include "runtime/ScreenModel.h"

namespace vanishio {

class PicturesDecodedAhead {
public:
    using Decoder = std::function<Expected<DecodedPicture>(const PictureAsset&)>;

    // Starts the decode. Where no thread can be had, nothing is decoded
    // ahead and Load decodes as it would without this.
    explicit PicturesDecodedAhead(const ScreenDef& screen, Decoder decode = DecodePicture);

    // The next use of `asset` decoded ahead, as its decoder gave it (a
    // failure included), once the decode is done; nothing, at once, where
    // there is no use of it left.
    [[nodiscard]] std::optional<Expected<DecodedPicture>> Take(const PictureAsset& asset);

private:
    struct Decoded {
        const PictureAsset* asset;
        std::optional<Expected<DecodedPicture>> picture;  // emptied when taken
    };
    std::vector<const PictureAsset*> uses_;
    std::future<std::vector<Decoded>> pending_;  // its destructor waits for the thread
    std::vector<Decoded> decoded_;
};

}  // namespace vanishio
