// libFuzzer target: random bytes as a save, a cloud copy and a catalogue.
//     cmake --preset fuzz && cmake --build --preset fuzz
//     build-fuzz/fuzz/saves_fuzz fuzz/corpus/saves
#include "saves_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_saves_one_input(data, size);
}
