#pragma once

// .mesh files, read from a file by the resources' mesh loader.
#include "../fuzz_support.h"
#include "engine/render/mesh.h"

namespace fuzz {

inline void meshEntry(std::string_view input) {
    beginInput();
    auto file = writeFresh("Meshes/Fuzz.mesh", input);
    auto loaded = engine::Mesh::loadFile(file, "Meshes/Fuzz");
    if (!loaded) {
        requireErrorLine();
        return;
    }
    // What the loader accepts, drawing may use as it stands.
    auto& mesh = static_cast<engine::Mesh&>(*loaded);
    if (!mesh.valid() || mesh.firstOutOfRangeVertex() >= 0)
        broken("the mesh loader accepted a mesh drawing cannot use");
    mesh.bounds();
}

}  // namespace fuzz
