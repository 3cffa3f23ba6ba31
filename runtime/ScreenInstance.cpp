#include "runtime/ScreenInstance.h"

#include "runtime/LoadFailure.h"
#include "runtime/PictureScaling.h"

namespace vanishio {

Frame FrameOf(const ScreenDef& def) { return def.HasTitleBar() ? Frame::TitleBar : Frame::Undecorated; }

namespace {

// `asset` as the screen uses it: taken from the decode ahead where it was
// decoded there, else decoded now.
Expected<DecodedPicture> Decode(const ScreenDef& def, const PictureAsset& asset, PicturesDecodedAhead* ahead) {
    std::optional<Expected<DecodedPicture>> taken = ahead ? ahead->Take(asset) : std::nullopt;
    Expected<DecodedPicture> picture = taken ? std::move(*taken) : DecodePicture(asset);
    if (!picture)
        return ScreenFailed(
            def.name, "loaded",
            "its picture " + std::string(asset.name) + " is damaged (" + picture.error().message + ").");
    return picture;
}

// All of it but its images' pictures: what its window is made with.
Expected<std::unique_ptr<ScreenInstance>> Place(const ScreenDef& def, int dpi, Renderer& renderer,
                                                PicturesDecodedAhead* ahead) {
    auto instance = std::make_unique<ScreenInstance>(def);
    instance->dpi = dpi;
    instance->width = TwipsToPixels(def.ClientWidth, dpi);
    instance->height = TwipsToPixels(def.ClientHeight, dpi);
    // Refused before anything is drawn: at an absurd density the image alone
    // would take gigabytes.
    if (!WindowSizeFits(instance->width, instance->height))
        return ScreenFailed(def.name, "created",
                            "a window of " + std::to_string(instance->width) + " x " +
                                std::to_string(instance->height) + " pixels is larger than the desktop allows.");

    if (def.Icon) {
        Expected<DecodedPicture> icon = Decode(def, *def.Icon, ahead);
        if (!icon) return icon.error();
        instance->icons = std::move(icon).value().images;
    }

    for (const ControlDef& c : def.controls) {
        const Rect box = BoxPixels(c, dpi);
        switch (c.kind) {
        case ControlKind::Timer: instance->timers.push_back({&c, Milliseconds(c.Interval), {}}); break;
        case ControlKind::CommandButton:
            instance->button = &c;
            instance->controls.push_back({&c, box, nullptr});
            break;
        case ControlKind::Label:
            if (c.AutoSize) {
                const auto [w, h] = renderer.FitLabel(c, dpi);
                instance->controls.push_back({&c, {box.x, box.y, w, h}, nullptr});
            } else {
                instance->controls.push_back({&c, box, nullptr});
            }
            break;
        case ControlKind::Image: instance->controls.push_back({&c, box, nullptr}); break;
        }
    }

    instance->look.focused = instance->button != nullptr;
    return instance;
}

// Each image's picture, decoded and brought to the size it is drawn at.
Expected<void> BringPictures(ScreenInstance& instance, PicturesDecodedAhead* ahead) {
    // All of them first, so the placed controls can point into a vector that
    // no longer grows.
    std::size_t pictureCount = 0;
    for (const PlacedControl& placed : instance.controls)
        if (placed.def->kind == ControlKind::Image && placed.def->Picture) ++pictureCount;
    instance.pictures.reserve(pictureCount);

    for (PlacedControl& placed : instance.controls) {
        const ControlDef& c = *placed.def;
        if (c.kind != ControlKind::Image || !c.Picture) continue;
        // Drawn at the same share of the inner area as at 96 dpi: the whole
        // of it, for every picture of the screens.
        Expected<DecodedPicture> read = Decode(instance.def, *c.Picture, ahead);
        if (!read) return read.error();
        DecodedPicture& decoded = *read;
        const Bitmap& natural = decoded.Natural();
        const Rect standard = InnerArea(c, BoxPixels(c), kStandardDpi), inner = InnerArea(c, placed.box, instance.dpi);
        const int width = DrawnLength(natural.width, standard.width, inner.width),
                  height = DrawnLength(natural.height, standard.height, inner.height);
        // At its own size the decoded picture itself is kept: copying a
        // large one would hold up the screen's first showing.
        if (width == natural.width && height == natural.height)
            instance.pictures.push_back(
                std::move(decoded.images[static_cast<std::size_t>(&natural - decoded.images.data())]));
        else instance.pictures.push_back(ScalePicture(natural, width, height));
        placed.picture = &instance.pictures.back();
    }
    return {};
}

}  // namespace

Expected<std::unique_ptr<ScreenInstance>> ScreenInstance::LayOut(const ScreenDef& def, int dpi, Renderer& renderer,
                                                                 PicturesDecodedAhead* ahead) {
    Expected<std::unique_ptr<ScreenInstance>> placed = Place(def, dpi, renderer, ahead);
    if (!placed) return placed;
    if (const Expected<void> pictured = BringPictures(**placed, ahead); !pictured) return pictured.error();
    return placed;
}

Expected<std::unique_ptr<ScreenInstance>> ScreenInstance::Load(const ScreenDef& def, Desktop& desktop,
                                                               Renderer& renderer, PicturesDecodedAhead* ahead,
                                                               std::span<const PictureName> names) {
    Expected<std::unique_ptr<ScreenInstance>> made = Make(def, desktop, renderer, ahead, names);
    if (made) (*made)->StartTimers(desktop.Now());
    return made;
}

Expected<std::unique_ptr<ScreenInstance>> ScreenInstance::Make(const ScreenDef& def, Desktop& desktop,
                                                               Renderer& renderer, PicturesDecodedAhead* ahead,
                                                               std::span<const PictureName> names) {
    const int dpi = desktop.Dpi();
    Expected<std::unique_ptr<ScreenInstance>> placed = Place(def, dpi, renderer, ahead);
    if (!placed) return placed;
    std::unique_ptr<ScreenInstance> instance = std::move(placed).value();

    WindowSpec request;
    request.title = std::string(def.Caption);
    // The window holds the border the screen draws itself.
    request.width = instance->width + 2 * DrawnBorder(def, dpi);
    request.height = instance->height + 2 * DrawnBorder(def, dpi);
    request.frame = FrameOf(def);
    request.closeBox = request.frame == Frame::TitleBar && def.ControlBox;
    request.minimiseBox = request.closeBox && def.MinButton;
    request.maximiseBox = request.closeBox && def.MaxButton;
    request.centred = def.StartUpPosition == StartUp::CenterScreen;
    request.icons = std::move(instance->icons);
    request.description =
        DescribeScreen(def, instance->controls, instance->width, instance->height, DrawnBorder(def, dpi), names);

    // The window is made before its pictures are: a picture still being
    // decoded ahead (at the start, the splash) is finished meanwhile.
    const Expected<WindowId> window = desktop.CreateWindow(request);
    if (!window) return ScreenFailed(def.name, "created", window.error().message);
    instance->window = *window;
    if (const Expected<void> pictured = BringPictures(*instance, ahead); !pictured) {
        desktop.DestroyWindow(instance->window);
        return pictured.error();
    }

    instance->Present(desktop, renderer, desktop.Colours());
    return instance;
}

void ScreenInstance::Present(Desktop& desktop, Renderer& renderer, const SystemColours& colours) const {
    const ScreenView view{def, width, height, controls, colours, dpi, look};
    // Drawn, a whole picture would be the picture again, in a second bitmap
    // as large (a megabyte of fresh memory at 192 dpi).
    if (const Bitmap* picture = SolePicture(view)) desktop.Present(window, *picture);
    else desktop.Present(window, renderer.Render(view));
}

}  // namespace vanishio
