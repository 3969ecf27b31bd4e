// ZtString::Format: composite formatting with alignment and format specifiers, the errors for
// a missing format or argument list, independent results and the reused per-thread buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "alloc/alloc_counter.h"
#include "game/util/zt_string.h"

namespace {

// The message of the invalid_argument `call` throws; "" when it throws nothing.
template <class F>
std::string thrownMessage(F call) {
    // Only std::invalid_argument is turned into text. Another exception type passes through and
    // fails the calling test, so a wrong error type cannot be mistaken for a wrong message.
    try {
        call();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

TEST(ZtStringErrors, AMissingFormatIsInvalidInEveryForm) {
    // A typed null pointer makes each call below pass a const char* format, so the calls differ
    // only in how the arguments are supplied.
    const char* none = nullptr;
    std::vector<ZtString::Arg> args = {1, 2};
    const ZtString::Arg list[] = {1};
    EXPECT_EQ(thrownMessage([&] { ZtString::Format(none, 1); }), "Format is invalid.");
    EXPECT_EQ(thrownMessage([&] { ZtString::Format(none, 1, 2); }), "Format is invalid.");
    EXPECT_EQ(thrownMessage([&] { ZtString::Format(none, 1, 2, 3); }), "Format is invalid.");
    EXPECT_EQ(thrownMessage([&] { ZtString::Format(none, args); }), "Format is invalid.");
    EXPECT_EQ(thrownMessage([&] { ZtString::Format(none, list, 1); }), "Format is invalid.");
    // The format is checked before the list.
    EXPECT_EQ(thrownMessage([&] { ZtString::Format(none, nullptr, 0); }), "Format is invalid.");
}

TEST(ZtStringErrors, AMissingArgumentListIsInvalid) {
    EXPECT_EQ(thrownMessage([] { ZtString::Format("{0}", nullptr, 0); }), "Args is invalid.");
    // The count of 3 and the lack of placeholders make no difference: a null list is rejected
    // before its contents are needed.
    EXPECT_EQ(thrownMessage([] { ZtString::Format("no placeholders", nullptr, 3); }),
              "Args is invalid.");
    // An empty list that is there is fine while nothing refers to it.
    const ZtString::Arg one[] = {1};
    EXPECT_EQ(ZtString::Format("plain", one, 0), "plain");
    // With a count of 0 even index 0 is out of range, although the array behind the pointer holds
    // an element.
    EXPECT_EQ(thrownMessage([&] { ZtString::Format("{0}", one, 0); }), "Args is invalid.");
    EXPECT_EQ(ZtString::Format("plain", std::vector<ZtString::Arg>{}), "plain");
}

TEST(ZtStringErrors, MalformedPlaceholdersThrowAndLeaveTheBufferUsable) {
    struct Case {
        const char* format;
        const char* message;
    };
    // Each format is run with the single double 1.5. Index 0 is therefore valid, while 1 and 3 are
    // past the end and blame the arguments. D2 is refused because D does not accept a
    // floating-point value. The last case fails only after literal text and a valid placeholder
    // have been passed.
    const Case cases[] = {
        {"{", "Format is invalid."},     {"}", "Format is invalid."},
        {"{0", "Format is invalid."},    {"{a}", "Format is invalid."},
        {"{0:Q}", "Format is invalid."}, {"{0,}", "Format is invalid."},
        {"{-1}", "Format is invalid."},  {"{0:D2}", "Format is invalid."},
        {"{1}", "Args is invalid."},     {"ok {0} {3}", "Args is invalid."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thrownMessage([&] { ZtString::Format(c.format, 1.5); }), c.message) << c.format;
    // Text left over from a failed call, such as the "ok " of the last case, would show up in
    // front of the 7.
    EXPECT_EQ(ZtString::Format("{0}", 7), "7");
}

TEST(ZtStringFormat, PlaceholdersAlignmentAndSpecifiers) {
    struct Case {
        // The results are owned strings, so all the calls run while the table is built and each
        // value must survive the later ones.
        std::string actual;
        const char* expected;
    };
    // Width is a minimum: 12345 in width 2 stays whole, and a negative width pads on the right. D
    // counts digits without the sign, so -7 with D2 gives -07. Ties round away from zero: 2.5,
    // -0.25 and 2.25 are exact in binary and give 3, -0.3 and 2.3, where rounding to even would
    // give 2, -0.2 and 2.2. In "{{{0}}}" the first two braces make a literal one, then the
    // placeholder is read, then the closing pair.
    const Case cases[] = {
        {ZtString::Format("Level {0}", 12), "Level 12"},
        {ZtString::Format("{0}-{1}-{2}", "a", 'b', std::string("c")), "a-b-c"},
        {ZtString::Format("{2}{1}{0}{0}", 1, 2, 3), "3211"},
        {ZtString::Format("[{0,5}]", 42), "[   42]"},
        {ZtString::Format("[{0,-5}]", 42), "[42   ]"},
        {ZtString::Format("[{0,2}]", 12345), "[12345]"},
        {ZtString::Format("[{0,4}]", "ab"), "[  ab]"},
        {ZtString::Format("{0:D4}", 42), "0042"},
        {ZtString::Format("{0:D2}", -7), "-07"},
        {ZtString::Format("{0:X}", 255), "FF"},
        {ZtString::Format("{0:x4}", 255), "00ff"},
        {ZtString::Format("{0:X}", -1), "FFFFFFFF"},
        {ZtString::Format("{0:F2}", 3.14159), "3.14"},
        {ZtString::Format("{0:F0}", 2.5), "3"},
        {ZtString::Format("{0:F1}", -0.25), "-0.3"},
        {ZtString::Format("{0:F}", 1), "1.00"},
        {ZtString::Format("{0:N0}", 1234567), "1,234,567"},
        {ZtString::Format("{0:N2}", -9876.5), "-9,876.50"},
        {ZtString::Format("{0,8:F1}|", 2.25f), "     2.3|"},
        {ZtString::Format("{0}", 0.1), "0.1"},
        {ZtString::Format("{0}", 0.1f), "0.1"},
        {ZtString::Format("{0}", 1.5f), "1.5"},
        {ZtString::Format("{0}", 100.0), "100"},
        {ZtString::Format("{0}", 1e20), "1E+20"},
        {ZtString::Format("{0}", 1e-5), "1E-05"},
        {ZtString::Format("{0}", -2147483647 - 1), "-2147483648"},
        {ZtString::Format("{0}", 9000000000LL), "9000000000"},
        {ZtString::Format("{0} {1}", true, false), "True False"},
        {ZtString::Format("{{{0}}}", 5), "{5}"},
        {ZtString::Format("{{0}}", 5), "{0}"},
        {ZtString::Format("", 5), ""},
        {ZtString::Format("{0}", static_cast<const char*>(nullptr)), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(ZtStringFormat, TheArrayFormTakesAnyNumberOfArguments) {
    std::vector<ZtString::Arg> args = {"coins", 3, 4.5, true, 'x'};
    EXPECT_EQ(ZtString::Format("{0}:{1}:{2}:{3}:{4}", args), "coins:3:4.5:True:x");
    const ZtString::Arg raw[] = {1, 2};
    EXPECT_EQ(ZtString::Format("{1}{0}", raw, 2), "21");
}

TEST(ZtStringFormat, ConsecutiveResultsAreIndependent) {
    std::string first = ZtString::Format("first {0}", 1);
    std::string second = ZtString::Format("second {0}", 22);
    EXPECT_EQ(first, "first 1");
    EXPECT_EQ(second, "second 22");
    // Both strings are still alive here, so equal pointers would mean that they share storage.
    EXPECT_NE(first.data(), second.data());
}

TEST(ZtStringBuffer, TheBufferStartsAt1024AndKeepsWhatItGrewTo) {
    ZtString::Format("{0}", 1);
    // A lower bound is used because earlier tests on this thread may already have enlarged the
    // buffer.
    EXPECT_GE(ZtString::CachedCapacity(),
              static_cast<std::size_t>(ZtString::StringBuilderCapacity));
    std::string big(5000, 'z');
    std::string result = ZtString::Format("<{0}>", big);
    // 5000 letters plus the two angle brackets.
    EXPECT_EQ(result.size(), 5002u);
    std::size_t grown = ZtString::CachedCapacity();
    EXPECT_GE(grown, 5002u);
    ZtString::Format("{0}", 2);
    // A short result must neither shrink nor replace the enlarged buffer.
    EXPECT_EQ(ZtString::CachedCapacity(), grown);
}

TEST(ZtStringBuffer, AfterTheFirstCallOnlyTheResultIsAllocated) {
    // This call creates the thread's buffer, so that its allocation falls outside the measured
    // span.
    ZtString::Format("warm {0}", 1);
    // The arguments are built ahead of the first counter reading, which keeps any cost of making
    // them out of the count.
    const ZtString::Arg level = 42;
    const ZtString::Arg ratio = 0.75;
    std::uint64_t before = engine::allocationCount();
    std::string result =
        ZtString::Format("Level {0,4} of {1:F3}, best {0:D6} and more text", level, ratio);
    // The difference is taken before the assertions, which could allocate themselves.
    std::uint64_t allocations = engine::allocationCount() - before;
    EXPECT_EQ(result, "Level   42 of 0.750, best 000042 and more text");
    EXPECT_LE(allocations, 1u);
}

TEST(ZtStringBuffer, EachThreadFormatsIntoItsOwnBuffer) {
    ZtString::Format("{0}", 0);
    std::size_t mainCapacity = ZtString::CachedCapacity();
    std::size_t freshCapacity = 0;
    std::size_t afterCapacity = 0;
    // Each thread collects mismatches in its own vector, so no lock is needed. The expected text
    // is built without Format, and a buffer shared between threads would show up as mixed ids or
    // numbers.
    auto work = [](int id, std::vector<std::string>& out) {
        for (int i = 0; i < 2000; ++i) {
            std::string s = ZtString::Format("{0}:{1}", id, i);
            if (s != std::to_string(id) + ":" + std::to_string(i))
                out.push_back(s);
        }
    };
    std::vector<std::string> wrongA, wrongB;
    std::thread a([&] {
        // This must come before work, whose first Format call gives the thread its buffer.
        freshCapacity = ZtString::CachedCapacity();
        work(1, wrongA);
        afterCapacity = ZtString::CachedCapacity();
    });
    // Running a second thread alongside the first gives their Format calls a chance to overlap.
    std::thread b([&] { work(2, wrongB); });
    // The joins must precede the checks, since the threads write the capacities and vectors read
    // below.
    a.join();
    b.join();
    EXPECT_TRUE(wrongA.empty());
    EXPECT_TRUE(wrongB.empty());
    EXPECT_LT(freshCapacity, static_cast<std::size_t>(ZtString::StringBuilderCapacity))
        << "a new thread has no buffer until its first call";
    EXPECT_GE(afterCapacity, static_cast<std::size_t>(ZtString::StringBuilderCapacity));
    // The capacity read here belongs to the main thread, and the work of the other two must not
    // have changed it.
    EXPECT_EQ(ZtString::CachedCapacity(), mainCapacity);
}

}  // namespace
