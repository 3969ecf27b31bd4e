/*
 * Passes the shared renderer fields to a visitor and turns the material name into a loaded
 * material once a device with resources exists. awake() makes the first attempt, and a later
 * resolveResources() call tries again if that came too early.
 */
#include "engine/render/renderer.h"

#include "engine/render/detail/render_device.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"

namespace engine {

void Renderer::visitFields(FieldVisitor& v) {
    v.field("sortingLayer", sortingLayer_);
    v.field("orderInLayer", orderInLayer_);
    v.field("material", materialName_);
}

void Renderer::awake() {
    resolveResources();
}

void Renderer::resolveResources() {
    if (resolved_)
        return;
    RenderDevice* device = RenderDevice::current();
    if (!device || !device->resources())
        return;
    // Set before the look-up, so a name that fails to load is not tried again on later calls.
    resolved_ = true;
    resolveNames(*device->resources());
}

void Renderer::resolveNames(Resources& resources) {
    if (!materialName_.empty() && !material_)
        material_ = resources.load<Material>(materialName_);
}

Color Renderer::materialColor() const {
    return material_ ? material_->color() : Color::white();
}

Texture* Renderer::materialTexture() const {
    return material_ ? material_->mainTexture().get() : nullptr;
}

}  // namespace engine
