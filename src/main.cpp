// coinshelf: flick coins from the launch table onto the shelves.
#include <exception>
#include <iostream>

#include "platform/app.h"
#include "shell/boot.h"

int main(int argc, char** argv) {
    try {
        return platform::run_app(argc, argv, shell::app_setup());
    } catch (const std::exception& e) {
        std::cerr << "coinshelf: " << e.what() << "\n";
        return 1;
    }
}
