#include "platform/x11/DesktopSettings.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/x11/ErrorTrap.h"
#include "platform/x11/Properties.h"
#include "platform/x11/XSettings.h"

namespace vanishio::x11 {

DesktopSettings::DesktopSettings(Display* display, unsigned long root, ErrorTrapState& trap, SettingsAtoms atoms,
                                 const char* resources, std::optional<unsigned long> owner)
    : display_(display), root_(root), trap_(&trap), atoms_(atoms) {
    if (resources) resources_ = ParseDesktopResources(resources);
    if (resources_.dpi) return;
    if (owner) ReadXSettings(*owner);
    else ReloadXSettings();
}

bool DesktopSettings::WantsSettingsManager(const char* resources) {
    return !resources || !ParseDesktopResources(resources).dpi;
}

bool DesktopSettings::PropertyChanged(unsigned long window, unsigned long atom) {
    if (window == root_ && atom == atoms_.resourceManager) {
        ReloadResources();
        return true;
    }
    if (xsettingsOwner_ && window == xsettingsOwner_ && atom == atoms_.xsettingsSettings) return ManagerChanged();
    return false;
}

bool DesktopSettings::WindowDestroyed(unsigned long window) {
    return xsettingsOwner_ && window == xsettingsOwner_ && ManagerChanged();
}

bool DesktopSettings::OwnerAnnounced(unsigned long selection) {
    return selection == atoms_.xsettingsSelection && ManagerChanged();
}

void DesktopSettings::ReloadResources() {
    resources_ = ParseDesktopResources(ReadString(display_, root_, atoms_.resourceManager));
    if (!resources_.dpi && !xsettingsRead_) ReloadXSettings();
}

// The settings manager's density, and a watch on its window, whose
// PropertyNotify tells of new settings and whose DestroyNotify of the manager
// going. Read only where Xft.dpi is not given: the resources outrank it.
void DesktopSettings::ReloadXSettings() { ReadXSettings(XGetSelectionOwner(display_, atoms_.xsettingsSelection)); }

void DesktopSettings::ReadXSettings(unsigned long owner) {
    xsettingsRead_ = true;
    xsettingsDpi_.reset();
    xsettingsOwner_ = owner;
    if (!xsettingsOwner_) return;
    TrapScope scope(*trap_, display_);
    XSelectInput(display_, xsettingsOwner_, PropertyChangeMask | StructureNotifyMask);
    const std::string data = ReadString(display_, xsettingsOwner_, atoms_.xsettingsSettings);
    // The reply has come, so has any error of the requests before it: the
    // manager may have gone in between.
    if (!scope.SoFar()) {
        xsettingsOwner_ = 0;
        return;
    }
    const auto bytes = std::as_bytes(std::span(data));
    const std::span<const std::uint8_t> settings(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (const auto decoded = DecodeXSettings(settings)) xsettingsDpi_ = DpiFromXSettings(*decoded);
}

// A settings manager that starts, changes its settings or goes; it counts
// only where its density does.
bool DesktopSettings::ManagerChanged() {
    if (resources_.dpi) {
        xsettingsRead_ = false;  // read again once the resources no longer give it
        return false;
    }
    const int before = Dpi();
    ReloadXSettings();
    return Dpi() != before;
}

}  // namespace vanishio::x11
