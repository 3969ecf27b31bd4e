/*
 * Plays the part of a Java runtime without running any Java: each lookup, construction, field read
 * and call gets a made-up answer and is written as one line to calls_. The tables failing,
 * staticFields and stringResults steer the answers, and objects are plain numbers whose class
 * names are kept in classOfHandle_. An empty optional means that the operation failed, while
 * JavaValue::Null is a successful answer. Handles come from earlier answers, so a class has to be
 * found before its fields can be read or its objects made.
 */
#include "game/services/recording_java_bridge.h"

namespace Vantry {

RecordingJavaBridge::RecordingJavaBridge() {
    const std::string intent = "android.content.Intent";
    // Keys are the dotted class name, a dot and the field name, just as GetStaticField builds
    // them. A field without an entry fails.
    staticFields[intent + ".ACTION_SEND"] = JavaValue::String("android.intent.action.SEND");
    staticFields[intent + ".EXTRA_STREAM"] = JavaValue::String("android.intent.extra.STREAM");
    staticFields[intent + ".EXTRA_TEXT"] = JavaValue::String("android.intent.extra.TEXT");
    staticFields[intent + ".FLAG_GRANT_READ_URI_PERMISSION"] = JavaValue::Int(1);
    staticFields["android.widget.Toast.LENGTH_SHORT"] = JavaValue::Int(0);
    stringResults["getPackageName"] = "com.vantry.golf";
}

// Strings are quoted so that the text "5" and the number 5 differ in the record. Objects show only
// their handle, as in #3.
std::string RecordingJavaBridge::Describe(const JavaValue& value) {
    switch (value.kind) {
        case JavaValue::Kind::Null:
            return "null";
        case JavaValue::Kind::Int:
            return std::to_string(value.number);
        case JavaValue::Kind::String:
            return "\"" + value.text + "\"";
        case JavaValue::Kind::Object:
            return "#" + std::to_string(value.handle);
    }
    return "?";
}

std::string RecordingJavaBridge::Describe(const Args& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        out += (i ? ", " : "") + Describe(args[i]);
    return out + ")";
}

// Takes a new number on every call, even for a class seen before, so two lookups of one class can
// be told apart in the record.
JavaValue RecordingJavaBridge::NewHandle(const std::string& className) {
    int handle = next_++;
    classOfHandle_[handle] = className;
    return JavaValue::Object(handle);
}

std::string RecordingJavaBridge::ClassOf(const JavaValue& value) const {
    auto it = classOfHandle_.find(value.handle);
    // The kind is checked as well as the handle, since a value that is no object could carry a
    // number that matches one. Anything unknown gives the empty name.
    return value.kind == JavaValue::Kind::Object && it != classOfHandle_.end() ? it->second : "";
}

std::optional<JavaValue> RecordingJavaBridge::Result(const std::string& signature,
                                                     const std::string& method) {
    // Matched by method name alone, so one entry makes that method fail on every class, static or
    // not.
    if (failing.count(method))
        return std::nullopt;
    // A void call that succeeds gives Null, which callers can tell from the empty optional of a
    // failure.
    if (signature.ends_with(")V"))
        return JavaValue::Null();
    if (signature.ends_with(")Ljava/lang/String;")) {
        auto it = stringResults.find(method);
        // A method without an entry succeeds with an empty string; only failing makes it fail.
        return JavaValue::String(it == stringResults.end() ? "" : it->second);
    }
    if (signature.ends_with(")I"))
        return JavaValue::Int(0);
    // The return type is what follows the last parenthesis. "(I)Landroid/content/Intent;" gives
    // "Landroid/content/Intent;", then loses the L and the semicolon, and ends as
    // "android.content.Intent".
    std::size_t close = signature.rfind(')');
    std::string type = close == std::string::npos ? signature : signature.substr(close + 1);
    if (type.size() > 2 && type.front() == 'L' && type.back() == ';')
        type = type.substr(1, type.size() - 2);
    // The keys of staticFields use dots, so the class name kept with the handle has to use them
    // too.
    for (char& c : type)
        if (c == '/')
            c = '.';
    return NewHandle(type);
}

// The outcome ends the line, as in "class a.B -> fails". A void call that worked ends in "->
// null".
void RecordingJavaBridge::Record(std::string line, const std::optional<JavaValue>& result) {
    calls_.push_back(std::move(line) + " -> " + (result ? Describe(*result) : "fails"));
}

// The name is kept as given, so it must be in dotted form for the fields set up in the constructor
// to be found through this handle.
std::optional<JavaValue> RecordingJavaBridge::FindClass(const std::string& name) {
    std::optional<JavaValue> result;
    if (!failing.count(name))
        result = NewHandle(name);
    Record("class " + name, result);
    return result;
}

std::optional<JavaValue> RecordingJavaBridge::NewObject(const JavaValue& javaClass,
                                                        const std::string& signature,
                                                        const Args& args) {
    std::string className = ClassOf(javaClass);
    std::optional<JavaValue> result;
    // The key in failing is "new " and the class name, while FindClass looks for the bare name, so
    // a class can be found and still refuse to be constructed. A value that is not a known class
    // handle fails as well.
    if (!className.empty() && !failing.count("new " + className))
        result = NewHandle(className);
    Record("new " + Describe(javaClass) + signature + Describe(args), result);
    return result;
}

std::optional<JavaValue> RecordingJavaBridge::GetStaticField(const JavaValue& javaClass,
                                                             const std::string& name,
                                                             const std::string& type) {
    std::optional<JavaValue> result;
    // Fails for a field that has no entry, so a test of a new constant has to add it to
    // staticFields first.
    auto it = staticFields.find(ClassOf(javaClass) + "." + name);
    if (!failing.count(name) && it != staticFields.end())
        result = it->second;
    Record("static " + Describe(javaClass) + "." + name + ":" + type, result);
    return result;
}

std::optional<JavaValue> RecordingJavaBridge::CallStatic(const JavaValue& javaClass,
                                                         const std::string& method,
                                                         const std::string& signature,
                                                         const Args& args) {
    // Only the kind of the receiver is checked, not its class. A receiver that is no object fails
    // without reaching Result, and the failed call is still recorded.
    std::optional<JavaValue> result =
        javaClass.kind == JavaValue::Kind::Object ? Result(signature, method) : std::nullopt;
    Record("static-call " + Describe(javaClass) + "." + method + signature + Describe(args),
           result);
    return result;
}

std::optional<JavaValue> RecordingJavaBridge::Call(const JavaValue& object,
                                                   const std::string& method,
                                                   const std::string& signature, const Args& args) {
    // Shares Result with CallStatic, so an entry in stringResults answers a method of that name on
    // any object or class.
    std::optional<JavaValue> result =
        object.kind == JavaValue::Kind::Object ? Result(signature, method) : std::nullopt;
    Record("call " + Describe(object) + "." + method + signature + Describe(args), result);
    return result;
}

}  // namespace Vantry
