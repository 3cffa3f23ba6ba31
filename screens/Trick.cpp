#include "screens/Trick.h"

#include "screens/Bindings.h"
#include "screens/ScreenTable.h"

namespace vanishio::screens {

Trick::Trick(Desktop& desktop, SoundPlayer& sound)
    : module1_(sound), manager_(desktop, kScreenTable, DispatchFrom(Bindings(), *this)) {}

int Trick::Run() {
    return manager_.Run(kStartScreen.name, [this] { module1_.PrepareSoundCues(); });
}

void Trick::Start() { manager_.Start(kStartScreen.name); }

}  // namespace vanishio::screens
