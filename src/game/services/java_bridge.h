#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vantry {

// A value crossing the Java bridge: nothing (null, or a void method's result), an int, a
// string, or a reference to a Java object (a class, an intent) known to the bridge by a handle.
struct JavaValue {
    enum class Kind { Null, Int, String, Object };

    Kind kind = Kind::Null;
    int number = 0;
    std::string text;
    int handle = 0;

    static JavaValue Null() { return {}; }
    static JavaValue Int(int value) { return {Kind::Int, value, {}, 0}; }
    static JavaValue String(std::string value) { return {Kind::String, 0, std::move(value), 0}; }
    static JavaValue Object(int objectHandle) { return {Kind::Object, 0, {}, objectHandle}; }

    bool IsNull() const { return kind == Kind::Null; }
    bool operator==(const JavaValue&) const = default;
};

// The engine's bridge to Android Java objects, as little of it as the game uses: find a class,
// make an object, read a static field, call a static or an instance method. Methods and
// fields are named with their JNI signatures ("(Ljava/lang/String;)Landroid/content/Intent;",
// "I"), which pick the overload and say how the result comes back. A Java exception, a missing
// class or method gives nullopt; the bridge clears the exception.
class JavaBridge {
  public:
    using Args = std::vector<JavaValue>;

    virtual ~JavaBridge() = default;

    virtual std::optional<JavaValue> FindClass(const std::string& name) = 0;
    virtual std::optional<JavaValue> NewObject(const JavaValue& javaClass,
                                               const std::string& signature, const Args& args) = 0;
    virtual std::optional<JavaValue> GetStaticField(const JavaValue& javaClass,
                                                    const std::string& name,
                                                    const std::string& type) = 0;
    virtual std::optional<JavaValue> CallStatic(const JavaValue& javaClass,
                                                const std::string& method,
                                                const std::string& signature, const Args& args) = 0;
    virtual std::optional<JavaValue> Call(const JavaValue& object, const std::string& method,
                                          const std::string& signature, const Args& args) = 0;

    // The caller is done with an object the bridge handed out, so its Java reference may go.
    // Classes stay (the bridge keeps one reference per class name).
    virtual void Release(const JavaValue& object) { (void)object; }
    // Why the last request that gave nullopt failed (a Java exception's text), told once;
    // empty when the bridge does not know.
    virtual std::string TakeFailure() { return {}; }
};

}  // namespace Vantry
