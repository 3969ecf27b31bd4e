#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Notes for long autoplay runs: each time the holes holed reach a multiple of kHolesApart, one
// JSON line with the hole count, the frame, the engine's counts (objects, tweens, routines)
// then, and the fewest and most tweens and routines live in any frame since the last note,
// the errors logged so far, the process's peak and current resident memory and the median
// update and draw times of the frames since the last note. The counts at the note depend on
// what the hole's last frame had going (a coin's flight, a bonus); the fewest in a stretch of
// holes is the game's resting level. A run that holds steady keeps the objects, the resting
// levels and the memory level and its medians flat from one note to the next.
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
    struct Range {
        std::size_t least = SIZE_MAX;
        std::size_t most = 0;
        void add(std::size_t n) {
            least = n < least ? n : least;
            most = n > most ? n : most;
        }
    };
    Range tweens_;
    Range routines_;
};

}  // namespace engine
