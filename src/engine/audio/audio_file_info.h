#pragma once

#include <string>
#include <string_view>

namespace engine {

// What the header of a sound file says, read without decoding so that headless runs (no audio
// device) still know a clip's length.
struct AudioFileInfo {
    int sampleRate = 0;
    int channels = 0;
    double durationSeconds = 0.0;
};

// A RIFF/WAVE file: needs a "fmt " and a "data" chunk that fit in the bytes. On failure returns
// false and says why in `problem`.
bool readWavInfo(std::string_view bytes, AudioFileInfo& out, std::string& problem);

// An Ogg Vorbis file: the rate comes from the identification header of the first page, the
// length from the granule position of the last page.
bool readOggInfo(std::string_view bytes, AudioFileInfo& out, std::string& problem);

}  // namespace engine
