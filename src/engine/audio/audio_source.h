#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

// Plays sounds for its object: one clip of its own (play() restarts it) and one-shots layered
// over it. Everything it plays stops when it is switched off or destroyed, and it plays nothing
// while switched off. A copy has the same settings but plays nothing until told.
//
// Prefab fields: "clip" (resource name), "volume" (0..1), "loop", "playOnAwake".
class AudioSource final : public ComponentOf<AudioSource> {
  public:
    // Turns the "clip" name of a prefab into a clip; the app points it at its resources.
    using ClipResolver = std::function<std::shared_ptr<AudioClip>(const std::string& name)>;
    static void setClipResolver(ClipResolver resolver);

    AudioSource();
    AudioSource(const AudioSource& other);

    const char* typeName() const override { return "AudioSource"; }
    void visitFields(FieldVisitor& v) override;
    // With playOnAwake the clip starts each time the source starts taking part.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void setClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    // Clamped to 0..1; a playing clip follows at once.
    void setVolume(float volume);
    bool loop() const { return loop_; }
    // Takes effect at the next play().
    void setLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    // Starts the source's clip from the beginning at its volume.
    void play();
    // Ends the clip and the one-shots.
    void stop();
    // Ends the source's own clip; one-shots already started (a click) play to their end.
    void stopClip();
    // Whether the source's own clip is playing.
    bool isPlaying() const;
    // Plays `clip` once over whatever plays, at volume × volumeScale (clamped to 0..1).
    void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

    AudioSourceId id() const { return id_; }

  private:
    AudioSourceTag tag() const;
    // Attached sources play only while they take part; loose ones (tools, tests) may too, but
    // never again once destroyed.
    bool mayPlay() const;

    AudioSourceId id_;
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;
    // Something was started since the last stop, so switching off has to stop it.
    bool sounding_ = false;
    bool reportedNoClip_ = false;
};

}  // namespace engine
