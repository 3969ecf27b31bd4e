/*
 * Turns a sprite into one textured quad. worldBounds() and draw() choose the sprite by the same
 * rule and place it through corners(), so the reported box fits what is drawn. draw() then adds
 * texture coordinates, flips and colour, and adds nothing when the object, a valid sprite or the
 * SDL texture is lacking.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"
#include "engine/render/world_placement.h"
#include "engine/resources/resources.h"

namespace engine {

void SpriteRenderer::visitFields(FieldVisitor& v) {
    Renderer::visitFields(v);
    v.field("sprite", spriteName_);
    v.field("color", color_);
    v.field("flipX", flipX_);
    v.field("flipY", flipY_);
}

void SpriteRenderer::resolveNames(Resources& resources) {
    Renderer::resolveNames(resources);
    // A sprite already set from code wins over the name in the prefab.
    if (spriteName_.empty() || sprite_.texture)
        return;
    if (std::shared_ptr<Texture> texture = resources.load<Texture>(spriteName_))
        sprite_ = texture->sprite();
}

bool SpriteRenderer::drawnSprite(Sprite& out) const {
    if (sprite_.valid()) {
        out = sprite_;
        return true;
    }
    const std::shared_ptr<Material>& m = material();
    if (!m || !m->mainTexture())
        return false;
    out = m->mainTexture()->sprite();
    return out.valid();
}

bool SpriteRenderer::corners(Vec2 (&out)[4], const Sprite& sprite) const {
    if (!object())
        return false;
    Vec2 size = sprite.worldSize();
    // Puts the pivot on the local origin: a 200 x 100 pixel sprite at 100 pixels per unit is 2 x 1
    // units, so a pivot of 0.5, 0.5 gives left -1 and bottom -0.5.
    float left = -sprite.pivot.x * size.x;
    float bottom = -sprite.pivot.y * size.y;
    WorldPlacement place = WorldPlacement::of(transform());
    out[0] = place.apply({left, bottom});
    out[1] = place.apply({left + size.x, bottom});
    out[2] = place.apply({left + size.x, bottom + size.y});
    out[3] = place.apply({left, bottom + size.y});
    return true;
}

Rect SpriteRenderer::worldBounds() const {
    Sprite s;
    Vec2 c[4];
    if (!drawnSprite(s) || !corners(c, s))
        return {};
    PointBounds b;
    for (const Vec2& p : c)
        b.add(p);
    return b.rect();
}

void SpriteRenderer::draw(DrawBatch& batch) {
    // Copying the sprite would touch the texture's reference count; read it in place.
    const Sprite* s = &sprite_;
    Sprite fallback;
    if (!sprite_.valid()) {
        if (!drawnSprite(fallback))
            return;
        s = &fallback;
    }
    Vec2 c[4];
    if (!corners(c, *s))
        return;
    SDL_Texture* texture = detail::sdlTexture(*s->texture);
    if (!texture)
        return;
    float w = static_cast<float>(s->texture->width());
    float h = static_cast<float>(s->texture->height());
    // Pixel edges become fractions of the whole image: a rectangle from x 32 to 64 in an image 128
    // wide gives u 0.25 to 0.5.
    float u0 = s->rect.x / w;
    float u1 = s->rect.xMax() / w;
    // Image rows run top-down; the quad's first corners are its bottom ones.
    float vBottom = s->rect.yMax() / h;
    float vTop = s->rect.y / h;
    // Flips swap texture coordinates and leave the corners alone, so the picture mirrors inside
    // the same quad and worldBounds() needs no flip handling.
    if (flipX_)
        std::swap(u0, u1);
    if (flipY_)
        std::swap(vBottom, vTop);
    const Vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    batch.addQuad(texture, c, uvs, toSdlColor(modulate(color_, materialColor())));
}

}  // namespace engine
