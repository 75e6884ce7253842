/*
 * Builds the shared Globals on first use and resets it in place.
 */
#include "shell/globals.h"

namespace shell {

Globals& G() {
    static Globals g;
    return g;
}

void reset_globals() { G() = Globals{}; }

}  // namespace shell
