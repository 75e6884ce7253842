#pragma once
// The developers' rooms (Room20 and the editors).
namespace engine {
class Room;
}

namespace editors {

// A developers' room entered on a player's build: logged, and the game goes
// back to the main menu. Returns true when the room was refused.
bool refuse_on_player_build(engine::Room& r);

}  // namespace editors
