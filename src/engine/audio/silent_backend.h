#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// One request that reached the silent backend.
struct AudioEvent {
    enum Kind { Play, OneShot, Stop };
    Kind kind = Play;
    std::string clip;     // for Stop: the clip the source was playing, if any
    float volume = 0.0f;  // the final volume; 0 for Stop
    bool loop = false;
    std::string sourceObject;  // name of the source's object ("" when it has none)
};

// Plays nothing and writes down what it was asked, for headless runs and tests. A source's own
// sound counts as playing until stopped or, unless it loops, until its clip's length of game
// time has passed. Only the latest maxEvents records are kept.
class SilentBackend final : public AudioBackend {
  public:
    static constexpr std::size_t kMaxEvents = 1024;
    explicit SilentBackend(std::size_t maxEvents = kMaxEvents);

    void play(const AudioSourceTag& source, const AudioClip& clip, float volume,
              bool loop) override;
    void playOneShot(const AudioSourceTag& source, const AudioClip& clip, float volume) override;
    void stop(const AudioSourceTag& source) override;
    void stopClip(const AudioSourceTag& source) override;
    bool isPlaying(AudioSourceId source) const override;
    void setSourceVolume(AudioSourceId source, float volume) override;
    void stopAll() override;
    // Nothing sounds, and a source's sound ends by the game clock, which stands still while
    // the game is paused: there is nothing to hold.
    void pauseAll() override {}
    void resumeAll() override {}

    // Whether a one-shot of that clip started on the source is still sounding: neither its
    // clip's length of game time has passed nor has the source been stopped.
    bool oneShotPlaying(AudioSourceId source, std::string_view clip) const;

    // The kept records, oldest first.
    std::vector<AudioEvent> events() const;
    std::size_t eventCount() const { return events_.size(); }
    // The newest record; nullptr when there is none.
    const AudioEvent* lastEvent() const;
    // How many old records were dropped to stay within the bound.
    std::size_t droppedEvents() const { return dropped_; }
    void clearEvents();

  private:
    // The own sound of a source, from play() until stop().
    struct Voice {
        AudioSourceId source = 0;
        std::string clip;
        std::string objectName;
        double endTime = 0.0;
        bool loop = false;
    };
    // A one-shot, from its start until its length has passed or its source is stopped.
    struct Layer {
        AudioSourceId source = 0;
        std::string clip;
        double endTime = 0.0;
    };
    void record(AudioEvent::Kind kind, std::string_view clip, float volume, bool loop,
                std::string_view objectName);
    void recordStop(const Voice& voice);
    Voice* voiceOf(AudioSourceId source);

    std::size_t maxEvents_;
    // A ring: once full, `oldest_` is the slot overwritten next.
    std::vector<AudioEvent> events_;
    std::size_t oldest_ = 0;
    std::size_t dropped_ = 0;
    std::vector<Voice> voices_;
    std::vector<Layer> layers_;
};

}  // namespace engine
