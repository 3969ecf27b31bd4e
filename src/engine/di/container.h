#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/di/extra_args.h"
#include "engine/di/roles.h"

namespace engine {

class Container;

// Logs the wiring mistake and throws std::logic_error. Wiring is fixed at start-up, so a
// mistake here is a programming error that must stop the program, not bad data.
[[noreturn]] void wiringError(const std::string& message);

// Keys are exact types; a const or reference variant would alias a binding under another type.
template <class T>
constexpr void checkKeyType() {
    static_assert(std::is_object_v<T> && !std::is_const_v<T> && !std::is_volatile_v<T>,
                  "bind and ask for plain (non-const, non-reference) types");
}

// The type-independent side of a single-instance binding, driven by the container.
class BindingBase {
  public:
    virtual ~BindingBase() = default;
    BindingBase(const BindingBase&) = delete;
    BindingBase& operator=(const BindingBase&) = delete;

    const std::string& typeName() const { return typeName_; }

  protected:
    explicit BindingBase(std::string typeName) : typeName_(std::move(typeName)) {}
    // Role lists and the injection pass are fixed by build(); changing a binding later is a bug.
    void requireOpen(const char* what) const;

    bool initialised_ = false;
    bool ticked_ = false;
    bool disposed_ = false;

  private:
    friend class Container;
    enum class State { Unbuilt, Building, Built };

    virtual void construct(Container& container) = 0;
    virtual void injectInto(Container& container) = 0;
    virtual void release() = 0;
    virtual Initializable* initializable() = 0;
    virtual Tickable* tickable() = 0;
    virtual Disposable* disposable() = 0;

    bool hasRole() const { return initialised_ || ticked_ || disposed_; }

    std::string typeName_;
    State state_ = State::Unbuilt;
    bool injected_ = false;
    bool sealed_ = false;
};

// One shared instance of T, made by its factory on first need. The role methods chain:
//   c.bindSingle<Hud>(makeHud).initialised().ticked().injectFields(setHudFields);
template <class T>
class SingleBinding final : public BindingBase {
  public:
    using Make = std::function<std::shared_ptr<T>(Container&)>;
    using Inject = std::function<void(T&, Container&)>;

    SingleBinding& initialised() {
        static_assert(std::is_base_of_v<Initializable, T>,
                      "initialised() needs a type derived from engine::Initializable");
        requireOpen("initialised()");
        initialised_ = true;
        return *this;
    }
    SingleBinding& ticked() {
        static_assert(std::is_base_of_v<Tickable, T>,
                      "ticked() needs a type derived from engine::Tickable");
        requireOpen("ticked()");
        ticked_ = true;
        return *this;
    }
    SingleBinding& disposed() {
        static_assert(std::is_base_of_v<Disposable, T>,
                      "disposed() needs a type derived from engine::Disposable");
        requireOpen("disposed()");
        disposed_ = true;
        return *this;
    }
    // Fills fields once every role holder is built, so two services may point at each other.
    SingleBinding& injectFields(Inject inject) {
        requireOpen("injectFields()");
        if (!inject)
            wiringError("container: empty field injection for " + typeName());
        injections_.push_back(std::move(inject));
        return *this;
    }

    const std::shared_ptr<T>& instance() const { return instance_; }

  private:
    friend class Container;

    SingleBinding(Make make, std::shared_ptr<T> ready)
        : BindingBase(readableTypeName(typeid(T))),
          make_(std::move(make)),
          instance_(std::move(ready)) {}

    void construct(Container& container) override {
        if (instance_)
            return;
        std::shared_ptr<T> made = make_(container);
        if (!made)
            wiringError("container: the factory of " + typeName() + " returned null");
        instance_ = std::move(made);
    }
    void injectInto(Container& container) override {
        for (const Inject& inject : injections_)
            inject(*instance_, container);
    }
    void release() override { instance_.reset(); }

