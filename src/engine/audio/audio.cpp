/*
 * Keeps one process-wide audio state and passes calls from the sources on to the current backend.
 * Muting is handled here, by dropping new plays before they reach the backend, while pausing is
 * handed down to it. Stops, queries and volume changes go through whether muted or not.
 */
#include "engine/audio/audio.h"

#include "engine/audio/silent_backend.h"

namespace engine {
namespace {

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentBackend>();
    bool muted = false;
    bool paused = false;
    AudioSourceId lastId = 0;
};

AudioState& state() {
    // Built on first use, so a caller running during static initialisation still finds a backend.
    static AudioState s;
    return s;
}

}  // namespace

AudioBackend& Audio::backend() {
    return *state().backend;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old one goes first, so a mixer device is closed before another may open.
    state().backend.reset();
    state().backend = backend ? std::move(backend) : std::make_unique<SilentBackend>();
    // A new backend knows nothing of an earlier pause, so it is told here.
    if (state().paused)
        state().backend->pauseAll();
}

SilentBackend* Audio::silentBackend() {
    return dynamic_cast<SilentBackend*>(state().backend.get());
}

void Audio::setMuted(bool muted) {
    // Stops sounds only on the change from unmuted to muted; repeating the call does nothing more.
    if (muted && !state().muted)
        backend().stopAll();
    state().muted = muted;
}

bool Audio::muted() {
    return state().muted;
}

void Audio::setPaused(bool paused) {
    // Repeated calls with the same value do not reach the backend.
    if (paused == state().paused)
        return;
    state().paused = paused;
    if (paused)
        backend().pauseAll();
    else
        backend().resumeAll();
}

bool Audio::paused() {
    return state().paused;
}

void Audio::play(const AudioSourceTag& source, const AudioClip& clip, float volume, bool loop) {
    if (!state().muted)
        backend().play(source, clip, volume, loop);
}

void Audio::playOneShot(const AudioSourceTag& source, const AudioClip& clip, float volume) {
    if (!state().muted)
        backend().playOneShot(source, clip, volume);
}

void Audio::stop(const AudioSourceTag& source) {
    backend().stop(source);
}

void Audio::stopClip(const AudioSourceTag& source) {
    backend().stopClip(source);
}

bool Audio::isPlaying(AudioSourceId source) {
    return backend().isPlaying(source);
}

void Audio::setSourceVolume(AudioSourceId source, float volume) {
    backend().setSourceVolume(source, volume);
}

AudioSourceId Audio::newSourceId() {
    // Counts up before returning, so the first id is 1 and 0 stays free for nobody.
    return ++state().lastId;
}

}  // namespace engine
