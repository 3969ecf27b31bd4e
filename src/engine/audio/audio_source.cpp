/*
 * Connects a scene object to the audio layer under an id of its own. Plays pass a check that the
 * source is taking part, then go to Audio with the clamped volume. A flag remembers that something
 * was started since the last stop, and the stop, volume and query calls reach Audio only while it
 * is set. Disabling and destroying both end in stop().
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

AudioSource::ClipResolver& clipResolver() {
    static AudioSource::ClipResolver resolver;
    return resolver;
}

// NaN reads as silence.
float unitClamp(float value) {
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

}  // namespace

void AudioSource::setClipResolver(ClipResolver resolver) {
    clipResolver() = std::move(resolver);
}

AudioSource::AudioSource() : id_(Audio::newSourceId()) {}

// The copy takes a fresh id, so stopping one source leaves the other alone. The sounding and
// reported flags are not copied and start out false.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      id_(Audio::newSourceId()),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

void AudioSource::visitFields(FieldVisitor& v) {
    std::string before = clip_ ? clip_->name() : std::string();
    std::string name = before;
    v.field("clip", name);
    // Looks a clip up only when the visitor changed the name. An unchanged name keeps the present
    // clip, even one set directly that the resolver may not know.
    if (name != before) {
        clip_ = nullptr;
        if (!name.empty() && !clipResolver()) {
            Log::error("AudioSource: cannot look up clip \"" + name + "\": no clip resolver set");
        } else if (!name.empty()) {
            clip_ = clipResolver()(name);
            if (!clip_)
                Log::error("AudioSource: no audio clip \"" + name + "\"");
        }
    }
    v.field("volume", volume_);
    // NaN differs from everything, itself included, so it is reported here too and becomes 0. A
    // volume of 1.5 is reported and becomes 1.
    if (volume_ != unitClamp(volume_)) {
        Log::error("AudioSource: volume " + std::to_string(volume_) + " is outside 0..1");
        volume_ = unitClamp(volume_);
    }
    v.field("loop", loop_);
    v.field("playOnAwake", playOnAwake_);
}

void AudioSource::onEnable() {
    if (playOnAwake_)
        play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::setVolume(float volume) {
    volume_ = unitClamp(volume);
    if (sounding_)
        Audio::setSourceVolume(id_, volume_);
}

AudioSourceTag AudioSource::tag() const {
    // The name is a view into the object's own string, so the tag is built anew for each call and
    // not stored.
    return {id_, object() ? std::string_view(object()->name()) : std::string_view()};
}

bool AudioSource::mayPlay() const {
    return object() == nullptr || isActiveAndEnabled();
}

void AudioSource::play() {
    if (!clip_) {
        // Said once per source, since play() may be called again and again.
        if (!reportedNoClip_)
            Log::error("AudioSource on '" + std::string(tag().objectName) +
                       "': play() without a clip");
        reportedNoClip_ = true;
        return;
    }
    if (!mayPlay())
        return;
    Audio::play(tag(), *clip_, volume_, loop_);
    // Set even when Audio drops the play because of muting; it means that a stop is due, not that
    // something can be heard.
    sounding_ = true;
}

void AudioSource::stop() {
    if (!sounding_)
        return;
    sounding_ = false;
    Audio::stop(tag());
}

void AudioSource::stopClip() {
    // Stays sounding: switching off still has to end the one-shots.
    if (sounding_)
        Audio::stopClip(tag());
}

bool AudioSource::isPlaying() const {
    // The flag stays set after a clip has run out or when only one-shots were started, so the
    // backend has the last word.
    return sounding_ && Audio::isPlaying(id_);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::error("AudioSource on '" + std::string(tag().objectName) +
                   "': playOneShot() without a clip");
        return;
    }
    if (!mayPlay())
        return;
    // The product is clamped, not the scale: 0.5 × 3 gives 1.5 and plays at 1.
    Audio::playOneShot(tag(), *clip, unitClamp(volume_ * volumeScale));
    // One-shots count as well, so that switching the source off ends them.
    sounding_ = true;
}

}  // namespace engine
