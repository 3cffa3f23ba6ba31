#pragma once
// The names of the accessibility protocol that both the connection and the
// objects speak: services, object paths and interfaces.

namespace vanishio::atspi::protocol {

inline constexpr char kRegistry[] = "org.a11y.atspi.Registry";
inline constexpr char kObjectsPath[] = "/org/a11y/atspi/accessible";
inline constexpr char kRootPath[] = "/org/a11y/atspi/accessible/root";
inline constexpr char kNullPath[] = "/org/a11y/atspi/null";
inline constexpr char kCachePath[] = "/org/a11y/atspi/cache";

inline constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
inline constexpr char kApplication[] = "org.a11y.atspi.Application";
inline constexpr char kComponent[] = "org.a11y.atspi.Component";
inline constexpr char kText[] = "org.a11y.atspi.Text";
inline constexpr char kImage[] = "org.a11y.atspi.Image";
inline constexpr char kAction[] = "org.a11y.atspi.Action";
inline constexpr char kCache[] = "org.a11y.atspi.Cache";
inline constexpr char kSocket[] = "org.a11y.atspi.Socket";
inline constexpr char kObjectEvents[] = "org.a11y.atspi.Event.Object";
inline constexpr char kWindowEvents[] = "org.a11y.atspi.Event.Window";

// Where the session bus says whether assistive technology is on, and where
// the accessibility bus is.
inline constexpr char kStatusService[] = "org.a11y.Bus";
inline constexpr char kStatusPath[] = "/org/a11y/bus";
inline constexpr char kStatus[] = "org.a11y.Status";

}  // namespace vanishio::atspi::protocol
