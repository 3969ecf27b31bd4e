#include "engine/render/detail/draw_batch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// Each split halves a piece; past this many the triangle is beyond any drawable size.
constexpr int kMaxSplitDepth = 16;

SDL_Vertex midpoint(const SDL_Vertex& p, const SDL_Vertex& q) {
    auto mid = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a + b + 1) / 2); };
    return {{(p.position.x + q.position.x) * 0.5f, (p.position.y + q.position.y) * 0.5f},
            {mid(p.color.r, q.color.r), mid(p.color.g, q.color.g), mid(p.color.b, q.color.b),
             mid(p.color.a, q.color.a)},
            {(p.tex_coord.x + q.tex_coord.x) * 0.5f, (p.tex_coord.y + q.tex_coord.y) * 0.5f}};
}

float lengthSquared(const SDL_Vertex& p, const SDL_Vertex& q) {
    const float dx = q.position.x - p.position.x;
    const float dy = q.position.y - p.position.y;
    return dx * dx + dy * dy;
}

}  // namespace

void setTextureSource(SDL_Texture* texture, TextureSource* source) {
    SDL_SetTextureUserData(texture, source);
}

const TextureSource* textureSource(SDL_Texture* texture) {
    return texture ? static_cast<const TextureSource*>(SDL_GetTextureUserData(texture)) : nullptr;
}

DrawBatch::DrawBatch() {
    vertices_.reserve(1024);
    indices_.reserve(1536);
    cutIndices_.reserve(1536);
    spareVertices_.reserve(1024);
    untinted_.reserve(1024);
    spareIndices_.reserve(1536);
}

