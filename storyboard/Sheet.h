#pragma once
// The storyboard as one picture: every screen of a run framed as the
// standard desktop frames it, with its time, and under them a time line with
// the screens above it and the sound cues below.

#include <string>

#include "platform/Bitmap.h"
#include "storyboard/Storyboard.h"

namespace vanishio::storyboard {

Bitmap DrawSheet(const Story& run, const std::string& title);

}  // namespace vanishio::storyboard
