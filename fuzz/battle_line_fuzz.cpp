// libFuzzer target over the battle line reader and parser (the fuzz preset).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle_line_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    if (!battle_fuzz::check_input(data, size, &why)) {
        std::fprintf(stderr, "battle line check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
