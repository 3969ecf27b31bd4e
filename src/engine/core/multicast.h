#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// An ordered list of handlers that are called together, like an event.
//
// Contract:
// - A new callback holds one handler that does nothing, so invoking is always safe.
// - add() appends; remove() takes out the last handler matching the same (object, operation).
// - invoke() calls the handlers that were present when that invocation began, in order and
//   synchronously: a handler removed during the call still runs in that call, one added during
//   it runs from the next call on. Handlers may add, remove and invoke freely.
// - A handler bound to a shared object holds it weakly: once the object is gone the handler is
//   skipped, so a dropped state can never be called back.
// invoke() makes no heap allocation; add() and remove() copy the list (subscriptions are rare).
template <class... Args>
class Multicast {
  public:
    using Function = void (*)(Args...);

    Multicast() { reset(); }
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;

    void add(Function fn) {
        append(
            keyOf(fn), [fn](Args... args) { fn(args...); }, {}, false);
    }
    void remove(Function fn) { erase(keyOf(fn)); }

    // For objects that outlive the subscription (services live for the scene and unsubscribe).
    template <class T>
    void add(T* object, void (T::*method)(Args...)) {
        append(
            keyOf(object, method), [object, method](Args... args) { (object->*method)(args...); },
            {}, false);
    }
    template <class T>
    void remove(T* object, void (T::*method)(Args...)) {
        erase(keyOf(object, method));
    }

    // For shared objects: held weakly, skipped once released.
    template <class T>
    void add(const std::shared_ptr<T>& object, void (T::*method)(Args...)) {
        std::weak_ptr<T> weak = object;
        T* raw = object.get();
        append(
            keyOf(raw, method),
            [weak, method](Args... args) {
                if (std::shared_ptr<T> alive = weak.lock())
                    ((*alive).*method)(args...);
            },
            std::weak_ptr<void>(object), true);
    }
    template <class T>
    void remove(const std::shared_ptr<T>& object, void (T::*method)(Args...)) {
        erase(keyOf(object.get(), method));
    }

    // A callable under an owner and a key chosen by the caller, removed by the same pair.
    void add(const void* owner, int key, std::function<void(Args...)> fn) {
        append(Key{owner, &typeid(void), bytesOf(key)}, std::move(fn), {}, false);
    }
    void remove(const void* owner, int key) { erase(Key{owner, &typeid(void), bytesOf(key)}); }

    void invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = handlers_;
        for (const Handler& h : *snapshot) {
            if (h.weak && h.life.expired())
                continue;
            h.call(args...);
        }
    }
    void operator()(Args... args) const { invoke(args...); }

    std::size_t size() const { return handlers_->size(); }
    // Back to the single handler that does nothing.
    void reset() {
        auto list = std::make_shared<List>();
        list->push_back(Handler{Key{nullptr, &typeid(Multicast), {}}, [](Args...) {}, {}, false});
        handlers_ = std::move(list);
    }

  private:
    using Bytes = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Key {
        const void* object;
        const std::type_info* type;
        Bytes operation;
        bool operator==(const Key& o) const {
            return object == o.object && *type == *o.type && operation == o.operation;
        }
    };
    struct Handler {
        Key key;
        std::function<void(Args...)> call;
        std::weak_ptr<void> life;
        bool weak;
    };
    using List = std::vector<Handler>;

    template <class V>
    static Bytes bytesOf(const V& value) {
        static_assert(sizeof(V) <= sizeof(Bytes), "operation identity does not fit");
        Bytes b{};
        std::memcpy(b.data(), &value, sizeof(V));
        return b;
    }
    static Key keyOf(Function fn) { return Key{nullptr, &typeid(Function), bytesOf(fn)}; }
    template <class T, class M>
    static Key keyOf(const T* object, M method) {
        return Key{static_cast<const void*>(object), &typeid(T), bytesOf(method)};
    }

    void append(Key key, std::function<void(Args...)> fn, std::weak_ptr<void> life, bool weak) {
        auto list = std::make_shared<List>(*handlers_);
        list->push_back(Handler{key, std::move(fn), std::move(life), weak});
        handlers_ = std::move(list);
    }
    void erase(const Key& key) {
        for (std::size_t i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i].key == key) {
                auto list = std::make_shared<List>(*handlers_);
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                handlers_ = std::move(list);
                return;
            }
        }
    }

    std::shared_ptr<const List> handlers_;
};

}  // namespace engine
