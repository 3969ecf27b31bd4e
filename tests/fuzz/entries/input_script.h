#pragma once

// Input scripts (--play-input): parsed, then played frame by frame up to the last command.
#include "../fuzz_support.h"
#include "engine/app/input_script.h"
#include "engine/input/input.h"

namespace fuzz {

inline void inputScriptEntry(std::string_view input) {
    beginInput();
    engine::ParseScriptResult parsed = engine::parseInputScript(input, "fuzz.txt");
    if (!parsed.error.empty()) {
        if (!parsed.commands.empty())
            broken("a script with an error kept commands");
        return;
    }
    engine::Input::reset();
    std::vector<const engine::ScriptCommand*> others;
    std::uint64_t previous = 0;
    engine::InputScriptPlayer player(parsed.commands);
    // Only the frames that hold commands: a script may name frames far apart.
    for (const engine::ScriptCommand& command : parsed.commands) {
        if (command.frame < previous)
            broken("frames went down");
        previous = command.frame;
        engine::Input::beginFrame();
        player.commandsFor(command.frame, others);
    }
    if (!player.finished())
        broken("the player did not reach the last command");
}

}  // namespace fuzz
