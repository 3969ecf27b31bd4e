#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Notes for long autoplay runs: each time the holes holed reach a multiple of kHolesApart, one
// JSON line with the hole count, the frame, the engine's counts (objects, tweens, routines),
// the errors logged so far, the process's peak and current resident memory and the median
// update and draw times of the frames since the last note. A run that holds steady keeps the
// counts and the memory level and its medians flat from one note to the next.
class SoakLog {
  public:
    static constexpr int kHolesApart = 100;

    SoakLog();
    // After each frame, with that frame's times and the holes holed so far.
    void addFrame(const Engine& engine, std::uint64_t frame, int holed, double updateMs,
                  double drawMs);
    // Every note, one JSON object a line.
    std::string text() const { return text_; }

  private:
    void note(const Engine& engine, std::uint64_t frame, int holed);

    int nextNoteAt_ = kHolesApart;
    std::vector<double> updateMs_;
    std::vector<double> drawMs_;
    std::string text_;
};

}  // namespace engine
