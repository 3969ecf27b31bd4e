#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class AudioClip;

// Every audio source has its own id; 0 is nobody.
using AudioSourceId = std::uint32_t;

// Who asks for a sound: the source's id, and its object's name for the records of the silent
// backend (only valid during the call).
struct AudioSourceTag {
    AudioSourceId id = 0;
    std::string_view objectName;
};

// Where sounds go. A source has one sound of its own at a time (play() restarts it) and any
// number of one-shots layered over it. Volumes are final: 0..1, already scaled and clamped.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Starts the source's own sound, stopping the one it had.
    virtual void play(const AudioSourceTag& source, const AudioClip& clip, float volume,
                      bool loop) = 0;
    // A sound on the side that the source's own sound keeps playing under.
    virtual void playOneShot(const AudioSourceTag& source, const AudioClip& clip, float volume) = 0;
    // Ends the source's own sound and its one-shots.
    virtual void stop(const AudioSourceTag& source) = 0;
    // Ends the source's own sound only; its one-shots play to their end.
    virtual void stopClip(const AudioSourceTag& source) = 0;
    // Whether the source's own sound is still playing (one-shots do not count).
    virtual bool isPlaying(AudioSourceId source) const = 0;
    // Changes the volume of the source's own sound while it plays.
    virtual void setSourceVolume(AudioSourceId source, float volume) = 0;
    // Ends every sound.
    virtual void stopAll() = 0;
    // Holds every sound where it is, and lets them go on from there.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

}  // namespace engine
