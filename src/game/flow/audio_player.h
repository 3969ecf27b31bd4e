#pragma once

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Vantry {

class AudioClipHolder;

// Plays every sound effect of the game, so the player's sound switch (PrefsCenter::IsSoundOn)
// is honoured in one place: with sound off a sound is still started, at volume 0. Stateless;
// the audio sources belong to the scene and are handed in by the caller.
class AudioPlayer {
  public:
    // Plays the holder's clip once over whatever the source plays. A missing clip logs
    // "Clip is null", a missing source "AudioSource is null"; nothing plays then.
    void Play(engine::AudioSource* source, const AudioClipHolder& clipHolder) const;
    void Play(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip,
              float volume) const;
    // Makes the holder's clip the source's own clip at the holder's volume (0 while sound is
    // off) and starts it, replacing what the source played. A missing clip or source is
    // logged as in Play and nothing changes.
    void PlayLong(engine::AudioSource* source, const AudioClipHolder& clipHolder) const;
};

}  // namespace Vantry
