#pragma once
// How the game boots: the data it loads and the rooms it declares.
#include "platform/app.h"

namespace shell {

platform::AppSetup app_setup();

}  // namespace shell
