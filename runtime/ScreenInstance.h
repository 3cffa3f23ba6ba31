#pragma once
// A loaded screen and all it owns: its window, its pictures (decoded and
// brought to the size they are drawn at), its
// controls placed in pixels at the density it was laid out for, its timers
// on their grid and the state of its button and labels. What its window
// shows is the desktop's to keep: the screen is drawn anew each time it
// changes. Load builds one from its ScreenDef; the screen manager runs it.

#include <memory>
#include <vector>

#include "platform/Desktop.h"
#include "runtime/ControlInput.h"
#include "runtime/Drawing.h"
#include "runtime/Pictures.h"
#include "runtime/PicturesAhead.h"
#include "runtime/ScreenDescription.h"
#include "runtime/ScreenModel.h"

namespace vanishio {

// The window frame a screen's border style and title bar ask for.
Frame FrameOf(const ScreenDef& def);

struct ScreenInstance {
    struct Timer {
        const ControlDef* def;
        Milliseconds interval;
        TimePoint due;  // next tick on the grid load + k * interval
    };

    // Makes it (below) and starts the timers. An Error says why the screen
    // could not be loaded (LoadFailure.h).
    [[nodiscard]] static Expected<std::unique_ptr<ScreenInstance>> Load(const ScreenDef& def, Desktop& desktop,
                                                                        Renderer& renderer,
                                                                        PicturesDecodedAhead* ahead = nullptr,
                                                                        std::span<const PictureName> names = {});
    // Lays it out (below), renders it as it will first be seen (shown,
    // active, its button focused) and creates the window, not yet shown,
    // with that image; the window is described (ScreenDescription.h) with
    // the pictures' `names`. The timers are not yet due. An Error as for
    // Load.
    [[nodiscard]] static Expected<std::unique_ptr<ScreenInstance>> Make(const ScreenDef& def, Desktop& desktop,
                                                                        Renderer& renderer,
                                                                        PicturesDecodedAhead* ahead = nullptr,
                                                                        std::span<const PictureName> names = {});
    // What its window is made from, at `dpi`: the icon's images decoded, the
    // pictures decoded and brought to the size they are drawn at, the
    // controls placed (an AutoSize label fitted to its caption) and the
    // timers listed, not yet due. A picture that `ahead` has decoded is
    // taken from it rather than decoded again. An Error as for Load.
    [[nodiscard]] static Expected<std::unique_ptr<ScreenInstance>> LayOut(const ScreenDef& def, int dpi,
                                                                          Renderer& renderer,
                                                                          PicturesDecodedAhead* ahead = nullptr);

    explicit ScreenInstance(const ScreenDef& d) : def(d) {}

    // The first tick of each timer one interval from `now`.
    void StartTimers(TimePoint now) {
        for (Timer& t : timers) t.due = now + t.interval;
    }

    // Draws it as it looks now, in `colours`, and shows that in its window.
    // A screen that is one whole picture (SolePicture, Drawing.h) is shown
    // from the picture itself.
    void Present(Desktop& desktop, Renderer& renderer, const SystemColours& colours) const;

    const ScreenDef& def;
    WindowId window = 0;
    int width = 0, height = 0;  // client pixels
    int dpi = kStandardDpi;     // the density it was laid out at
    // As drawn; PlacedControl points into it.
    std::vector<Bitmap> pictures;
    std::vector<PlacedControl> controls;  // labels, images, button; list order
    std::vector<Timer> timers;
    std::vector<Bitmap> icons;  // until the window is made with them
    const ControlDef* button = nullptr;
    ControlInput input;
    ButtonLook look;
    bool active = false;     // its window has the keyboard
    bool redrawDue = false;  // its look changed while an event was handled
};

}  // namespace vanishio
