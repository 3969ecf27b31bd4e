#pragma once

#include <SDL_mixer.h>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace detail {

// The SDL_mixer side of a clip, kept out of its public header.
struct AudioClipAccess {
    static Mix_Chunk* chunk(const AudioClip& clip) { return clip.chunk_; }
};

// The decoded samples for the mixer; nullptr until decode() succeeded.
inline Mix_Chunk* mixChunk(const AudioClip& clip) {
    return AudioClipAccess::chunk(clip);
}

}  // namespace detail
}  // namespace engine
