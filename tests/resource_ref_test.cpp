// Settings files name resources; the named resource loads on first use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resource_ref.h"
#include "engine/resources/text_asset.h"

namespace {

namespace fs = std::filesystem;

// visitFields binds the JSON keys to the members, so the strings given to v.field must match the
// keys in the text the test reads.
struct Holder {
    engine::ResourceRef<engine::TextAsset> note;
    std::vector<engine::ResourceRef<engine::TextAsset>> more;
    template <class V>
    void visitFields(V& v) {
        v.field("note", note);
        v.field("more", more);
    }
};

TEST(ResourceRef, ReadsNamesAndLoadsThemOnFirstUse) {
    char pattern[] = "/tmp/vantry-ref-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path root = pattern;
    std::ofstream(root / "Hello.txt") << "hello";
    engine::Resources resources(root);
    // The refs are never handed a Resources object, so the current one has to be set before the
    // first get() or bool test.
    engine::Resources::setCurrent(&resources);

    Holder h;
    ASSERT_TRUE(
        engine::readRecordText(R"({"note": "Hello", "more": ["Hello", "Missing"]})", h, "test"));
    EXPECT_EQ(h.note.name(), "Hello");
    ASSERT_TRUE(h.note.get());
    EXPECT_EQ(h.note->text(), "hello");
    EXPECT_EQ(h.more[0].get(), h.note.get());  // the same cached resource
    // The failed look-up below is expected, so its error is kept off the console but can still be
    // found in the log.
    engine::Log::setEcho(false);
    EXPECT_FALSE(h.more[1]);
    engine::Log::setEcho(true);
    EXPECT_TRUE(engine::Log::contains("Missing"));

    h.note.setName("");  // renaming drops the loaded object
    EXPECT_FALSE(h.note);

    // The current pointer is cleared while resources still exists; otherwise it would point at a
    // dead local once the test returns.
    engine::Resources::setCurrent(nullptr);
    fs::remove_all(root);
}

}  // namespace