void DrawBatch::begin(SDL_Renderer* renderer, const StillScreen& screen) {
    renderer_ = renderer;
    copies_.begin(renderer);
    scratch_.begin(renderer);
    blended_.begin(renderer);
    mirrored_.begin(renderer);
    tinted_.begin(renderer);
    texture_ = nullptr;
    transform_ = ScreenTransform::identity();
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    triangles_ = 0;
    pixelsFilled_ = 0.0;
    pixelsBlended_ = 0.0;
    target_ = {};
    clipped_ = false;
    if (renderer_) {
        // Geometry is placed relative to the viewport, which is the whole target unless set.
        SDL_Rect viewport{};
        SDL_RenderGetViewport(renderer_, &viewport);
        target_ = {0.0f, 0.0f, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
        still_.begin(renderer_, screen, viewport);
        // Untextured geometry blends with the renderer's draw mode.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    region_ = target_;
}

void DrawBatch::flush() {
    if (renderer_ && !indices_.empty()) {
        textureWidth_ = 0;
        textureHeight_ = 0;
        if (texture_)
            SDL_QueryTexture(texture_, nullptr, nullptr, &textureWidth_, &textureHeight_);
        const StillLayer::Action action = still_.admit(pendingRun());
        if (action == StillLayer::Action::Replay)
            replayStill(still_.replayCount());
        if (action != StillLayer::Action::Skip) {
            const double filled = pixelsFilled_;
            drawPending();
            still_.drawn(pixelsFilled_ - filled);
        }
    }
    vertices_.clear();
    indices_.clear();
    cutIndices_.clear();
}

void DrawBatch::drawPending() {
    orientRectangles();
    const std::vector<int>* drawn = &indices_;
    if (needsCutting()) {
        cut();
        drawn = &cutIndices_;
    }
    if (!drawn->empty()) {
        chooseBlendMode();
        submit(*drawn);
        ++drawCalls_;
        triangles_ += static_cast<int>(drawn->size() / 3);
        countFill(*drawn);
    }
}

StillRun DrawBatch::pendingRun() const {
    StillRun run;
    run.texture = texture_;
    run.textureWidth = textureWidth_;
    run.textureHeight = textureHeight_;
    run.region = region_;
    run.clipped = clipped_;
    run.clip = clip_;
    run.vertices = vertices_.data();
    run.vertexCount = static_cast<int>(vertices_.size());
    run.indices = indices_.data();
    run.indexCount = static_cast<int>(indices_.size());
    if (!texture_)
        return run;
    const TextureSource* source = textureSource(texture_);
    run.contentId = source ? source->id : 0;
    // An opaque picture's blend mode is chosen from the colours, which the run holds.
    if (!(source && source->opaque))
        SDL_GetTextureBlendMode(texture_, &run.blend);
    SDL_GetTextureScaleMode(texture_, &run.scale);
    return run;
}

void DrawBatch::replayStill(int count) {
    std::swap(vertices_, spareVertices_);
    std::swap(indices_, spareIndices_);
    SDL_Texture* const texture = texture_;
    const int width = textureWidth_;
    const int height = textureHeight_;
    const ClipRegion region = region_;
    for (int k = 0; k < count; ++k) {
        const StillRun run = still_.storedRun(k);
        texture_ = run.texture;
        textureWidth_ = run.textureWidth;
        textureHeight_ = run.textureHeight;
        region_ = run.region;
        SDL_RenderSetClipRect(renderer_, run.clipped ? &run.clip : nullptr);
        vertices_.assign(run.vertices, run.vertices + run.vertexCount);
        indices_.assign(run.indices, run.indices + run.indexCount);
        cutIndices_.clear();
        drawPending();
    }
    texture_ = texture;
    textureWidth_ = width;
    textureHeight_ = height;
    region_ = region;
    SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    cutIndices_.clear();
    std::swap(vertices_, spareVertices_);
    std::swap(indices_, spareIndices_);
}

void DrawBatch::render(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) {
    if (indexCount <= 0)
        return;
    if (SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices, indexCount) != 0) {
        static bool reported = false;
        if (!reported)
            Log::error(std::string("Drawing failed: ") + SDL_GetError());
        reported = true;
    }
}

bool DrawBatch::scaledCopyOf(const UprightQuad& quad, SDL_Rect& from, SDL_Rect& to) const {
    const SDL_Vertex& a = vertices_[static_cast<std::size_t>(quad.topLeft)];
    const SDL_Vertex& b = vertices_[static_cast<std::size_t>(quad.bottomRight)];
    // As the renderer takes the rectangles: texels and pixels truncated, sizes as differences.
    from.x = texelOf(a.tex_coord.x, textureWidth_);
    from.y = texelOf(a.tex_coord.y, textureHeight_);
    from.w = texelOf(b.tex_coord.x, textureWidth_) - from.x;
    from.h = texelOf(b.tex_coord.y, textureHeight_) - from.y;
    if (from.w <= 0 || from.h <= 0 || from.x < 0 || from.y < 0 || from.x + from.w > textureWidth_ ||
        from.y + from.h > textureHeight_)
        return false;  // mirrored, or beyond the texture: SDL's own way
    if (!(std::fabs(a.position.x) < 1e6f && std::fabs(a.position.y) < 1e6f &&
          std::fabs(b.position.x) < 1e6f && std::fabs(b.position.y) < 1e6f))
        return false;
    to.x = static_cast<int>(a.position.x);
    to.y = static_cast<int>(a.position.y);
    to.w = static_cast<int>(b.position.x - a.position.x);
    to.h = static_cast<int>(b.position.y - a.position.y);
    if (to.w <= 0 || to.h <= 0 || (to.w == from.w && to.h == from.h))
        return false;
    // Wholly inside the region, so SDL would neither clip the copy nor take another path.
    return static_cast<float>(to.x) >= region_.left && static_cast<float>(to.y) >= region_.top &&
           static_cast<float>(to.x + to.w) <= region_.right &&
           static_cast<float>(to.y + to.h) <= region_.bottom;
}

bool DrawBatch::mirroredCopyOf(const UprightQuad& quad, MirroredCopies::Copy& copy) const {
    const SDL_Vertex& a = vertices_[static_cast<std::size_t>(quad.topLeft)];
    const SDL_Vertex& b = vertices_[static_cast<std::size_t>(quad.bottomRight)];
    // The renderer's own arithmetic, in floats as it does it.
    const float w = static_cast<float>(textureWidth_);
    const float h = static_cast<float>(textureHeight_);
    SDL_Rect s{static_cast<int>(a.tex_coord.x * w), static_cast<int>(a.tex_coord.y * h), 0, 0};
    s.w = static_cast<int>(b.tex_coord.x * w - static_cast<float>(s.x));
    s.h = static_cast<int>(b.tex_coord.y * h - static_cast<float>(s.y));
    if (s.w == 0 || s.h == 0 || (s.w > 0 && s.h > 0))
        return false;
    int flip = SDL_FLIP_NONE;
    if (s.w < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        s.w = -s.w;
        s.x -= s.w;
    }
    if (s.h < 0) {
        flip |= SDL_FLIP_VERTICAL;
        s.h = -s.h;
        s.y -= s.h;
    }
    copy.from = s;
    copy.flip = static_cast<SDL_RendererFlip>(flip);
    copy.to = {a.position.x, a.position.y, b.position.x - a.position.x,
               b.position.y - a.position.y};
    return true;
}

bool DrawBatch::pairsWithPrevious(const int* indices, std::size_t at, bool textured,
                                  UprightQuad& quad) const {
    const int first[3] = {indices[at - 3], indices[at - 2], indices[at - 1]};
    const int second[3] = {indices[at], indices[at + 1], indices[at + 2]};
    return findUprightQuad(vertices_.data(), first, second, textured, quad);
}

void DrawBatch::submit(const std::vector<int>& drawn) {
    const TextureSource* source = textureSource(texture_);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (texture_)
        SDL_GetTextureBlendMode(texture_, &mode);
    const int known = static_cast<int>(vertices_.size());
    bool valid = true;
    for (int i : drawn)
        valid = valid && i >= 0 && i < known;
    if (!texture_ && valid && drawn.size() % 3 == 0) {
        SDL_BlendMode drawMode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer_, &drawMode);
        if (drawMode == SDL_BLENDMODE_BLEND && blended_.ready()) {
            submitBlendedFills(drawn);
            return;
        }
    }
    if (!source || !source->pixels || !valid) {
        render(texture_, vertices_.data(), known, drawn.data(), static_cast<int>(drawn.size()));
        return;
    }
    // An opaque picture in one tint: the triangles SDL draws alone come from a copy tinted once.
    SDL_Texture* tintedCopy =
        mode == SDL_BLENDMODE_NONE && source->opaque ? tintedCopyOfRun(*source) : nullptr;
    // The renderer's walk: a triangle pairs with the next one into a copied rectangle, or goes
    // alone. Each rectangle it would copy scaled through a temporary surface (blended, or
    // tinted) goes as a copy of its own.
    std::size_t start = 0;
    bool pending = false;
    const std::size_t whole = drawn.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        if (!pending) {
            pending = true;
            continue;
        }
        UprightQuad quad;
        if (!pairsWithPrevious(drawn.data(), i, true, quad))
            continue;
        pending = false;
        MirroredCopies::Copy mirrored;
        if (mirroredCopyOf(quad, mirrored)) {
            renderSpan(tintedCopy, drawn.data() + start, static_cast<int>(i - 3 - start));
            start = i - 3;
            const SDL_Color color = vertices_[static_cast<std::size_t>(quad.topLeft)].color;
            if (mirrored_.draw(texture_, *source, mirrored, color))
                start = i + 3;
            continue;
        }
        SDL_Rect from;
        SDL_Rect to;
        if (!scaledCopyOf(quad, from, to))
            continue;
        const SDL_Color tint = vertices_[static_cast<std::size_t>(quad.topLeft)].color;
        const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
        const int way = ScaledCopies::way(mode, tint);
        SDL_Texture* copy = copies_.find(*source, from, to.w, to.h, way);
        if (!copy && copies_.settled(*source, from, to.w, to.h, way))
            copy = copies_.get(*source, from, to.w, to.h, way);
        // Unblended and untinted, the renderer stretches straight into the target without a
        // temporary surface, though it filters every pixel anew: only a kept copy saves.
        if (!copy && mode == SDL_BLENDMODE_NONE && !tinted)
            continue;
        const SDL_Vertex& a = vertices_[static_cast<std::size_t>(quad.topLeft)];
        const SDL_Vertex& b = vertices_[static_cast<std::size_t>(quad.bottomRight)];
        renderSpan(tintedCopy, drawn.data() + start, static_cast<int>(i - 3 - start));
        start = i - 3;
        if (copy) {
            SDL_SetTextureBlendMode(copy, mode);
            const SDL_Vertex corners[4] = {{a.position, a.color, {0.0f, 0.0f}},
                                           {{b.position.x, a.position.y}, a.color, {1.0f, 0.0f}},
                                           {b.position, a.color, {1.0f, 1.0f}},
                                           {{a.position.x, b.position.y}, a.color, {0.0f, 1.0f}}};
            const int order[6] = {0, 1, 2, 0, 2, 3};
            render(copy, corners, 4, order, 6);
        } else {
            const SDL_FRect place{a.position.x, a.position.y, b.position.x - a.position.x,
                                  b.position.y - a.position.y};
            if (!scratch_.draw(*source, from, to.w, to.h, place, mode, tint))
                continue;  // the pair goes with the rest, SDL's own way
        }
        start = i + 3;
    }
    renderSpan(tintedCopy, drawn.data() + start, static_cast<int>(drawn.size() - start));
}

