#pragma once
// The desktop's settings, the one owner of where the density and colours come
// from: the X resources (DesktopResources.h) give both; where they give no
// density, the settings manager's Xft/DPI does (XSettings.h), else the
// standard 96. Both are watched: the desktop routes it the server's events
// about them, and reports each change it says counts as SchemeChanged.

#include <optional>

#include "platform/SystemColours.h"
#include "platform/x11/DesktopResources.h"
#include "platform/x11/ErrorTrapState.h"

struct _XDisplay;

namespace vanishio::x11 {

struct SettingsAtoms {
    unsigned long resourceManager = 0, xsettingsSelection = 0, xsettingsSettings = 0;
};

class DesktopSettings {
public:
    DesktopSettings() = default;
    // Reads them; `resources` is the RESOURCE_MANAGER Xlib read as it opened
    // the display (null where there is none), `owner` the settings
    // manager's window where it was asked for already (0: none runs).
    DesktopSettings(_XDisplay* display, unsigned long root, ErrorTrapState& trap, SettingsAtoms atoms,
                    const char* resources, std::optional<unsigned long> owner = std::nullopt);
    // Whether the settings manager is read at all: only where the resources
    // give no density.
    static bool WantsSettingsManager(const char* resources);

    int Dpi() const { return resources_.dpi.value_or(xsettingsDpi_.value_or(kStandardDpi)); }
    SystemColours Colours() const { return resources_.colours; }

    // What the server says; each returns whether the change counts, to be
    // reported. A property of the root or the settings manager's window:
    bool PropertyChanged(unsigned long window, unsigned long atom);
    // A window destroyed (the settings manager's, perhaps):
    bool WindowDestroyed(unsigned long window);
    // A new owner of `selection` announced on the root (a settings manager
    // starting, perhaps):
    bool OwnerAnnounced(unsigned long selection);

private:
    void ReloadResources();
    void ReloadXSettings();
    void ReadXSettings(unsigned long owner);
    bool ManagerChanged();

    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;
    ErrorTrapState* trap_ = nullptr;
    SettingsAtoms atoms_;
    DesktopResources resources_;
    // The settings manager's density, where the resources give none.
    std::optional<int> xsettingsDpi_;
    unsigned long xsettingsOwner_ = 0;
    bool xsettingsRead_ = false;
};

}  // namespace vanishio::x11
