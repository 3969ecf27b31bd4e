#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/detail/blended_triangles.h"
#include "engine/render/detail/clip.h"
#include "engine/render/detail/mirrored_copies.h"
#include "engine/render/detail/scaled_copies.h"
#include "engine/render/detail/scratch_copy.h"
#include "engine/render/detail/still_layer.h"
#include "engine/render/detail/tinted_copies.h"
#include "engine/render/screen_transform.h"

namespace engine {

// Straight-alpha colour bytes as SDL wants them (SDL's BLEND mode expects straight alpha).
inline SDL_Color toSdlColor(Color c) {
    Color32 b = Color32::from(c);
    return {b.r, b.g, b.b, b.a};
}
// Channel by channel product: a tint applied to a colour.
inline Color modulate(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}

// Collects textured, coloured triangles and hands them to SDL_RenderGeometry, one call per run
// of geometry with the same texture and clip rectangle. Its buffers are kept between frames,
// so once they have grown to a frame's size drawing allocates nothing.
//
// Everything goes through add...(): positions are mapped by the current transform; texture
// coordinates should stay within 0..1 (SDL does not repeat textures).
//
// Before a run goes out it is cut to the target (and the clip rectangle): triangles wholly
// inside go as they are, those wholly outside are left out, and those across an edge are cut
// (see clip.h), so the software renderer's work and memory stay bounded by the target whatever
// the coordinates. Pairs of triangles that the renderer copies as an upright rectangle are cut
// as rectangles, so they keep that faster path; pairs that cover one across the other diagonal
// are first reordered so that it copies them too (two triangles could show a seam).
//
// Given the screen's format, the frame's leading runs that stay the same from frame to frame
// are drawn once into a layer and copied from it (see StillLayer).
class DrawBatch {
  public:
    DrawBatch();

    // Starts drawing to `renderer` with the identity transform and no clip. The screen has
    // just been cleared with the renderer's draw colour; with its format in `screen`, still
    // runs are drawn from a layer.
    void begin(SDL_Renderer* renderer, const StillScreen& screen = {});
    // Draws what is pending; the batch stays usable.
    void flush();
    // Flushes and lets go of the renderer.
    void end();

    SDL_Renderer* renderer() const { return renderer_; }
    const ScreenTransform& transform() const { return transform_; }
    void setTransform(const ScreenTransform& transform) { transform_ = transform; }
    // Limits drawing to a rectangle in pixels (nullptr: the whole target). Flushes first.
    void setClip(const SDL_Rect* clip);

