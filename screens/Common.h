#pragma once
// What every screen table needs: the model's types, the assets, and the
// control kinds spelled plainly as the tables read best.

#include "assets/Assets.h"
#include "runtime/ScreenModel.h"

namespace vanishio::screens {

using enum ControlKind;
using namespace vanishio::assets;

}  // namespace vanishio::screens
