#pragma once
// The endless well's room, as a definition the chunk editor builds on.
#include "engine/room.h"

namespace well {

engine::RoomDef well_room_def();

}  // namespace well
