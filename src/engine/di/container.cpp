/*
 * Builds the container's single instances, injects their fields and drives their lifecycle roles.
 * Bindings are kept in the order they were made; build() first constructs those with a role, then
 * injects the built ones, then fixes the three role lists that initialise(), tick() and dispose()
 * walk. Construction follows need, because a factory that resolves another type re-enters
 * ensureBuilt(), which records the order in which constructions finish. Wiring mistakes end in
 * wiringError(), which logs and throws.
 */
#include "engine/di/container.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

Initializable::~Initializable() = default;
Tickable::~Tickable() = default;
Disposable::~Disposable() = default;

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer needs std::free as its
    // deleter rather than delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !demangled)
        return type.name();
    std::string name = demangled.get();
    // How the library spells its string, inside templates too.
    for (std::string_view spelled :
         {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
          "std::basic_string<char, std::char_traits<char>, std::allocator<char> >"}) {
        // Searching on from the replaced position still terminates, as the short spelling contains
        // neither long one.
        for (std::size_t at = name.find(spelled); at != std::string::npos;
             at = name.find(spelled, at))
            name.replace(at, spelled.size(), "std::string");
    }
    return name;
}

void wiringError(const std::string& message) {
    Log::error(message);
    throw std::logic_error(message);
}

void BindingBase::requireOpen(const char* what) const {
    if (sealed_)
        wiringError(std::string("container: ") + what + " on " + typeName_ + " after build()");
}

namespace {

// Linear search keeps the first position of a repeated object. Null means the binding does not
// hold this role and is skipped.
template <class Role>
void appendOnce(std::vector<Role*>& list, Role* role) {
    if (role == nullptr)
        return;
    for (Role* present : list) {
        if (present == role)
            return;
    }
    list.push_back(role);
}

}  // namespace

Container::~Container() {
    dispose();
    releaseInstances();
}

// The map only points at the binding; bindings_ owns it. The raw pointer has to be taken before
// the move empties the unique_ptr.
void Container::addBinding(const std::type_info& type, std::unique_ptr<BindingBase> binding) {
    singles_.emplace(std::type_index(type), binding.get());
    bindings_.push_back(std::move(binding));
}

void Container::requireOpenForSingles(const std::type_info& type) const {
    // A single bound after build() would miss the role lists and the injection pass.
    if (buildStarted_) {
        wiringError("container: " + readableTypeName(type) + " bound after build()");
    }
}

// Singles and factories share one key space, so a type can be bound as one or the other, not both.
void Container::requireUnbound(const std::type_info& type) const {
    const std::type_index key(type);
    if (singles_.contains(key) || factories_.contains(key)) {
        wiringError("container: " + readableTypeName(type) + " bound twice");
    }
}

void Container::requireUndeclaredSignal(const std::type_info& type) const {
    if (signals_.contains(std::type_index(type))) {
        wiringError("container: signal " + readableTypeName(type) + " declared twice");
    }
}

BindingBase& Container::findSingle(const std::type_info& type) {
    const std::type_index key(type);
    auto found = singles_.find(key);
    if (found != singles_.end())
        return *found->second;
    if (factories_.contains(key)) {
        wiringError("container: " + readableTypeName(type) +
                    " is bound as a factory; use create() instead of resolve()");
    }
    wiringError("container: no binding for " + readableTypeName(type));
}

FactoryBindingBase& Container::findFactory(const std::type_info& type) {
    auto found = factories_.find(std::type_index(type));
    if (found != factories_.end())
        return *found->second;
    wiringError("container: no factory bound for " + readableTypeName(type));
}

void* Container::findSignal(const std::type_info& type) {
    auto found = signals_.find(std::type_index(type));
    if (found != signals_.end())
        return found->second.get();
    wiringError("container: signal " + readableTypeName(type) + " was never declared");
}

// Depth-first construction. If A's factory resolves B and B's resolves A, the stack holds A and B
// when A is met again in state Building, and the error reads "A -> B -> A".
void Container::ensureBuilt(BindingBase& binding) {
    using State = BindingBase::State;
    if (binding.state_ == State::Built)
        return;
    if (binding.state_ == State::Building) {
        std::string chain;
        for (const BindingBase* open : buildStack_)
            chain += open->typeName() + " -> ";
        wiringError("container: construction cycle: " + chain + binding.typeName());
    }

    binding.state_ = State::Building;
    buildStack_.push_back(&binding);
    try {
        binding.construct(*this);
    } catch (...) {
        // Leave the binding as it was so the error that escapes is the first one, not a cycle.
        binding.state_ = State::Unbuilt;
        buildStack_.pop_back();
        throw;
    }
    buildStack_.pop_back();
    binding.state_ = State::Built;
    // Recorded once construction has finished, so whatever a factory resolved stands before its
    // own binding, and release in reverse drops the dependent first.
    constructionOrder_.push_back(&binding);

    // Built after the injection pass began (lazily, or from inside an injection): its turn in
    // binding order is gone, so it gets its fields now.
    if (injecting_)
        inject(binding);
}

void Container::inject(BindingBase& binding) {
    if (binding.injected_)
        return;
    // Set before the injections run, so a binding is injected at most once, even if one of them
    // throws.
    binding.injected_ = true;
    binding.injectInto(*this);
}

void Container::build() {
    if (buildStarted_)
        wiringError("container: build() called twice");
    if (disposed_)
        wiringError("container: build() after dispose()");
    buildStarted_ = true;
    // Sealing comes before the first factory runs, so a factory cannot add a role or an injection
    // while the passes are under way.
    for (const auto& binding : bindings_)
        binding->sealed_ = true;

    for (const auto& binding : bindings_) {
        if (binding->hasRole())
            ensureBuilt(*binding);
    }

    // Stays true from here on, so a binding first resolved after build() is still injected, by
    // ensureBuilt(). One built midway through this loop is injected at once, and injected_ makes
    // the loop pass over it.
    injecting_ = true;
    for (const auto& binding : bindings_) {
        if (binding->state_ == BindingBase::State::Built)
            inject(*binding);
    }

    // Every binding with a role is built by now, so the role pointers collected here refer to live
    // instances.
    for (const auto& binding : bindings_) {
        appendOnce(initialiseList_, binding->initializable());
        appendOnce(tickList_, binding->tickable());
        appendOnce(disposeList_, binding->disposable());
    }
    built_ = true;
}

void Container::initialise() {
    if (!built_)
        wiringError("container: initialise() before build()");
    if (initialised_)
        return;
    // Set before the calls, so a nested or repeated initialise() does not run the services again.
    initialised_ = true;
    for (Initializable* service : initialiseList_)
        service->Initialize();
}

void Container::tick() {
    if (!built_)
        wiringError("container: tick() before build()");
    if (disposed_)
        return;
    for (Tickable* service : tickList_)
        service->Tick();
}

void Container::dispose() {
    if (disposed_)
        return;
    // Set first, so a Dispose() that calls back into dispose() returns at once. Disposing before
    // build() finds an empty list.
    disposed_ = true;
    for (auto it = disposeList_.rbegin(); it != disposeList_.rend(); ++it)
        (*it)->Dispose();
}

void Container::releaseInstances() {
    // Later-built services may point at earlier ones through injected raw pointers.
    for (auto it = constructionOrder_.rbegin(); it != constructionOrder_.rend(); ++it) {
        (*it)->release();
    }
    constructionOrder_.clear();
}

}  // namespace engine
