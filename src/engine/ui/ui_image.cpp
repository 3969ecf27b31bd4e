/*
 * Draws a sprite, or a plain coloured quad when there is none, with optional partial fill and
 * aspect fitting. A sprite can be set directly or by name; a name is only recorded at first, and
 * resolveSprite looks it up when the sprite is asked for or a mesh is built. draw() builds the
 * quad in the reused scratch mesh and submits it with the tinted colour.
 */
#include "engine/ui/ui_image.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/ui/detail/submit_ui_mesh.h"
#include "engine/ui/ui_mesh.h"

namespace engine {
namespace {

UiImage::SpriteResolver& spriteResolver() {
    static UiImage::SpriteResolver resolver;
    return resolver;
}

Sprite resolveByName(const std::string& name) {
    // A custom resolver replaces the resource lookup entirely; when it returns an invalid sprite,
    // the resources are not tried instead.
    if (const UiImage::SpriteResolver& custom = spriteResolver())
        return custom(name);
    RenderDevice* device = RenderDevice::current();
    if (!device || !device->resources())
        return {};
    if (std::shared_ptr<Texture> texture = device->resources()->load<Texture>(name))
        return texture->sprite();
    return {};
}

}  // namespace

void UiImage::setSpriteResolver(SpriteResolver resolver) {
    spriteResolver() = std::move(resolver);
}

void UiImage::visitFields(FieldVisitor& v) {
    UiGraphic::visitFields(v);
    // Visited through a copy so that only a changed name goes through setSpriteName, which drops
    // the current sprite; an unchanged name keeps a sprite set from code.
    std::string name = spriteName_;
    v.field("sprite", name);
    if (name != spriteName_)
        setSpriteName(std::move(name));
    v.field("fillMethod", fill_.method);
    v.field("fillOrigin", fill_.origin);
    v.field("fillAmount", fill_.amount);
    v.field("fillClockwise", fill_.clockwise);
    v.field("preserveAspect", preserveAspect_);
    // The visitor may have changed fill_.amount directly, so it is passed back through the setter,
    // which clamps it and turns NaN into 0.
    setFillAmount(fill_.amount);
    if (static_cast<int>(fill_.method) < 0 || static_cast<int>(fill_.method) > 3) {
        Log::error("UiImage: unknown fillMethod " + std::to_string(static_cast<int>(fill_.method)));
        fill_.method = FillMethod::None;
    }
    if (static_cast<int>(fill_.origin) < 0 || static_cast<int>(fill_.origin) > 3) {
        Log::error("UiImage: unknown fillOrigin " + std::to_string(static_cast<int>(fill_.origin)));
        fill_.origin = FillOrigin::Left;
    }
}

const Sprite& UiImage::sprite() {
    resolveSprite();
    return sprite_;
}

void UiImage::setSprite(Sprite sprite) {
    sprite_ = std::move(sprite);
    nameUnresolved_ = false;
}

void UiImage::setTexture(const std::shared_ptr<Texture>& texture) {
    setSprite(texture ? texture->sprite() : Sprite{});
}

void UiImage::setSpriteName(std::string name) {
    spriteName_ = std::move(name);
    sprite_ = {};
    nameUnresolved_ = !spriteName_.empty();
}

void UiImage::resolveSprite() {
    if (!nameUnresolved_)
        return;
    // Without a resolver or a device yet, try again later (resources may come after loading).
    if (!spriteResolver() && (!RenderDevice::current() || !RenderDevice::current()->resources()))
        return;
    // Cleared before the lookup, so a missing name is searched for and logged once rather than on
    // every draw.
    nameUnresolved_ = false;
    sprite_ = resolveByName(spriteName_);
    if (!sprite_.valid())
        Log::error("UiImage: no sprite named '" + spriteName_ + "'");
}

void UiImage::setFillAmount(float amount) {
    fill_.amount = std::isnan(amount) ? 0.0f : clamp01(amount);
}

Rect UiImage::pictureRect(const Rect& rect) const {
    if (!preserveAspect_ || !sprite_.valid() || rect.width <= 0.0f || rect.height <= 0.0f)
        return rect;
    // A 200x100 sprite has aspect 2: in a 100x100 rectangle it becomes 100x50, and in a 100x40 one
    // the height limits it to 80x40, centred.
    float aspect = sprite_.rect.width / sprite_.rect.height;
    float w = rect.width;
    float h = w / aspect;
    if (h > rect.height) {
        h = rect.height;
        w = h * aspect;
    }
    Vec2 c = rect.center();
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

void UiImage::buildMesh(const Rect& rect, UiMesh& out) {
    resolveSprite();
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        return;
    Vec2 uvBottomLeft{0.0f, 1.0f};
    Vec2 uvTopRight{1.0f, 0.0f};
    if (sprite_.valid()) {
        // Sprite rectangles are in pixels from the image's top-left; texture v runs down.
        float w = static_cast<float>(sprite_.texture->width());
        float h = static_cast<float>(sprite_.texture->height());
        const Rect& r = sprite_.rect;
        // A 64x32 sprite at (64, 32) in a 256x128 texture gives bottom left (0.25, 0.5) and top
        // right (0.5, 0.25).
        uvBottomLeft = {r.x / w, r.yMax() / h};
        uvTopRight = {r.xMax() / w, r.y / h};
    }
    appendFilledQuad(pictureRect(rect), uvBottomLeft, uvTopRight, fill_, out);
}

void UiImage::draw(const UiLayout& layout, DrawBatch& batch, UiMesh& scratch) {
    Color c = drawnColor();
    if (c.a <= 0.0f)
        return;
    scratch.clear();
    buildMesh(layout.rect, scratch);
    // Read after buildMesh, which may have just resolved the sprite; without a valid sprite the
    // texture is null.
    SDL_Texture* texture = sprite_.valid() ? detail::sdlTexture(*sprite_.texture) : nullptr;
    submitUiMesh(batch, scratch, layout.toScreen, texture, c);
}

}  // namespace engine
