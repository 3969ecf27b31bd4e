#pragma once

namespace Vantry {

class PunchCursor;

// One state of the aim cursor. The cursor owns its current state and drops it when it changes
// state, so the state may keep a plain pointer to it.
class PunchState {
  public:
    explicit PunchState(PunchCursor& cursor) : punchCursor(&cursor) {}
    virtual ~PunchState() = default;
    PunchState(const PunchState&) = delete;
    PunchState& operator=(const PunchState&) = delete;

    virtual void Start() = 0;
    virtual void Update() = 0;
    virtual void Stop() {}

  protected:
    PunchCursor* punchCursor;
};

}  // namespace Vantry
