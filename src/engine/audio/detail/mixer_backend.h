#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// Plays through SDL_mixer on the default device. A source's own sound holds one channel while it
// plays; one-shots take any free channel, so they layer over it. When every channel is busy a new
// sound is dropped rather than cutting one off.
class MixerBackend final : public AudioBackend {
  public:
    static constexpr int kChannels = 32;

    // Opens the device (44.1 kHz stereo) with that many channels. When it cannot, logs one
    // error line and gives a silent backend instead.
    static std::unique_ptr<AudioBackend> open(int channels = kChannels);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    void play(const AudioSourceTag& source, const AudioClip& clip, float volume,
              bool loop) override;
    void playOneShot(const AudioSourceTag& source, const AudioClip& clip, float volume) override;
    void stop(const AudioSourceTag& source) override;
    void stopClip(const AudioSourceTag& source) override;
    bool isPlaying(AudioSourceId source) const override;
    void setSourceVolume(AudioSourceId source, float volume) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;

    int channelCount() const { return static_cast<int>(channels_.size()); }

  private:
    explicit MixerBackend(int channels);

    // Who started the sound on a channel. Stale once the channel is silent again.
    struct Channel {
        AudioSourceId owner = 0;
        bool own = false;  // the owner's own sound, not a one-shot
    };
    // The channel carrying the source's own sound, or -1.
    int ownChannel(AudioSourceId source) const;
    int freeChannel() const;
    void start(int channel, const AudioClip& clip, float volume, bool loop);

    std::vector<Channel> channels_;
    // A sound started while paused waits with the others.
    bool paused_ = false;
};

}  // namespace engine
