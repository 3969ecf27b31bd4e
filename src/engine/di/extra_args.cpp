/*
 * Compares the types of the stored values with the types the made object asked for, and words the
 * mismatch for an error line.
 */
#include "engine/di/extra_args.h"

namespace engine {

std::string ExtraArgs::unmatched() const {
    std::string problem;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const std::type_info& given = values_[i].type();
        bool taken = false;
        // One read covers every value of its type: a single get of float accounts for two floats.
        for (const Asked& a : asked_)
            taken = taken || *a.type == given;
        if (taken)
            continue;
        problem += problem.empty() ? "extra argument " : ", argument ";
        problem += std::to_string(i) + " (" + readableTypeName(given) + ")";
    }
    if (problem.empty())
        return problem;
    problem += " matches no parameter";
    if (asked_.empty())
        return problem + "; it takes no extra arguments";
    // A double given where a float was asked for ends as "extra argument 0 (double) matches no
    // parameter; its parameters: 0 float (took its default)".
    problem += "; its parameters: ";
    for (std::size_t i = 0; i < asked_.size(); ++i) {
        if (i > 0)
            problem += ", ";
        problem += std::to_string(i) + " " + readableTypeName(*asked_[i].type);
        if (!asked_[i].found)
            problem += " (took its default)";
    }
    return problem;
}

}  // namespace engine
