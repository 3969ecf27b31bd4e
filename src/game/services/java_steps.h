#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/services/java_bridge.h"

namespace Vantry {

// A sequence of Java bridge calls that stops at the first step that fails: later steps are
// not sent, and failedStep() names the one that failed, for the caller's one error line.
// The objects the steps got back are released when the steps end, except those kept.
class JavaSteps {
  public:
    explicit JavaSteps(JavaBridge& bridge) : bridge_(bridge) {}
    ~JavaSteps() {
        for (const JavaValue& object : made_)
            bridge_.Release(object);
    }
    JavaSteps(const JavaSteps&) = delete;
    JavaSteps& operator=(const JavaSteps&) = delete;

    bool failed() const { return !failedStep_.empty(); }
    const std::string& failedStep() const { return failedStep_; }
    // " (the Java exception)" when the bridge said why the step failed, else empty.
    std::string why() const { return reason_.empty() ? "" : " (" + reason_ + ")"; }

    // The object outlives these steps: the caller keeps it for later calls.
    void Keep(const JavaValue& object) { std::erase(made_, object); }

    JavaValue FindClass(const std::string& name) {
        return take(failed() ? std::nullopt : bridge_.FindClass(name), "class " + name);
    }
    JavaValue New(const JavaValue& cls, const std::string& sig, const JavaBridge::Args& args,
                  const std::string& what) {
        return take(failed() ? std::nullopt : bridge_.NewObject(cls, sig, args), what);
    }
    JavaValue Static(const JavaValue& cls, const std::string& name, const std::string& type) {
        return take(failed() ? std::nullopt : bridge_.GetStaticField(cls, name, type), name);
    }
    JavaValue CallStatic(const JavaValue& cls, const std::string& method, const std::string& sig,
                         const JavaBridge::Args& args) {
        return take(failed() ? std::nullopt : bridge_.CallStatic(cls, method, sig, args), method);
    }
    JavaValue Call(const JavaValue& object, const std::string& method, const std::string& sig,
                   const JavaBridge::Args& args) {
        return take(failed() ? std::nullopt : bridge_.Call(object, method, sig, args), method);
    }
    // An object or a text the next steps need must be there, not null.
    void Require(const JavaValue& value, const std::string& what) {
        if (!failed() && value.IsNull())
            failedStep_ = what + " gave null";
    }

  private:
    JavaValue take(std::optional<JavaValue> result, const std::string& what) {
        if (failed())
            return {};
        if (!result) {
            failedStep_ = what;
            reason_ = bridge_.TakeFailure();
            return {};
        }
        if (result->kind == JavaValue::Kind::Object &&
            std::find(made_.begin(), made_.end(), *result) == made_.end())
            made_.push_back(*result);
        return *result;
    }

    JavaBridge& bridge_;
    std::string failedStep_;
    std::string reason_;
    std::vector<JavaValue> made_;
};

}  // namespace Vantry