    // Four corners in order around the quad (drawn as 0-1-2 and 0-2-3), with one colour or four.
    void addQuad(SDL_Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4],
                 SDL_Color color);
    void addQuad(SDL_Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4],
                 const SDL_Color (&colors)[4]);
    // Indexed triangles. `uvs` and `colors` may be null (no texture coordinates; `tint` for
    // every vertex); indices refer to the given vertices.
    void addTriangles(SDL_Texture* texture, const Vec2* positions, const Vec2* uvs,
                      const SDL_Color* colors, SDL_Color tint, int vertexCount, const int* indices,
                      int indexCount);

    // Room for geometry drawn with `texture`: returns the index of the first new vertex. Append
    // with vertex() and index() (indices are absolute: first + i).
    int reserve(SDL_Texture* texture, int vertexCount, int indexCount);
    void vertex(Vec2 position, SDL_Color color, Vec2 uv);
    void index(int i) { indices_.push_back(i); }

    // Counters since begin(): SDL_RenderGeometry calls and triangles submitted (after cutting).
    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }
    // The area submitted since begin(), cut to the region each run was drawn in, in pixels: all
    // of it, and the part drawn with blending.
    double pixelsFilled() const { return pixelsFilled_; }
    double pixelsBlended() const { return pixelsBlended_; }
    // The area of the whole target, in pixels.
    double targetArea() const;
    // The region geometry is cut to now, in pixels.
    const ClipRegion& region() const { return region_; }
    // Runs since begin() taken from the still layer instead of being drawn.
    int stillRunsReused() const { return still_.reusedRuns(); }

  private:
    // A flush happens before a batch outgrows this, to keep each call and the buffers bounded.
    static constexpr std::size_t kMaxVertices = 1 << 15;

    // Cuts and submits the pending run (textureWidth_ and textureHeight_ are its texture's).
    void drawPending();
    // The pending run as the still layer compares it.
    StillRun pendingRun() const;
    // Draws the still layer's first `count` runs again, in place of the layer; the pending run
    // and the clip are kept.
    void replayStill(int count);

    // Whether the pending run has anything outside the region or anything the rasteriser
    // cannot set up; most runs at ordinary sizes have neither and go out untouched.
    // Also sets the edge limit for cutting the run.
    bool needsCutting();
    // Gives pairs of triangles that cover an upright rectangle the corner order the renderer
    // copies as a rectangle (which leaves no seam along their diagonal).
    void orientRectangles();
    // Whether every edge of the triangle is at most the run's edge limit.
    bool withinEdgeLimit(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) const;
    // Writes the run's cut triangles to cutIndices_ (new corners are appended to vertices_).
    void cut();
    void cutTriangle(const int (&t)[3]);
    void cutQuad(const int (&first)[3], const int (&second)[3], const UprightQuad& quad);
    // Appends a triangle with corners of its own (so the renderer pairs it with nothing),
    // split until each piece fits the rasteriser.
    void addPiece(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    // Blending off for a run of an opaque picture, or an untextured run, in opaque colours (the
    // same pixels for far less work in the software renderer); on otherwise.
    void chooseBlendMode();
    // Hands the run's triangles to SDL. Upright pictures that SDL would copy blended or tinted
    // at another size go as copies made at that size (ScaledCopies) once that size has held
    // for a few frames, and through the scratch copy until then; mirrored ones as flipped
    // copies made once (MirroredCopies); each in its place in the run.
    void submit(const std::vector<int>& drawn);
    // Whether the triangle at `at` and the one before it in `indices` make a rectangle SDL
    // copies as one (`textured`: with texture coordinates within 0..1).
    bool pairsWithPrevious(const int* indices, std::size_t at, bool textured,
                           UprightQuad& quad) const;
    // An opaque picture's run in one tint: a copy tinted once (TintedCopies), with the run's
    // vertices in white kept in untinted_; nullptr when the run does not go this way.
    SDL_Texture* tintedCopyOfRun(const TextureSource& source);
    // Draws a span of the run's triangles as SDL would: from `tintedCopy` untinted where SDL
    // draws a triangle alone, the texture itself where it pairs two into a rectangle; all of
    // it from the texture when `tintedCopy` is null.
    void renderSpan(SDL_Texture* tintedCopy, const int* indices, int count);
    // An untextured, blended run: the triangles SDL would blend through a temporary surface
    // each go through BlendedTriangles instead, in their place in the run.
    void submitBlendedFills(const std::vector<int>& drawn);
    void render(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                const int* indices, int indexCount);
    // The texture SDL would take for the quad, and the size it would copy it at, when that is
    // a copy at another size wholly inside the region; false otherwise.
    bool scaledCopyOf(const UprightQuad& quad, SDL_Rect& from, SDL_Rect& to) const;
    // The flipped copy SDL would make of the quad, when its texture coordinates run backwards
    // (and it copies any texels); false otherwise.
    bool mirroredCopyOf(const UprightQuad& quad, MirroredCopies::Copy& copy) const;
    // Adds the area of the triangles about to be drawn to the fill counters.
    void countFill(const std::vector<int>& drawn);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    float maxEdgeSquared_ = 0.0f;
    ScreenTransform transform_;
    ClipRegion target_;
    ClipRegion region_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<int> cutIndices_;
    int drawCalls_ = 0;
    int triangles_ = 0;
    double pixelsFilled_ = 0.0;
    double pixelsBlended_ = 0.0;
    ScaledCopies copies_;
    bool clipped_ = false;  // the clip rectangle last given to setClip()
    SDL_Rect clip_{};
    StillLayer still_;
    // The pending run waits here while the still layer's runs are drawn again.
    std::vector<SDL_Vertex> spareVertices_;
    std::vector<int> spareIndices_;
    ScratchCopy scratch_;
    BlendedTriangles blended_;
    MirroredCopies mirrored_;
    TintedCopies tinted_;
    std::vector<SDL_Vertex> untinted_;  // a tinted run's vertices in white
};

}  // namespace engine