SDL_Texture* DrawBatch::tintedCopyOfRun(const TextureSource& source) {
    if (vertices_.empty())
        return nullptr;
    const SDL_Color tint = vertices_.front().color;
    if (tint.a != 255 || (tint.r == 255 && tint.g == 255 && tint.b == 255))
        return nullptr;
    for (const SDL_Vertex& v : vertices_)
        if (v.color.r != tint.r || v.color.g != tint.g || v.color.b != tint.b ||
            v.color.a != tint.a)
            return nullptr;
    SDL_Texture* copy = tinted_.get(source, tint);
    if (!copy)
        return nullptr;
    untinted_.assign(vertices_.begin(), vertices_.end());
    for (SDL_Vertex& v : untinted_)
        v.color = {255, 255, 255, 255};
    return copy;
}

void DrawBatch::renderSpan(SDL_Texture* tintedCopy, const int* indices, int count) {
    const int known = static_cast<int>(vertices_.size());
    if (!tintedCopy || count % 3 != 0) {
        render(texture_, vertices_.data(), known, indices, count);
        return;
    }
    // The renderer's walk again: a pair it copies as a rectangle goes SDL's way in its tint
    // (a stretched copy is tinted after stretching, not before); the triangles it draws alone
    // go from the tinted copy, in their order.
    const int untinted = static_cast<int>(untinted_.size());
    int alone = 0;
    bool pending = false;
    for (int i = 0; i < count; i += 3) {
        if (!pending) {
            pending = true;
            continue;
        }
        UprightQuad quad;
        if (!pairsWithPrevious(indices, i, true, quad))
            continue;
        pending = false;
        render(tintedCopy, untinted_.data(), untinted, indices + alone, i - 3 - alone);
        render(texture_, vertices_.data(), known, indices + i - 3, 6);
        alone = i + 3;
    }
    render(tintedCopy, untinted_.data(), untinted, indices + alone, count - alone);
}

