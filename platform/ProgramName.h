#pragma once
// The program's two names, each spelled here only: the command's, which
// starts each line it writes to stderr and names it to the sound system and
// as WM_CLASS's instance; and the one shown, which is WM_CLASS's class, the
// X resources' class, the sound system's application name and the message
// box's title.

namespace vanishio {

inline constexpr char kCommandName[] = "vanishio";
inline constexpr char kShownName[] = "Vanishio";

}  // namespace vanishio
