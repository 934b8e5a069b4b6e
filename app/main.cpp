#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    haul::app::Options options;
    try {
        options = haul::app::ParseArguments(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "haul: " << e.what() << "\n\n" << haul::app::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << haul::app::Usage();
        return 0;
    }
    return haul::app::Run(options, std::cout, std::cerr);
}