void DrawBatch::submitBlendedFills(const std::vector<int>& drawn) {
    const int known = static_cast<int>(vertices_.size());
    // The renderer's walk again: pairs it fills as rectangles (which blend without a temporary
    // surface) go to it in runs; each triangle it would rasterise alone goes through
    // BlendedTriangles, in its place.
    auto alone = [&](std::size_t at) {
        const int t[3] = {drawn[at], drawn[at + 1], drawn[at + 2]};
        if (!blended_.draw(vertices_.data(), t, region_))
            render(nullptr, vertices_.data(), known, drawn.data() + at, 3);
    };
    std::size_t start = 0;
    bool pending = false;
    for (std::size_t i = 0; i < drawn.size(); i += 3) {
        if (!pending) {
            pending = true;
            continue;
        }
        UprightQuad quad;
        if (pairsWithPrevious(drawn.data(), i, false, quad)) {
            pending = false;
            continue;
        }
        render(nullptr, vertices_.data(), known, drawn.data() + start,
               static_cast<int>(i - 3 - start));
        alone(i - 3);
        start = i;
    }
    if (pending) {
        const std::size_t last = drawn.size() - 3;
        render(nullptr, vertices_.data(), known, drawn.data() + start,
               static_cast<int>(last - start));
        alone(last);
        start = drawn.size();
    }
    render(nullptr, vertices_.data(), known, drawn.data() + start,
           static_cast<int>(drawn.size() - start));
}

