#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/resources/asset_source.h"
#include "engine/resources/resource.h"

struct Mix_Chunk;

namespace engine {
namespace detail {
struct AudioClipAccess;
}

// A sound loaded from a .wav or .ogg file. Its length is always known (read from the file's
// header); the decoded samples exist only while a mixer device is open, so headless runs load
// clips without any audio device.
class AudioClip final : public Resource {
  public:
    static constexpr const char* kTypeName = "AudioClip";

    // `file` is where decode() reads the samples from; clips without one only have a length.
    AudioClip(std::string name, float durationSeconds, std::optional<AssetFile> file = {});
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const char* typeName() const override { return kTypeName; }
    float duration() const { return duration_; }

    // Decodes the file for the open mixer device, once. False when no device is open or the
    // file cannot be decoded (reported once).
    bool decode() const;

  private:
    // The decoded samples are the mixer backend's business: see detail/audio_clip_access.h.
    friend struct detail::AudioClipAccess;

    float duration_;
    std::optional<AssetFile> file_;
    // Decoding is a cache of the file's content, so it may happen on a const clip.
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable bool decodeFailed_ = false;
};

// The resource loader for .wav and .ogg files. Returns nullptr after an error line when the
// file is missing or is not a sound it understands; never needs an audio device.
std::shared_ptr<Resource> loadAudioClip(const AssetFile& file, const std::string& name);

}  // namespace engine
