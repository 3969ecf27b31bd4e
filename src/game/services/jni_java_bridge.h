#pragma once

#include <jni.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "game/services/java_bridge.h"

namespace Vantry {

// The Java bridge on Android, over JNI. Each request runs in its own local reference frame,
// so no local reference outlives it; objects handed back are global references behind a
// handle until released, classes one global reference per name for the bridge's life. A
// Java exception is never left pending: it is cleared, kept for TakeFailure(), and the
// request gives nullopt. The JNIEnv comes from envSource on every request (SDL's
// SDL_AndroidGetJNIEnv on a device), so the bridge works from whichever thread calls it.
class JniJavaBridge final : public JavaBridge {
  public:
    using EnvSource = std::function<JNIEnv*()>;

    explicit JniJavaBridge(EnvSource envSource) : envSource_(std::move(envSource)) {}
    ~JniJavaBridge() override;
    JniJavaBridge(const JniJavaBridge&) = delete;
    JniJavaBridge& operator=(const JniJavaBridge&) = delete;

    std::optional<JavaValue> FindClass(const std::string& name) override;
    std::optional<JavaValue> NewObject(const JavaValue& javaClass, const std::string& signature,
                                       const Args& args) override;
    std::optional<JavaValue> GetStaticField(const JavaValue& javaClass, const std::string& name,
                                            const std::string& type) override;
    std::optional<JavaValue> CallStatic(const JavaValue& javaClass, const std::string& method,
                                        const std::string& signature, const Args& args) override;
    std::optional<JavaValue> Call(const JavaValue& object, const std::string& method,
                                  const std::string& signature, const Args& args) override;
    void Release(const JavaValue& object) override;
    std::string TakeFailure() override;

    // Objects (not classes) still held for the game.
    std::size_t HeldObjects() const { return objects_.size() - classes_.size(); }

  private:
    class Frame;

    JNIEnv* Env();
    bool Thrown(JNIEnv* env);
    jobject Ref(const JavaValue& value);
    std::optional<JavaValue> Fail(std::string why);
    std::optional<JavaValue> Wrap(JNIEnv* env, jobject local, const std::string& type);
    std::optional<JavaValue> Invoke(JNIEnv* env, jobject target, jclass cls, jmethodID method,
                                    bool isStatic, const std::string& signature, const Args& args);

    EnvSource envSource_;
    std::map<int, jobject> objects_;      // handle -> global reference
    std::map<std::string, int> classes_;  // class name -> handle
    std::string failure_;
    int next_ = 1;
};

}  // namespace Vantry
