#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/services/java_bridge.h"

namespace Vantry {

// The Java bridge on desktop, where there is no Java: it answers every request with a stand-in
// and writes one line per call, so the Android call sequences built on the bridge can be
// checked exactly. Lines:
//   class android.content.Intent -> #1
//   new #1()V() -> #2
//   static #1.ACTION_SEND:Ljava/lang/String; -> "android.intent.action.SEND"
//   static-call #1.createChooser(...)...(#2, "") -> #9
//   call #2.setType(Ljava/lang/String;)Landroid/content/Intent;("image/png") -> #5
// Objects are numbered in the order they are made. Results follow the signature: a void
// method gives null, a String method the text set in stringResults (by method name, else
// ""), an int method 0, anything else a new object. Static fields come from staticFields
// (preset with the Android constants the game reads, at their real values).
class RecordingJavaBridge final : public JavaBridge {
  public:
    RecordingJavaBridge();

    std::optional<JavaValue> FindClass(const std::string& name) override;
    std::optional<JavaValue> NewObject(const JavaValue& javaClass, const std::string& signature,
                                       const Args& args) override;
    std::optional<JavaValue> GetStaticField(const JavaValue& javaClass, const std::string& name,
                                            const std::string& type) override;
    std::optional<JavaValue> CallStatic(const JavaValue& javaClass, const std::string& method,
                                        const std::string& signature, const Args& args) override;
    std::optional<JavaValue> Call(const JavaValue& object, const std::string& method,
                                  const std::string& signature, const Args& args) override;

    const std::vector<std::string>& Calls() const { return calls_; }
    static std::string Describe(const JavaValue& value);

    // Results a test may script.
    std::map<std::string, std::string> stringResults;  // method name -> returned text
    std::map<std::string, JavaValue> staticFields;     // "class.FIELD" -> value
    // Classes, methods or fields by name that fail as a Java exception would (nullopt).
    std::set<std::string> failing;

  private:
    JavaValue NewHandle(const std::string& className);
    std::optional<JavaValue> Result(const std::string& signature, const std::string& method);
    std::string ClassOf(const JavaValue& value) const;
    void Record(std::string line, const std::optional<JavaValue>& result);
    static std::string Describe(const Args& args);

    std::vector<std::string> calls_;
    std::map<int, std::string> classOfHandle_;
    int next_ = 1;
};

}  // namespace Vantry
