/*
 * Turns the command line into options and hands them to Run, whose result is the exit code; help
 * and version text end the program early with 0.
 */
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/core/log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    haul::app::Options options;
    try {
        options = haul::app::ParseArguments(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "haul: " << e.what() << "\ntry 'haul --help'\n";
        // Exit code 2 marks arguments that could not be parsed.
        return 2;
    }
    if (options.help) {
        std::cout << haul::app::Usage();
        return 0;
    }
    if (options.version) {
        std::cout << haul::app::VersionText() << "\n";
        return 0;
    }
    return haul::app::Run(options, std::cout, std::cerr);
}
