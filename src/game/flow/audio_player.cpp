/*
 * Play and PlayLong put clip and source through one shared check before touching the source. Play
 * adds a one-shot, while PlayLong takes over the source's own clip and volume.
 */
#include "game/flow/audio_player.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/flow/audio_clip_holder.h"
#include "game/services/prefs_center.h"

namespace Vantry {
namespace {

// Missing pieces are authoring problems: say so and play nothing.
bool playable(const engine::AudioSource* source, const engine::AudioClip* clip) {
    // The clip is tested first, so when both are missing only the clip error is logged.
    if (!clip) {
        engine::Log::error("Clip is null");
        return false;
    }
    if (!source) {
        engine::Log::error("AudioSource is null");
        return false;
    }
    return true;
}

}  // namespace

void AudioPlayer::Play(engine::AudioSource* source, const AudioClipHolder& clipHolder) const {
    Play(source, clipHolder.Sound(), clipHolder.Volume());
}

void AudioPlayer::Play(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip,
                       float volume) const {
    if (!playable(source, clip.get()))
        return;
    source->playOneShot(clip, PrefsCenter::IsSoundOn() ? volume : 0.0f);
}

void AudioPlayer::PlayLong(engine::AudioSource* source, const AudioClipHolder& clipHolder) const {
    const std::shared_ptr<engine::AudioClip>& clip = clipHolder.Sound();
    if (!playable(source, clip.get()))
        return;
    source->setClip(clip);
    // The switch is read once, at the start; nothing here adjusts the volume if it is flipped
    // while the clip plays.
    source->setVolume(PrefsCenter::IsSoundOn() ? clipHolder.Volume() : 0.0f);
    source->play();
}

}  // namespace Vantry
