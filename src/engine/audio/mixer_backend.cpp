/*
 * Turns play, stop and volume requests from sources into SDL_mixer channel calls. Entry i of
 * channels_ describes mixer channel i and is not cleared when a sound runs out, so ownChannel()
 * also asks Mix_Playing. Both play paths decode the clip, choose a channel, write its entry and
 * then go through start(), which holds the new sound back while paused_ is set.
 */
#include "engine/audio/detail/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/audio_clip_access.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kRate = 44100;
constexpr int kStereo = 2;
// At 44100 frames a second, 1024 frames are about 23 ms of sound per buffer.
constexpr int kBufferFrames = 1024;

int mixerVolume(float volume) {
    // MIX_MAX_VOLUME is 128, so 0.5 gives 64, while 1.7 is clamped to 1 and gives 128.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<AudioBackend> MixerBackend::open(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::error(std::string("Sound is off: cannot start SDL audio: ") + SDL_GetError());
        return std::make_unique<SilentBackend>();
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kStereo, kBufferFrames) != 0) {
        Log::error(std::string("Sound is off: cannot open the audio device: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentBackend>();
    }
    // A negative count would only query the mixer, so at least one channel is requested. The
    // returned count sizes channels_, which keeps its indexes equal to channel numbers.
    int allocated = Mix_AllocateChannels(std::max(channels, 1));
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<AudioBackend>(new MixerBackend(allocated));
}

MixerBackend::MixerBackend(int channels) : channels_(static_cast<std::size_t>(channels)) {}

MixerBackend::~MixerBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerBackend::ownChannel(AudioSourceId source) const {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        const Channel& c = channels_[i];
        // A finished sound leaves its entry behind, hence the Mix_Playing test; a paused channel
        // still counts as playing.
        if (c.owner == source && c.own && Mix_Playing(static_cast<int>(i)))
            return static_cast<int>(i);
    }
    return -1;
}

int MixerBackend::freeChannel() const {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (!Mix_Playing(static_cast<int>(i)))
            return static_cast<int>(i);
    return -1;
}

void MixerBackend::start(int channel, const AudioClip& clip, float volume, bool loop) {
    // A channel keeps the volume of its previous sound, so the new one is set before playback
    // starts.
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, detail::mixChunk(clip), loop ? -1 : 0) < 0)
        Log::dev("Sound " + clip.name() + " did not start: " + Mix_GetError());
    else if (paused_)
        Mix_Pause(channel);
}

void MixerBackend::play(const AudioSourceTag& source, const AudioClip& clip, float volume,
                        bool loop) {
    // A clip that fails to decode returns before the source's current sound is touched, so that
    // one plays on.
    if (!clip.decode())
        return;
    // Restarting keeps the channel the source already has.
    int channel = ownChannel(source.id);
    if (channel >= 0)
        Mix_HaltChannel(channel);
    else
        channel = freeChannel();
    if (channel < 0) {
        Log::dev("No free sound channel for " + clip.name());
        return;
    }
    channels_[static_cast<std::size_t>(channel)] = {source.id, true};
    start(channel, clip, volume, loop);
}

void MixerBackend::playOneShot(const AudioSourceTag& source, const AudioClip& clip, float volume) {
    if (!clip.decode())
        return;
    int channel = freeChannel();
    if (channel < 0) {
        Log::dev("No free sound channel for " + clip.name());
        return;
    }
    // With own false, isPlaying(), stopClip() and setSourceVolume() pass over this channel, while
    // stop() still finds it by owner.
    channels_[static_cast<std::size_t>(channel)] = {source.id, false};
    start(channel, clip, volume, false);
}

void MixerBackend::stop(const AudioSourceTag& source) {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].owner != source.id)
            continue;
        Mix_HaltChannel(static_cast<int>(i));
        channels_[i] = {};
    }
}

void MixerBackend::stopClip(const AudioSourceTag& source) {
    const int channel = ownChannel(source.id);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    channels_[static_cast<std::size_t>(channel)] = {};
}

bool MixerBackend::isPlaying(AudioSourceId source) const {
    return ownChannel(source) >= 0;
}

void MixerBackend::setSourceVolume(AudioSourceId source, float volume) {
    int channel = ownChannel(source);
    if (channel >= 0)
        Mix_Volume(channel, mixerVolume(volume));
}

void MixerBackend::pauseAll() {
    paused_ = true;
    Mix_Pause(-1);
}

void MixerBackend::resumeAll() {
    paused_ = false;
    Mix_Resume(-1);
}

// Leaves paused_ as it is, so a sound started later in the same pause still waits.
void MixerBackend::stopAll() {
    Mix_HaltChannel(-1);
    std::fill(channels_.begin(), channels_.end(), Channel{});
}

}  // namespace engine
