#pragma once
// A settings manager of a test's own: on a connection of its own it takes
// the screen's XSETTINGS selection, publishes Xft/DPI (and a string beside
// it, as real managers publish many settings) and announces itself on the
// root. Gone with this object, as a manager that ends is.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vanishio::testing {

// The property's bytes in this machine's byte order: the integers, then the
// strings, each by name.
std::vector<std::uint8_t> EncodeXSettings(const std::vector<std::pair<std::string, std::int32_t>>& integers,
                                          const std::vector<std::pair<std::string, std::string>>& strings);

class XSettingsOwner {
public:
    // Owns nothing where the display cannot be opened or another manager owns the selection.
    XSettingsOwner(const std::string& displayName, double dpi);
    ~XSettingsOwner();
    XSettingsOwner(const XSettingsOwner&) = delete;
    XSettingsOwner& operator=(const XSettingsOwner&) = delete;

    bool Owns() const;
    void SetDpi(double dpi);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vanishio::testing