    Initializable* initializable() override {
        if constexpr (std::is_base_of_v<Initializable, T>) {
            if (initialised_)
                return instance_.get();
        }
        return nullptr;
    }
    Tickable* tickable() override {
        if constexpr (std::is_base_of_v<Tickable, T>) {
            if (ticked_)
                return instance_.get();
        }
        return nullptr;
    }
    Disposable* disposable() override {
        if constexpr (std::is_base_of_v<Disposable, T>) {
            if (disposed_)
                return instance_.get();
        }
        return nullptr;
    }

    Make make_;
    std::vector<Inject> injections_;
    std::shared_ptr<T> instance_;
};

// The type-independent side of a factory binding.
class FactoryBindingBase {
  public:
    virtual ~FactoryBindingBase() = default;
};

template <class T>
class FactoryBinding final : public FactoryBindingBase {
  public:
    using Make = std::function<std::shared_ptr<T>(Container&, const ExtraArgs&)>;
    explicit FactoryBinding(Make make) : make_(std::move(make)) {}
    const Make& make() const { return make_; }

  private:
    Make make_;
};

// A copyable handle a service keeps to make new T objects later (a state per shot, say).
// It points at the container, which outlives every service.
template <class T>
class Factory {
  public:
    Factory() = default;
    std::shared_ptr<T> create(ExtraArgs extra = {}) const;
    explicit operator bool() const { return container_ != nullptr; }

  private:
    friend class Container;
    explicit Factory(Container* container) : container_(container) {}
    Container* container_ = nullptr;
};

// Binds the scene's services, builds them and owns them for the life of the scene.
//
// Binding order is the contract: Initialize runs in the order the initialised() bindings were
// made, Tick in the order of the ticked() ones, Dispose in the reverse order of the disposed()
// ones, and field injections run in binding order. Construction order follows need instead
// (a factory resolving a later binding builds it first) and defines none of these. An object
// reachable through two bindings with the same role is called once, at its first position.
//
// Life: bind... -> build() -> initialise() -> tick() per frame -> dispose(). The destructor
// disposes if that has not happened, then releases instances in reverse construction order.
// Wiring mistakes (unbound type, cycle, double binding, an extra argument no parameter takes)
// log an error and throw logic_error.
class Container {
  public:
    Container() = default;
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    template <class T>
    SingleBinding<T>& bindSingle(std::function<std::shared_ptr<T>(Container&)> make) {
        checkKeyType<T>();
        if (!make)
            wiringError("container: empty factory for " + readableTypeName(typeid(T)));
        return addSingle<T>(std::move(make), nullptr);
    }

    // A ready-made object; resolve<T>() hands out this very instance.
    template <class T>
    void bindInstance(std::shared_ptr<T> instance) {
        checkKeyType<T>();
        if (!instance)
            wiringError("container: null instance for " + readableTypeName(typeid(T)));
        addSingle<T>(nullptr, std::move(instance));
    }

    // A new object per create<T>() call, from the container's services plus extra arguments.
    template <class T>
    void bindFactory(std::function<std::shared_ptr<T>(Container&, const ExtraArgs&)> make) {
        checkKeyType<T>();
        if (!make)
            wiringError("container: empty factory for " + readableTypeName(typeid(T)));
        requireUnbound(typeid(T));
        factories_.emplace(std::type_index(typeid(T)),
                           std::make_unique<FactoryBinding<T>>(std::move(make)));
    }

    // Signals are plain default-constructible objects the container keeps one of.
    template <class S>
    S& declareSignal() {
        checkKeyType<S>();
        static_assert(std::is_default_constructible_v<S>, "a signal must be default-constructible");
        requireUndeclaredSignal(typeid(S));
        auto made = std::make_shared<S>();
        S& signal = *made;
        signals_.emplace(std::type_index(typeid(S)), std::move(made));
        return signal;
    }

    template <class S>
    S& signal() {
        checkKeyType<S>();
        return *static_cast<S*>(findSignal(typeid(S)));
    }

