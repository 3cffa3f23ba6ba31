#pragma once
// A sound player that plays nothing, for a run whose sound does not matter.

#include "platform/sound/SoundPlayer.h"

namespace vanishio::testing {

class Silence final : public SoundPlayer {
public:
    void Play(const SoundRequest&) override {}
};

}  // namespace vanishio::testing
