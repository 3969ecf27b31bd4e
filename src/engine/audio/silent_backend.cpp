/*
 * Stands in for real playback by recording requests and working out from the game clock what would
 * still be sounding. Each play or stop request goes through record() into the events_ ring. Beside
 * it, voices_ holds at most one own sound per source and layers_ holds one-shots, both with an end
 * time that the playing queries compare with Time::now().
 */
#include "engine/audio/silent_backend.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/time.h"

namespace engine {

// At least one slot is kept, because record() takes a remainder by maxEvents_ and needs a slot to
// overwrite.
SilentBackend::SilentBackend(std::size_t maxEvents)
    : maxEvents_(std::max<std::size_t>(maxEvents, 1)) {}

void SilentBackend::record(AudioEvent::Kind kind, std::string_view clip, float volume, bool loop,
                           std::string_view objectName) {
    AudioEvent* slot = nullptr;
    if (events_.size() < maxEvents_) {
        slot = &events_.emplace_back();
    } else {
        // With maxEvents_ 3, the fourth record overwrites slot 0, moves oldest_ to 1 and makes
        // dropped_ 1.
        slot = &events_[oldest_];
        oldest_ = (oldest_ + 1) % maxEvents_;
        ++dropped_;
    }
    slot->kind = kind;
    slot->clip.assign(clip);  // reuses the slot's storage once the ring is full
    slot->volume = volume;
    slot->loop = loop;
    slot->sourceObject.assign(objectName);
}

void SilentBackend::recordStop(const Voice& voice) {
    record(AudioEvent::Stop, voice.clip, 0.0f, voice.loop, voice.objectName);
}

SilentBackend::Voice* SilentBackend::voiceOf(AudioSourceId source) {
    for (Voice& voice : voices_)
        if (voice.source == source)
            return &voice;
    return nullptr;
}

void SilentBackend::play(const AudioSourceTag& source, const AudioClip& clip, float volume,
                         bool loop) {
    record(AudioEvent::Play, clip.name(), volume, loop, source.objectName);
    // A restart overwrites the source's voice in place and records no Stop for the earlier sound.
    Voice* voice = voiceOf(source.id);
    if (!voice)
        voice = &voices_.emplace_back();
    voice->source = source.id;
    voice->clip.assign(clip.name());
    voice->objectName.assign(source.objectName);
    voice->endTime = Time::now() + clip.duration();
    voice->loop = loop;
}

void SilentBackend::playOneShot(const AudioSourceTag& source, const AudioClip& clip, float volume) {
    record(AudioEvent::OneShot, clip.name(), volume, false, source.objectName);
    // An ended layer's slot (and its string's storage) is reused, so the list grows only to
    // the most sounds that overlap.
    const double now = Time::now();
    // Source 0 marks a layer whose source was stopped, so its slot is free before its end time.
    auto ended = std::find_if(layers_.begin(), layers_.end(),
                              [now](const Layer& l) { return l.source == 0 || now >= l.endTime; });
    Layer& layer = ended != layers_.end() ? *ended : layers_.emplace_back();
    layer.source = source.id;
    layer.clip.assign(clip.name());
    layer.endTime = now + clip.duration();
}

bool SilentBackend::oneShotPlaying(AudioSourceId source, std::string_view clip) const {
    const double now = Time::now();
    return std::any_of(layers_.begin(), layers_.end(), [&](const Layer& l) {
        // A 2 second clip started at 10 still sounds at 11.9 but not at 12, the moment
        // playOneShot() may reuse its slot.
        return l.source == source && l.clip == clip && now < l.endTime;
    });
}

void SilentBackend::stopClip(const AudioSourceTag& source) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.source == source.id; });
    // Without a voice nothing is recorded, unlike stop(), which records a Stop either way.
    if (it == voices_.end())
        return;
    // Recorded before the erase, since the record is copied from the voice's own strings.
    recordStop(*it);
    voices_.erase(it);
}

void SilentBackend::stop(const AudioSourceTag& source) {
    for (Layer& layer : layers_)
        if (layer.source == source.id)
            layer.source = 0;
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.source == source.id; });
    if (it == voices_.end()) {
        record(AudioEvent::Stop, {}, 0.0f, false, source.objectName);
        return;
    }
    recordStop(*it);
    voices_.erase(it);
}

bool SilentBackend::isPlaying(AudioSourceId source) const {
    for (const Voice& voice : voices_)
        if (voice.source == source)
            return voice.loop || Time::now() < voice.endTime;
    return false;
}

void SilentBackend::setSourceVolume(AudioSourceId, float) {}

void SilentBackend::stopAll() {
    // Voices that already ran out are dropped without a Stop record, and so are one-shots.
    for (const Voice& voice : voices_)
        if (voice.loop || Time::now() < voice.endTime)
            recordStop(voice);
    voices_.clear();
    for (Layer& layer : layers_)
        layer.source = 0;
}

std::vector<AudioEvent> SilentBackend::events() const {
    std::vector<AudioEvent> out;
    out.reserve(events_.size());
    // Until the ring is full oldest_ is 0, so this is plain index order; an empty ring never
    // reaches the remainder.
    for (std::size_t i = 0; i < events_.size(); ++i)
        out.push_back(events_[(oldest_ + i) % events_.size()]);
    return out;
}

const AudioEvent* SilentBackend::lastEvent() const {
    if (events_.empty())
        return nullptr;
    // With three slots and oldest_ 1, this gives (1 + 3 - 1) % 3 = 0, the slot written last.
    std::size_t newest = (oldest_ + events_.size() - 1) % events_.size();
    return &events_[newest];
}

void SilentBackend::clearEvents() {
    events_.clear();
    // The emptied ring refills from index 0, so the oldest slot must be there again.
    oldest_ = 0;
    dropped_ = 0;
}

}  // namespace engine