void DrawBatch::chooseBlendMode() {
    const TextureSource* source = textureSource(texture_);
    if (texture_ && !(source && source->opaque))
        return;
    bool opaque = true;
    for (const SDL_Vertex& v : vertices_)
        opaque = opaque && v.color.a == 255;
    const SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (texture_)
        SDL_SetTextureBlendMode(texture_, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
}

double DrawBatch::targetArea() const {
    return static_cast<double>(target_.right - target_.left) *
           static_cast<double>(target_.bottom - target_.top);
}

void DrawBatch::countFill(const std::vector<int>& drawn) {
    const int known = static_cast<int>(vertices_.size());
    double area = 0.0;
    const std::size_t whole = drawn.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        if (drawn[i] < 0 || drawn[i] >= known || drawn[i + 1] < 0 || drawn[i + 1] >= known ||
            drawn[i + 2] < 0 || drawn[i + 2] >= known)
            continue;
        SDL_Vertex polygon[kMaxClippedCorners];
        const int n =
            clipTriangle(vertices_[static_cast<std::size_t>(drawn[i])],
                         vertices_[static_cast<std::size_t>(drawn[i + 1])],
                         vertices_[static_cast<std::size_t>(drawn[i + 2])], region_, polygon);
        // The shoelace formula over the cut polygon; either winding counts.
        double twice = 0.0;
        for (int k = 0; k < n; ++k) {
            const SDL_FPoint& p = polygon[k].position;
            const SDL_FPoint& q = polygon[(k + 1) % n].position;
            twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
        }
        area += std::fabs(twice) * 0.5;
    }
    pixelsFilled_ += area;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (texture_)
        SDL_GetTextureBlendMode(texture_, &mode);
    else
        SDL_GetRenderDrawBlendMode(renderer_, &mode);
    if (mode != SDL_BLENDMODE_NONE)
        pixelsBlended_ += area;
}

void DrawBatch::orientRectangles() {
    const int known = static_cast<int>(vertices_.size());
    for (int i : indices_)
        if (i < 0 || i >= known)
            return;
    // The renderer's own walk: a pair it takes as a rectangle is done with, otherwise the
    // second triangle may pair with the next one.
    bool pending = false;
    const std::size_t whole = indices_.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        if (!pending) {
            pending = true;
            continue;
        }
        int* first = &indices_[i - 3];
        int* second = &indices_[i];
        const int a[3] = {first[0], first[1], first[2]};
        const int b[3] = {second[0], second[1], second[2]};
        UprightQuad quad;
        int corners[4];
        if (findUprightQuad(vertices_.data(), a, b, texture_ != nullptr, quad)) {
            pending = false;
        } else if (findUprightRectangle(vertices_.data(), a, b, texture_ != nullptr, corners) &&
                   uprightQuadCopiesTexels(vertices_[static_cast<std::size_t>(corners[0])],
                                           vertices_[static_cast<std::size_t>(corners[2])],
                                           textureWidth_, textureHeight_)) {
            // Given across the other diagonal (or wound the other way) the renderer would
            // rasterise two triangles; across this one it copies the rectangle.
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 3; ++k) {
                first[k] = corners[order[k]];
                second[k] = corners[order[k + 3]];
            }
            pending = false;
        }
    }
}

