#pragma once

#include <memory>

namespace Vantry {

class MenuHandler;

// One menu state: a panel or an overlay shown by its Start, fed by button relays while it is
// current and put away by its Stop. The handler drops a state when it is replaced, so every
// change makes a fresh object; a routine that may outlive its state holds it through a
// shared_ptr parameter or runs with the state as owner.
class MenuState : public std::enable_shared_from_this<MenuState> {
  public:
    // The handler lives for the whole scene and so outlives every state it makes.
    explicit MenuState(MenuHandler* handler) : menuHandler(handler) {}
    virtual ~MenuState() = default;
    MenuState(const MenuState&) = delete;
    MenuState& operator=(const MenuState&) = delete;

    // Once, right after the state became current.
    virtual void Start() = 0;
    // Once per frame while current.
    virtual void Update() {}
    // When the state is replaced.
    virtual void Stop() {}
    // Only for the state that is current when the handler is disposed at scene end.
    virtual void Dispose() {}

  protected:
    template <class Self>
    std::shared_ptr<Self> self() {
        return std::static_pointer_cast<Self>(shared_from_this());
    }

    MenuHandler* menuHandler;
};

}  // namespace Vantry
