#pragma once

#include "engine/scene/component.h"

namespace engine {
class Container;
class Scene;
}  // namespace engine

namespace Vantry {

// The scene's installer of the menu side: for now the audio player and the one
// AsyncProcessor on which plain services run their timed routines. The menu services, their
// scene records and the shop's signals join it with the menus.
class MenuInstaller final : public engine::ComponentOf<MenuInstaller> {
  public:
    static constexpr const char* kTypeName = "MenuInstaller";
    // The group object the AsyncProcessor's object is placed under.
    static inline const char* const kRootName = "CompositionRoot";

    const char* typeName() const override { return kTypeName; }

    void InstallBindings(engine::Container& container);

  private:
    void InstallMenu(engine::Container& container);
};

}  // namespace Vantry
