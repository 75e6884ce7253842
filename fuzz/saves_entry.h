#pragma once
// One input for the readers of what a device or a server can hand the game:
// the local save (the protected map file and the map it holds), the cloud
// slot's text and the store catalogue (a reply and the cache file). The
// libFuzzer target feeds random bytes through it; a test replays the seed
// corpus and the saved crash inputs through the same function.
#include <cstddef>
#include <cstdint>

int fuzz_saves_one_input(const std::uint8_t* data, std::size_t size);
