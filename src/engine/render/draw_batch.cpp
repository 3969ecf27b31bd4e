#include "engine/render/draw_batch.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

DrawBatch::DrawBatch() {
    vertices_.reserve(1024);
    indices_.reserve(1536);
}

void DrawBatch::begin(SDL_Renderer* renderer) {
    renderer_ = renderer;
    texture_ = nullptr;
    transform_ = ScreenTransform::identity();
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    triangles_ = 0;
    if (renderer_) {
        // Untextured geometry blends with the renderer's draw mode.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

void DrawBatch::flush() {
    if (renderer_ && !indices_.empty()) {
        if (SDL_RenderGeometry(renderer_, texture_, vertices_.data(),
                               static_cast<int>(vertices_.size()), indices_.data(),
                               static_cast<int>(indices_.size())) != 0) {
            static bool reported = false;
            if (!reported)
                Log::error(std::string("Drawing failed: ") + SDL_GetError());
            reported = true;
        }
        ++drawCalls_;
        triangles_ += static_cast<int>(indices_.size() / 3);
    }
    vertices_.clear();
    indices_.clear();
}

void DrawBatch::end() {
    flush();
    if (renderer_)
        SDL_RenderSetClipRect(renderer_, nullptr);
    renderer_ = nullptr;
}

void DrawBatch::setClip(const SDL_Rect* clip) {
    flush();
    if (renderer_)
        SDL_RenderSetClipRect(renderer_, clip);
}

int DrawBatch::reserve(SDL_Texture* texture, int vertexCount, int indexCount) {
    if (texture != texture_ ||
        vertices_.size() + static_cast<std::size_t>(vertexCount) > kMaxVertices) {
        flush();
        texture_ = texture;
    }
    // Doubling keeps the growth of the first frames to a few steps.
    const std::size_t vertexNeed = vertices_.size() + static_cast<std::size_t>(vertexCount);
    if (vertices_.capacity() < vertexNeed)
        vertices_.reserve(std::max(vertexNeed, vertices_.capacity() * 2));
    const std::size_t indexNeed = indices_.size() + static_cast<std::size_t>(indexCount);
    if (indices_.capacity() < indexNeed)
        indices_.reserve(std::max(indexNeed, indices_.capacity() * 2));
    return static_cast<int>(vertices_.size());
}

void DrawBatch::vertex(Vec2 position, SDL_Color color, Vec2 uv) {
    Vec2 p = transform_.apply(position);
    vertices_.push_back(SDL_Vertex{{p.x, p.y}, color, {uv.x, uv.y}});
}

void DrawBatch::addQuad(SDL_Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4],
                        SDL_Color color) {
    const SDL_Color colors[4] = {color, color, color, color};
    addQuad(texture, corners, uvs, colors);
}

void DrawBatch::addQuad(SDL_Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4],
                        const SDL_Color (&colors)[4]) {
    int first = reserve(texture, 4, 6);
    for (int i = 0; i < 4; ++i)
        vertex(corners[i], colors[i], uvs[i]);
    // SDL's software renderer turns a pair of triangles back into a fast rectangle copy only
    // when their shared diagonal runs from the top-left to the bottom-right corner on screen.
    const SDL_FPoint& a = vertices_[static_cast<std::size_t>(first)].position;
    const SDL_FPoint& c = vertices_[static_cast<std::size_t>(first) + 2].position;
    const int start = (c.x - a.x) * (c.y - a.y) >= 0.0f ? 0 : 1;
    for (int i : {0, 1, 2, 0, 2, 3})
        index(first + (start + i) % 4);
}

void DrawBatch::addTriangles(SDL_Texture* texture, const Vec2* positions, const Vec2* uvs,
                             const SDL_Color* colors, SDL_Color tint, int vertexCount,
                             const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    int first = reserve(texture, vertexCount, indexCount);
    for (int i = 0; i < vertexCount; ++i)
        vertex(positions[i], colors ? colors[i] : tint, uvs ? uvs[i] : Vec2{});
    for (int i = 0; i < indexCount; ++i)
        index(first + indices[i]);
}

}  // namespace engine
