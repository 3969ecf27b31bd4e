#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Notes for long autoplay runs: each time the holes holed reach a multiple of kHolesApart, one
// JSON line with the hole count, the frame, the engine's counts (objects, tweens, routines),
// the errors logged so far, the process's peak and current resident memory and the median
// update and draw times of the frames since the last note. A run that holds steady keeps the
// counts and the memory level and its medians flat from one note to the next.
//
// Each note goes to the file as it is taken, so a run stopped early keeps what it noted.
class SoakLog {
  public:
    static constexpr int kHolesApart = 100;

    // Creates (or empties) the file; error() says why it could not.
    explicit SoakLog(const std::string& path);
    ~SoakLog();
    SoakLog(const SoakLog&) = delete;
    SoakLog& operator=(const SoakLog&) = delete;

    // After each frame, with that frame's times and the holes holed so far.
    void addFrame(const Engine& engine, std::uint64_t frame, int holed, double updateMs,
                  double drawMs);
    // Closes the file: "" when every note was written, else what went wrong.
    std::string close();

  private:
    void note(const Engine& engine, std::uint64_t frame, int holed);

    std::FILE* file_ = nullptr;
    std::string error_;
    int nextNoteAt_ = kHolesApart;
    std::vector<double> updateMs_;
    std::vector<double> drawMs_;
};

}  // namespace engine
