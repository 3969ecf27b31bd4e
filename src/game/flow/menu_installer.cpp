#include "game/flow/menu_installer.h"

#include <memory>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"

namespace Vantry {

namespace {

// The top-level "CompositionRoot" group, made when the scene has none.
engine::SceneObject& compositionRoot(engine::Scene& scene) {
    for (const auto& root : scene.roots()) {
        if (root->name() == MenuInstaller::kRootName)
            return *root;
    }
    return *scene.createObject(MenuInstaller::kRootName);
}

}  // namespace

void MenuInstaller::InstallBindings(engine::Container& container) {
    InstallMenu(container);
}

void MenuInstaller::InstallMenu(engine::Container& container) {
    container.bindSingle<AudioPlayer>(
        [](engine::Container&) { return std::make_shared<AudioPlayer>(); });
    container.bindSingle<AsyncProcessor>([](engine::Container&) -> std::shared_ptr<AsyncProcessor> {
        engine::Engine* e = engine::Engine::current();
        if (!e) {
            engine::wiringError("AsyncProcessor needs a running engine");
        }
        engine::SceneObject& group = compositionRoot(e->scene());
        auto holder = e->scene().createObject("AsyncProcessor", &group);
        return holder->addComponent<AsyncProcessor>();
    });
}

}  // namespace Vantry
