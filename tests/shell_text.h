#pragma once

// Small helpers for tests that run the game binary through the shell and read what it wrote.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// `s` as one shell word: single-quoted, with any single quote inside closed, escaped and
// reopened, so paths holding spaces or quotes reach the program as they are.
inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The whole file, byte for byte; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
