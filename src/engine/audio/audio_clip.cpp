/*
 * Turns sound files into clips in two stages. Loading reads the bytes and takes the length from
 * the header according to the extension; decoding opens the file again through SDL_mixer and needs
 * an open device. Without a device the loader returns a clip that has only its length, and
 * decode() can be called later.
 */
#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

#include <optional>

#include "engine/audio/audio_file_info.h"
#include "engine/core/log.h"

namespace engine {
namespace {

bool mixerOpen() {
    // Mix_QuerySpec returns how often the device has been opened, so 0 means it is closed.
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

// Only ASCII letters change, independent of the locale: ".WAV" becomes ".wav".
std::string lowerExtension(const AssetFile& file) {
    std::string extension = file.extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

}  // namespace

AudioClip::AudioClip(std::string name, float durationSeconds, std::optional<AssetFile> file)
    : Resource(std::move(name)), duration_(durationSeconds), file_(std::move(file)) {}

AudioClip::~AudioClip() {
    // Freeing also halts any channel still playing these samples.
    if (chunk_)
        Mix_FreeChunk(chunk_);
}

bool AudioClip::decode() const {
    if (chunk_)
        return true;
    // A closed device is not recorded as a failure, so a later call can still succeed once one is
    // open. A failed decode is recorded and not tried again.
    if (decodeFailed_ || !file_ || !mixerOpen())
        return false;
    SDL_RWops* in = file_->open();
    // The 1 makes SDL_mixer close the stream itself, whether or not loading works.
    chunk_ = in ? Mix_LoadWAV_RW(in, 1) : nullptr;
    if (!chunk_) {
        decodeFailed_ = true;
        Log::error("Cannot decode sound " + file_->string() + ": " + Mix_GetError());
    }
    return chunk_ != nullptr;
}

std::shared_ptr<Resource> loadAudioClip(const AssetFile& file, const std::string& name) {
    std::optional<std::string> bytes = file.read();
    if (!bytes) {
        Log::error("Cannot read sound " + file.string());
        return nullptr;
    }
    std::string extension = lowerExtension(file);
    AudioFileInfo info;
    std::string problem;
    bool read = false;
    if (extension == ".wav")
        read = readWavInfo(*bytes, info, problem);
    else if (extension == ".ogg")
        read = readOggInfo(*bytes, info, problem);
    else
        problem = "unknown sound format \"" + extension + "\"";
    if (!read) {
        Log::error("Bad sound file " + file.string() + ": " + problem);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(name, static_cast<float>(info.durationSeconds), file);
    // With a device open the samples are wanted soon; a file the mixer rejects is no clip.
    if (mixerOpen() && !clip->decode())
        return nullptr;
    return clip;
}

}  // namespace engine
