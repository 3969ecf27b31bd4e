#pragma once

#include <memory>
#include <string>

#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {

class DrawBatch;
class Resources;
class Texture;

// Something the render system draws: it sorts renderers by sorting layer, then order in the
// layer, then depth (farther first), then scene order, and asks each to add its geometry to the
// frame's batch. The component's enabled switch shows or hides it.
//
// In prefab files: "sortingLayer", "orderInLayer" and "material" (a .mat resource name).
class Renderer : public Component {
  public:
    int sortingLayer() const { return sortingLayer_; }
    void setSortingLayer(int layer) { sortingLayer_ = layer; }
    int orderInLayer() const { return orderInLayer_; }
    void setOrderInLayer(int order) { orderInLayer_ = order; }

    // Shared: changing the material restyles every renderer that holds it. May be null.
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // The world-space box around what it draws (x, y is the lower-left corner).
    virtual Rect worldBounds() const = 0;
    // Adds the geometry to the batch, in world units (the batch maps them to pixels).
    virtual void draw(DrawBatch& batch) = 0;

    void visitFields(FieldVisitor& v) override;
    void awake() override;
    // Looks up the resources that prefab fields name, once, when the render device has a
    // resources folder. The render system calls it before drawing; cheap once done.
    void resolveResources();

  protected:
    Renderer() = default;
    Renderer(const Renderer&) = default;

    // Subclasses look up their own named resources here (and call the base).
    virtual void resolveNames(Resources& resources);
    // The material's colour (white without a material) and main texture.
    Color materialColor() const;
    Texture* materialTexture() const;

  private:
    int sortingLayer_ = 0;
    int orderInLayer_ = 0;
    std::shared_ptr<Material> material_;
    std::string materialName_;
    bool resolved_ = false;
};

}  // namespace engine
