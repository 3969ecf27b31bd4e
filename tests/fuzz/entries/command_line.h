#pragma once

// The command line: the input is the arguments after the program's name, separated by NULs.
#include <string>
#include <string_view>
#include <vector>

#include "../fuzz_support.h"
#include "engine/app/command_line.h"

namespace fuzz {

inline void commandLineEntry(std::string_view input) {
    std::vector<std::string> args{"vantry-golf"};
    std::string current;
    for (char c : input) {
        if (c == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    engine::ParseResult result =
        engine::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    // Exactly one of the two answers.
    if (result.options.has_value() == !result.error.empty())
        broken("the command line gave both options and an error, or neither");
    if (result.options)
        for (const auto& [key, value] : result.options->prefs) {
            int number = 0;
            engine::isIntegerLiteral(value, number);
        }
}

}  // namespace fuzz
