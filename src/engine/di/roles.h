#pragma once

namespace engine {

// Lifecycle roles a service can take in the container. The method names are UpperCamel on
// purpose: the game's services implement them under these names.

// Called once after every service is built and its fields are injected.
class Initializable {
  public:
    virtual ~Initializable();
    virtual void Initialize() = 0;
};

// Called once per frame.
class Tickable {
  public:
    virtual ~Tickable();
    virtual void Tick() = 0;
};

// Called once when the scene goes away, in reverse binding order.
class Disposable {
  public:
    virtual ~Disposable();
    virtual void Dispose() = 0;
};

}  // namespace engine