    // The single instance of T, built on first need; the same object on every call.
    template <class T>
    std::shared_ptr<T> resolve() {
        checkKeyType<T>();
        BindingBase& binding = findSingle(typeid(T));
        ensureBuilt(binding);
        return static_cast<SingleBinding<T>&>(binding).instance();
    }

    // An extra argument whose type no parameter asked for (a double given for a float) is a
    // wiring error naming the argument and the parameters.
    template <class T>
    std::shared_ptr<T> create(ExtraArgs extra = {}) {
        checkKeyType<T>();
        auto& binding = static_cast<FactoryBinding<T>&>(findFactory(typeid(T)));
        extra.forgetAsked();
        std::shared_ptr<T> made = binding.make()(*this, extra);
        if (!made) {
            wiringError("container: the factory of " + readableTypeName(typeid(T)) +
                        " returned null");
        }
        if (std::string problem = extra.unmatched(); !problem.empty())
            wiringError("container: " + readableTypeName(typeid(T)) + ": " + problem);
        return made;
    }

    // Checked now, so a missing factory shows up at start-up rather than at first use.
    template <class T>
    Factory<T> factory() {
        checkKeyType<T>();
        findFactory(typeid(T));
        return Factory<T>(this);
    }

    // Builds every binding with a role (in binding order) and whatever they resolve, then runs
    // the field injections of every built instance in binding order. Bindings without a role
    // that nobody resolves stay unbuilt; resolving one later builds and injects it then.
    void build();
    void initialise();
    // Makes no heap allocation: the tick list is fixed by build().
    void tick();
    // Once; later calls do nothing.
    void dispose();

    bool built() const { return built_; }

  private:
    template <class T>
    SingleBinding<T>& addSingle(typename SingleBinding<T>::Make make, std::shared_ptr<T> ready) {
        requireOpenForSingles(typeid(T));
        requireUnbound(typeid(T));
        std::unique_ptr<SingleBinding<T>> binding(
            new SingleBinding<T>(std::move(make), std::move(ready)));
        SingleBinding<T>& added = *binding;
        addBinding(typeid(T), std::move(binding));
        return added;
    }

    void addBinding(const std::type_info& type, std::unique_ptr<BindingBase> binding);
    void requireOpenForSingles(const std::type_info& type) const;
    void requireUnbound(const std::type_info& type) const;
    void requireUndeclaredSignal(const std::type_info& type) const;
    BindingBase& findSingle(const std::type_info& type);
    FactoryBindingBase& findFactory(const std::type_info& type);
    void* findSignal(const std::type_info& type);
    void ensureBuilt(BindingBase& binding);
    void inject(BindingBase& binding);
    void releaseInstances();

    // Declared first so signals outlive the services that hold references to them.
    std::unordered_map<std::type_index, std::shared_ptr<void>> signals_;
    std::vector<std::unique_ptr<BindingBase>> bindings_;  // binding order
    std::unordered_map<std::type_index, BindingBase*> singles_;
    std::unordered_map<std::type_index, std::unique_ptr<FactoryBindingBase>> factories_;

    std::vector<BindingBase*> buildStack_;         // what is being built, to report cycles
    std::vector<BindingBase*> constructionOrder_;  // to release in reverse
    std::vector<Initializable*> initialiseList_;
    std::vector<Tickable*> tickList_;
    std::vector<Disposable*> disposeList_;

    bool buildStarted_ = false;
    bool injecting_ = false;
    bool built_ = false;
    bool initialised_ = false;
    bool disposed_ = false;
};

template <class T>
std::shared_ptr<T> Factory<T>::create(ExtraArgs extra) const {
    if (container_ == nullptr) {
        wiringError("container: create() on an empty Factory<" + readableTypeName(typeid(T)) + ">");
    }
    return container_->create<T>(std::move(extra));
}

}  // namespace engine