bool DrawBatch::needsCutting() {
    float largestU = 0.0f;
    float largestV = 0.0f;
    bool outside = false;
    for (const SDL_Vertex& v : vertices_) {
        if (!region_.contains(v.position))
            outside = true;
        largestU = std::max(largestU, std::fabs(v.tex_coord.x));
        largestV = std::max(largestV, std::fabs(v.tex_coord.y));
    }
    maxEdgeSquared_ = longestFittingEdge(textureWidth_, textureHeight_, largestU, largestV);
    maxEdgeSquared_ *= maxEdgeSquared_;
    return outside || !regionFitsSoftwareRasterizer(region_, textureWidth_, textureHeight_,
                                                    largestU, largestV);
}

bool DrawBatch::withinEdgeLimit(const SDL_Vertex& a, const SDL_Vertex& b,
                                const SDL_Vertex& c) const {
    return lengthSquared(a, b) <= maxEdgeSquared_ && lengthSquared(b, c) <= maxEdgeSquared_ &&
           lengthSquared(c, a) <= maxEdgeSquared_;
}

void DrawBatch::cut() {
    cutIndices_.clear();
    const int known = static_cast<int>(vertices_.size());
    for (int i : indices_) {
        if (i < 0 || i >= known) {
            // SDL refuses the whole call and says why; leave that to it.
            cutIndices_ = indices_;
            return;
        }
    }
    // The renderer looks at consecutive pairs of triangles for upright rectangles; walk them
    // the same way so such pairs are cut as rectangles.
    int previous[3] = {};
    bool pending = false;
    const std::size_t whole = indices_.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        const int current[3] = {indices_[i], indices_[i + 1], indices_[i + 2]};
        if (!pending) {
            std::copy(current, current + 3, previous);
            pending = true;
            continue;
        }
        UprightQuad quad;
        if (findUprightQuad(vertices_.data(), previous, current, texture_ != nullptr, quad)) {
            cutQuad(previous, current, quad);
            pending = false;
        } else {
            cutTriangle(previous);
            std::copy(current, current + 3, previous);
        }
    }
    if (pending)
        cutTriangle(previous);
}

void DrawBatch::cutTriangle(const int (&t)[3]) {
    const SDL_Vertex a = vertices_[static_cast<std::size_t>(t[0])];
    const SDL_Vertex b = vertices_[static_cast<std::size_t>(t[1])];
    const SDL_Vertex c = vertices_[static_cast<std::size_t>(t[2])];
    const Placement placement = placeTriangle(a, b, c, region_);
    if (placement == Placement::Outside)
        return;
    // The renderer walks no more of a triangle than lies on the target, so one it can set up
    // goes as it is: cutting it would only move its texture by up to a texel (the renderer
    // rounds each corner's texture coordinate to a whole texel). Longer edges are split, so
    // that a neighbour that has to be split cannot leave a crack along a shared edge.
    if (withinEdgeLimit(a, b, c) &&
        fitsSoftwareRasterizer(a, b, c, textureWidth_, textureHeight_)) {
        cutIndices_.insert(cutIndices_.end(), t, t + 3);
        return;
    }
    if (placement == Placement::Inside) {
        addPiece(a, b, c);
        return;
    }
    SDL_Vertex polygon[kMaxClippedCorners];
    const int n = clipTriangle(a, b, c, region_, polygon);
    for (int k = 1; k + 1 < n; ++k)
        addPiece(polygon[0], polygon[k], polygon[k + 1]);
}

