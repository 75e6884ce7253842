#pragma once
// One fuzz input through the battle line reader and parser, with every
// promise the protocol makes checked: lines stay under the cap, parsed
// values are finite and in range, names carry no control byte, and a
// message written out parses back to itself. The libFuzzer target and the
// test that replays the seed corpus both run inputs through this.
#include <cstddef>
#include <cstdint>
#include <string>

namespace battle_fuzz {

// True when every check held; otherwise false with the broken promise in `why`.
bool check_input(const std::uint8_t* data, std::size_t size, std::string* why);

}  // namespace battle_fuzz
