#pragma once

#include <memory>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/resources/resource_ref.h"

namespace Vantry {

// A sound and the volume (0..1) it is played at while sound is on; authored inside the
// tuning records of the parts that play it ("sound": a clip resource name, "volume").
class AudioClipHolder {
  public:
    AudioClipHolder() = default;
    // For code and tests.
    AudioClipHolder(std::shared_ptr<engine::AudioClip> clip, float clipVolume)
        : volume(clipVolume) {
        sound.set(std::move(clip));
    }

    // nullptr when the holder names no clip or the named one cannot be loaded.
    const std::shared_ptr<engine::AudioClip>& Sound() const { return sound.get(); }
    float Volume() const { return volume; }

    template <class V>
    void visitFields(V& v) {
        v.field("sound", sound);
        v.field("volume", volume);
    }

  private:
    engine::ResourceRef<engine::AudioClip> sound;
    float volume = 1.0f;
};

}  // namespace Vantry