void DrawBatch::cutQuad(const int (&first)[3], const int (&second)[3], const UprightQuad& quad) {
    const SDL_Vertex topLeft = vertices_[static_cast<std::size_t>(quad.topLeft)];
    const SDL_Vertex bottomRight = vertices_[static_cast<std::size_t>(quad.bottomRight)];
    if (region_.contains(topLeft.position) && region_.contains(bottomRight.position)) {
        cutIndices_.insert(cutIndices_.end(), first, first + 3);
        cutIndices_.insert(cutIndices_.end(), second, second + 3);
        return;
    }
    SDL_Vertex corners[4];
    if (!clipUprightQuad(topLeft, bottomRight, region_, corners))
        return;
    if (!uprightQuadCopiesTexels(corners[0], corners[2], textureWidth_, textureHeight_)) {
        // Thinner than a texel: the rectangle copy would fill it with the vertex colour.
        addPiece(corners[0], corners[1], corners[2]);
        addPiece(corners[0], corners[2], corners[3]);
        return;
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    for (int i : {0, 1, 2, 0, 2, 3})
        cutIndices_.push_back(base + i);
}

void DrawBatch::addPiece(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    struct Piece {
        SDL_Vertex v[3];
        int depth;
    };
    // Depth first: at most one pending half per level.
    Piece stack[kMaxSplitDepth + 2];
    int top = 0;
    stack[top++] = {{a, b, c}, 0};
    while (top > 0) {
        Piece p = stack[--top];
        // The renderer scales only the third corner's texel coordinate by the area, so a turn
        // that puts the smallest one last may be enough. Edges longer than the run's limit are
        // split whatever the fit: whether an edge is split then depends on that edge alone, so
        // the two triangles beside it split it at the same points and no crack opens (a
        // corner of one in the middle of the other's edge would be rounded off that edge).
        const bool shortEdges = withinEdgeLimit(p.v[0], p.v[1], p.v[2]);
        bool fits = false;
        for (int turn = 0; turn < 3 && !fits && (shortEdges || p.depth >= kMaxSplitDepth); ++turn) {
            const SDL_Vertex& x = p.v[turn];
            const SDL_Vertex& y = p.v[(turn + 1) % 3];
            const SDL_Vertex& z = p.v[(turn + 2) % 3];
            if (fitsSoftwareRasterizer(x, y, z, textureWidth_, textureHeight_)) {
                const Piece turned{{x, y, z}, p.depth};
                p = turned;
                fits = true;
            }
        }
        if (fits) {
            const int base = static_cast<int>(vertices_.size());
            vertices_.insert(vertices_.end(), p.v, p.v + 3);
            for (int i = 0; i < 3; ++i)
                cutIndices_.push_back(base + i);
            continue;
        }
        if (p.depth >= kMaxSplitDepth) {
            static bool reported = false;
            if (!reported)
                Log::error("A triangle too large for the software renderer was left out");
            reported = true;
            continue;
        }
        // Halve across the longest edge; both halves keep the winding.
        int edge = 0;
        float longest = -1.0f;
        for (int i = 0; i < 3; ++i) {
            const float l = lengthSquared(p.v[i], p.v[(i + 1) % 3]);
            if (l > longest) {
                longest = l;
                edge = i;
            }
        }
        const SDL_Vertex& from = p.v[edge];
        const SDL_Vertex& to = p.v[(edge + 1) % 3];
        const SDL_Vertex& apex = p.v[(edge + 2) % 3];
        const SDL_Vertex m = midpoint(from, to);
        const Piece first{{from, m, apex}, p.depth + 1};
        const Piece second{{m, to, apex}, p.depth + 1};
        stack[top++] = second;
        stack[top++] = first;
    }
}

void DrawBatch::end() {
    flush();
    if (renderer_) {
        const int replay = still_.end(clipped_ ? &clip_ : nullptr);
        if (replay > 0)
            replayStill(replay);
        // The layer's copy: one screen, unblended.
        drawCalls_ += still_.copies();
        triangles_ += 2 * still_.copies();
        pixelsFilled_ += still_.copies() * targetArea();
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    renderer_ = nullptr;
}

void DrawBatch::setClip(const SDL_Rect* clip) {
    flush();
    clipped_ = clip != nullptr;
    if (clip)
        clip_ = *clip;
    region_ = target_;
    if (clip) {
        region_.left = std::max(region_.left, static_cast<float>(clip->x));
        region_.top = std::max(region_.top, static_cast<float>(clip->y));
        region_.right = std::min(region_.right, static_cast<float>(clip->x + clip->w));
        region_.bottom = std::min(region_.bottom, static_cast<float>(clip->y + clip->h));
    }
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
