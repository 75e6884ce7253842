#pragma once
// The background music: one controller for the whole run that plays the
// room's track at every room start (the bouncy play track in the classic
// room, the stage map and the arcade levels, the calm menu track
// everywhere else) and brings the music back up after an important sound
// has ducked it.
#include <string>

#include "engine/instance.h"

namespace shell {

inline constexpr const char* kMenuTrack = "snd_218";
inline constexpr const char* kPlayTrack = "snd_47";
inline constexpr const char* kMusicGroup = "music";

// The rooms that play the play track.
bool is_play_music_room(const std::string& room_name);

class obj_fon_music : public engine::Instance {
    OBJECT(obj_fon_music, engine::Instance)
    std::string fon = kMusicGroup;   // the audio group the tracks play in

    void on_create() override;
    void step() override;
    void room_start() override;
    void dump_fields(nlohmann::json& j) const override;

    // The room's track, when the music is on: a track that is already
    // right keeps playing without a restart. The music toggle runs it too.
    void start_room_music();
};

// The controller, made on the first call; rooms call this so the music runs
// whichever room the run starts in.
obj_fon_music& ensure_music();

}  // namespace shell
