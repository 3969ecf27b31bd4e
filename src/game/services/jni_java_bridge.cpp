/*
 * Carries the game's requests into Java through JNI and turns the answers back into values the
 * game can hold. A request gets the thread's JNIEnv, looks up the handles it was given, opens a
 * Frame, resolves a class, field or method ID, and then calls Invoke or reads the field. Object
 * results leave through Wrap, which must make its global reference before the Frame closes and
 * frees the local one. All handles, classes included, live in objects_, while classes_ marks those
 * that Release must leave alone. Failures leave their reason in failure_ until TakeFailure
 * collects it.
 */
#include "game/services/jni_java_bridge.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/utf8.h"

namespace Vantry {
namespace {

// Wrap compares the type with this exact text to decide whether a result comes back as text or as
// a handle.
const std::string kStringType = "Ljava/lang/String;";

// The part after the parenthesis: "(I)Ljava/lang/String;" gives "Ljava/lang/String;". A signature
// without ')' gives an empty type, which Invoke refuses before calling anything.
std::string ReturnType(const std::string& signature) {
    std::size_t close = signature.find(')');
    return close == std::string::npos ? std::string() : signature.substr(close + 1);
}

// Java strings are UTF-16. JNI's own "UTF" calls use modified UTF-8, which writes a character
// beyond U+FFFF (an emoji) as two surrogates, so the text goes through UTF-16 here instead.
std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // UTF-8 never needs fewer bytes than UTF-16 needs units, so the byte count is enough room.
    out.reserve(text.size());
    engine::forEachCodePoint(text, [&out](char32_t c) {
        if (c >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two halves of ten. U+1F600
            // becomes 0xF600, whose upper bits 0x3D give 0xD83D and whose lower bits 0x200 give
            // 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    });
    return out;
}

// The ranges pick one to four bytes: the first carries the length mark and the top bits, the
// others six bits each behind 0x80. U+20AC falls in the three-byte range and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// A lone surrogate reads as U+FFFD.
std::string TextOf(JNIEnv* env, jstring text) {
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units)
        return {};
    std::string out;
    // One byte per unit is exact for ASCII; other text makes the string grow.
    out.reserve(static_cast<std::size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t c = units[i];
        // A high surrogate counts only with a low one right after it, and the ++i in the sum then
        // consumes that second unit. 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200,
        // which is U+1F600. The bound on i + 1 keeps a high surrogate at the end of the text from
        // reading past it.
        const bool high = c >= 0xD800 && c < 0xDC00;
        if (high && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    env->ReleaseStringChars(text, units);
    return out;
}

}  // namespace

// A local reference frame for one request: every local reference made inside is freed when
// the request returns, whichever way it returns.
class JniJavaBridge::Frame {
  public:
    // 16 is the room asked for up front. A failed push leaves a Java exception pending, so the
    // requests call Thrown before they look at pushed(); that way the reason is kept as well.
    explicit Frame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(16) == 0) {}
    ~Frame() {
        // Popping without a successful push would close a frame that belongs to someone else.
        if (pushed_)
            env_->PopLocalFrame(nullptr);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    bool pushed() const { return pushed_; }

  private:
    JNIEnv* env_;
    bool pushed_;
};

// Class references sit in objects_ beside the others, so one pass frees both. DeleteGlobalRef
// needs a JNIEnv, hence the early return without one.
JniJavaBridge::~JniJavaBridge() {
    JNIEnv* env = envSource_ ? envSource_() : nullptr;
    if (!env)
        return;
    for (const auto& [handle, ref] : objects_)
        env->DeleteGlobalRef(ref);
}

// Asked for on each request and not stored, because a JNIEnv is valid only on its own thread. An
// empty envSource_ counts as having none.
JNIEnv* JniJavaBridge::Env() {
    JNIEnv* env = envSource_ ? envSource_() : nullptr;
    if (!env)
        failure_ = "no JNIEnv on this thread";
    return env;
}

// Clears a pending exception and keeps its text ("java.lang.IllegalStateException: why").
bool JniJavaBridge::Thrown(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    // The order matters: the throwable is fetched while it is still pending, and the exception is
    // cleared before the lookups below, since JNI does not allow such calls with one pending. The
    // local reference stays usable after the clear.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    // Set first as the fallback, so a reason is there even if toString cannot be found, throws or
    // gives null.
    failure_ = "a Java exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString =
        objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    jobject text = toString ? env->CallObjectMethod(thrown, toString) : nullptr;
    if (env->ExceptionCheck())
        env->ExceptionClear();  // describing it failed as well; the plain words stay
    else if (text)
        failure_ = TextOf(env, static_cast<jstring>(text));
    return true;
}

// Gives the global reference still owned by objects_, or null for an unknown or released handle.
// Callers must not delete it.
jobject JniJavaBridge::Ref(const JavaValue& value) {
    auto found = objects_.find(value.handle);
    return found == objects_.end() ? nullptr : found->second;
}

// Returns nullopt so that a request can record its reason and leave in one statement.
std::optional<JavaValue> JniJavaBridge::Fail(std::string why) {
    failure_ = std::move(why);
    return std::nullopt;
}

std::optional<JavaValue> JniJavaBridge::Wrap(JNIEnv* env, jobject local, const std::string& type) {
    // A Java null is a successful answer, not a failure: the caller gets a filled optional holding
    // Null, which is what JavaSteps::Require tests for.
    if (!local)
        return JavaValue::Null();
    // The declared type decides, not the object's real class. A String returned by a method
    // declared to give Object therefore comes back as a handle, not as text.
    if (type == kStringType)
        return JavaValue::String(TextOf(env, static_cast<jstring>(local)));
    // Each wrapped object gets a new number, even when Java returns the same object twice, so each
    // handle has its own global reference to release.
    int handle = next_++;
    objects_[handle] = env->NewGlobalRef(local);
    return JavaValue::Object(handle);
}

std::optional<JavaValue> JniJavaBridge::FindClass(const std::string& name) {
    // A known class is answered without a JNIEnv and with the same handle each time.
    if (auto known = classes_.find(name); known != classes_.end())
        return JavaValue::Object(known->second);
    JNIEnv* env = Env();
    if (!env)
        return std::nullopt;
    Frame frame(env);
    if (Thrown(env) || !frame.pushed())
        return std::nullopt;
    // JNI wants slashes: "java.lang.String" is looked up as "java/lang/String". The cache keeps
    // the name as it was given, so the two spellings would be two entries.
    std::string path = name;
    std::replace(path.begin(), path.end(), '.', '/');
    jclass cls = env->FindClass(path.c_str());
    if (Thrown(env) || !cls)
        return std::nullopt;
    // Always a Class object, even for java.lang.String itself.
    auto wrapped = Wrap(env, cls, "Ljava/lang/Class;");
    // From here on Release ignores this handle, which keeps the cached number valid.
    classes_[name] = wrapped->handle;
    return wrapped;
}

std::optional<JavaValue> JniJavaBridge::NewObject(const JavaValue& javaClass,
                                                  const std::string& signature, const Args& args) {
    JNIEnv* env = Env();
    if (!env)
        return std::nullopt;
    auto cls = static_cast<jclass>(Ref(javaClass));
    if (!cls)
        return Fail("no such class object");
    Frame frame(env);
    if (Thrown(env) || !frame.pushed())
        return std::nullopt;
    // JNI names constructors "<init>", and their signature must end in V, as in "(I)V".
    jmethodID constructor = env->GetMethodID(cls, "<init>", signature.c_str());
    if (Thrown(env) || !constructor)
        return std::nullopt;
    // A constructor's signature returns V; the result is the new object.
    return Invoke(env, nullptr, cls, constructor, false, "()Ljava/lang/Object;", args);
}

std::optional<JavaValue> JniJavaBridge::GetStaticField(const JavaValue& javaClass,
                                                       const std::string& name,
                                                       const std::string& type) {
    JNIEnv* env = Env();
    if (!env)
        return std::nullopt;
    auto cls = static_cast<jclass>(Ref(javaClass));
    if (!cls)
        return Fail("no such class object");
    Frame frame(env);
    if (Thrown(env) || !frame.pushed())
        return std::nullopt;
    // Looking up the ID can run the class's static initialiser, so an exception here may come from
    // Java code as well as from a missing field.
    jfieldID field = env->GetStaticFieldID(cls, name.c_str(), type.c_str());
    if (Thrown(env) || !field)
        return std::nullopt;
    if (type == "I")
        return JavaValue::Int(env->GetStaticIntField(cls, field));
    // Besides int, only objects and arrays are read; a boolean field, type "Z", ends here with a
    // reason.
    if (type.empty() || (type[0] != 'L' && type[0] != '['))
        return Fail("static fields of type " + type + " are not read");
    jobject value = env->GetStaticObjectField(cls, field);
    if (Thrown(env))
        return std::nullopt;
    return Wrap(env, value, type);
}

std::optional<JavaValue> JniJavaBridge::CallStatic(const JavaValue& javaClass,
                                                   const std::string& method,
                                                   const std::string& signature, const Args& args) {
    JNIEnv* env = Env();
    if (!env)
        return std::nullopt;
    auto cls = static_cast<jclass>(Ref(javaClass));
    if (!cls)
        return Fail("no such class object");
    Frame frame(env);
    if (Thrown(env) || !frame.pushed())
        return std::nullopt;
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (Thrown(env) || !id)
        return std::nullopt;
    return Invoke(env, nullptr, cls, id, true, signature, args);
}

std::optional<JavaValue> JniJavaBridge::Call(const JavaValue& object, const std::string& method,
                                             const std::string& signature, const Args& args) {
    JNIEnv* env = Env();
    if (!env)
        return std::nullopt;
    jobject target = Ref(object);
    if (!target)
        return Fail("no such object");
    Frame frame(env);
    if (Thrown(env) || !frame.pushed())
        return std::nullopt;
    // The lookup starts at the object's actual class, so inherited methods are found too.
    jclass cls = env->GetObjectClass(target);
    jmethodID id = env->GetMethodID(cls, method.c_str(), signature.c_str());
    if (Thrown(env) || !id)
        return std::nullopt;
    return Invoke(env, target, cls, id, false, signature, args);
}

// Runs a method or constructor (target null and not static) inside the caller's frame.
std::optional<JavaValue> JniJavaBridge::Invoke(JNIEnv* env, jobject target, jclass cls,
                                               jmethodID method, bool isStatic,
                                               const std::string& signature, const Args& args) {
    // One slot per argument, in signature order. JNI does not check the arguments against the
    // signature, so their number and kinds must match it.
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const JavaValue& arg = args[i];
        switch (arg.kind) {
            case JavaValue::Kind::Null:
                values[i].l = nullptr;
                break;
            case JavaValue::Kind::Int:
                values[i].i = arg.number;
                break;
            case JavaValue::Kind::String: {
                // The Java string made here is a local reference, freed with the caller's Frame
                // once the call is over.
                const std::u16string units = ToUtf16(arg.text);
                values[i].l = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                             static_cast<jsize>(units.size()));
                if (Thrown(env))
                    return std::nullopt;
                break;
            }
            case JavaValue::Kind::Object:
                // A stale handle stops the request before the Java method runs, so nothing is half
                // done.
                values[i].l = Ref(arg);
                if (!values[i].l)
                    return Fail("no such object #" + std::to_string(arg.handle));
                break;
        }
    }
    const jvalue* a = values.data();
    const std::string type = ReturnType(signature);
    // Only the object branch looks at this, and NewObject reaches that branch by passing a
    // signature that returns Object.
    const bool constructor = !target && !isStatic;
    std::optional<JavaValue> result;
    if (type == "V") {
        isStatic ? env->CallStaticVoidMethodA(cls, method, a)
                 : env->CallVoidMethodA(target, method, a);
        result = JavaValue::Null();
    } else if (type == "I") {
        jint n = isStatic ? env->CallStaticIntMethodA(cls, method, a)
                          : env->CallIntMethodA(target, method, a);
        result = JavaValue::Int(n);
    } else if (type == "Z") {
        jboolean b = isStatic ? env->CallStaticBooleanMethodA(cls, method, a)
                              : env->CallBooleanMethodA(target, method, a);
        // Booleans come back as Int 1 or 0.
        result = JavaValue::Int(b ? 1 : 0);
    } else if (!type.empty() && (type[0] == 'L' || type[0] == '[')) {
        jobject o = constructor ? env->NewObjectA(cls, method, a)
                    : isStatic  ? env->CallStaticObjectMethodA(cls, method, a)
                                : env->CallObjectMethodA(target, method, a);
        // Checked before Wrap, because a call that threw also gives a null object and would
        // otherwise pass for a Java null.
        if (Thrown(env))
            return std::nullopt;
        return Wrap(env, o, type);
    } else {
        return Fail("methods returning " + type + " are not called");
    }
    // For void, int and boolean calls the value read above means nothing if Java threw, so it is
    // dropped here.
    if (Thrown(env))
        return std::nullopt;
    return result;
}

void JniJavaBridge::Release(const JavaValue& object) {
    if (object.kind != JavaValue::Kind::Object)
        return;
    auto found = objects_.find(object.handle);
    if (found == objects_.end())
        return;
    // A cached class stays held; freeing it would leave classes_ pointing at a handle that no
    // longer exists.
    for (const auto& [name, handle] : classes_)
        if (handle == object.handle)
            return;
    if (JNIEnv* env = envSource_ ? envSource_() : nullptr)
        env->DeleteGlobalRef(found->second);
    objects_.erase(found);
}

// Hands the reason over and empties it, so a second call gives an empty text. JavaSteps asks right
// after the step that failed.
std::string JniJavaBridge::TakeFailure() {
    return std::exchange(failure_, std::string());
}

}  // namespace Vantry
