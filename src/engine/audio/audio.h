#pragma once

#include <memory>

#include "engine/audio/audio_backend.h"

namespace engine {

class SilentBackend;

// The process-wide way to the speakers: the current backend (a silent one until the app sets
// another) and the platform's master mute. Sources talk to this, never to a backend directly.
class Audio {
  public:
    static AudioBackend& backend();
    // Replaces the backend (the old one is closed). nullptr installs a fresh silent backend.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    // The current backend when it is the silent one, for reading its records; else nullptr.
    static SilentBackend* silentBackend();

    // Muting ends every sound and drops plays until unmuted; nothing resumes on unmuting.
    static void setMuted(bool muted);
    static bool muted();
    // Pausing holds every sound where it is (the window is hidden or minimised, the app is in
    // the background); resuming lets them go on. Plays asked for while paused wait with the
    // rest. A backend set while paused starts paused.
    static void setPaused(bool paused);
    static bool paused();

    static void play(const AudioSourceTag& source, const AudioClip& clip, float volume, bool loop);
    static void playOneShot(const AudioSourceTag& source, const AudioClip& clip, float volume);
    static void stop(const AudioSourceTag& source);
    static void stopClip(const AudioSourceTag& source);
    static bool isPlaying(AudioSourceId source);
    static void setSourceVolume(AudioSourceId source, float volume);

    // A fresh id for a new source.
    static AudioSourceId newSourceId();
};

}  // namespace engine
