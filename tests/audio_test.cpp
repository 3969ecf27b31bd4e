// Sound: what sources ask the backend for, how switching them off ends their sounds, the clip
// loader on generated files without an audio device, and the mixer on SDL's dummy device.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/detail/audio_clip_access.h"
#include "engine/audio/detail/mixer_backend.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/resources/detail/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace {

namespace fs = std::filesystem;
using engine::Audio;
using engine::AudioClip;
using engine::AudioEvent;
using engine::AudioSource;
using engine::AudioSourceTag;
using engine::Log;
using engine::SceneObject;
using engine::SilentBackend;
using Lines = std::vector<std::string>;

// "Play Music 0.50 loop @Radio": one line per record, easy to compare as a whole.
std::string describe(const AudioEvent& e) {
    // The event's kind is used directly as the index, so this order has to follow the enumerators
    // of AudioEvent: Play 0, OneShot 1, Stop 2. Reordering one without the other renames the
    // records in every expected string below.
    static const char* const kinds[] = {"Play", "OneShot", "Stop"};
    char volume[16];
    // Two decimals hide float noise: 0.8f is stored as roughly 0.80000001 and still prints as
    // 0.80, so expected strings can be written by hand.
    std::snprintf(volume, sizeof volume, "%.2f", static_cast<double>(e.volume));
    std::string line = std::string(kinds[e.kind]) + " " + e.clip;
    if (e.kind != AudioEvent::Stop)
        line += std::string(" ") + volume;
    if (e.loop && e.kind != AudioEvent::Stop)
        line += " loop";
    // An empty clip name leaves two spaces in a row, as in "Stop  @Ball". That is how a test tells
    // a Stop that names no clip from one that does.
    return line + " @" + e.sourceObject;
}

// Keeps the order of the backend's records, so comparing the result with a list checks the order
// and the absence of extra records as well as the text.
Lines describeAll(const SilentBackend& backend) {
    Lines out;
    for (const AudioEvent& e : backend.events())
        out.push_back(describe(e));
    return out;
}

// Builds a clip from a name and a length alone, with no file and no samples behind it, which is
// all the silent backend tests need. With the default length, a sound that does not loop counts as
// playing until the test moves the clock on by a second.
std::shared_ptr<AudioClip> makeClip(const std::string& name, float seconds = 1.0f) {
    return std::make_shared<AudioClip>(name, seconds);
}

// Fixture for the tests that run against a recording backend. The backend, the mute switch, the
// clip resolver, the clock and the log are shared by the whole process, so SetUp puts each into a
// known state and TearDown undoes it. Tests move game time by writing to the clock themselves;
// nothing here advances it.
class AudioTest : public testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        auto backend = std::make_unique<SilentBackend>();
        // The raw pointer is taken before ownership moves to Audio on the next line. It is for
        // reading the records during the test and must not be used once TearDown has replaced the
        // backend.
        silent_ = backend.get();
        Audio::setBackend(std::move(backend));
        Audio::setMuted(false);
        // clock() returns a reference to shared state, so the old value is copied here and written
        // back at the end. Without that, times such as 20.0 set by one test would leak into the
        // next.
        savedClock_ = engine::Time::clock();
        engine::Time::clock() = engine::FrameTime{};
    }
    void TearDown() override {
        Audio::setMuted(false);
        Audio::setBackend(nullptr);
        // One test installs a resolver that captures a local map by reference. Left in place, it
        // would refer to a destroyed map as soon as a later test looked up a clip.
        AudioSource::setClipResolver(nullptr);
        engine::Time::clock() = savedClock_;
        Log::setEcho(true);
    }

    // An object outside any scene with a source already awake.
    std::shared_ptr<AudioSource> sourceOn(const std::shared_ptr<SceneObject>& object,
                                          std::shared_ptr<AudioClip> clip, float volume,
                                          bool loop) {
        // The source wakes inside addComponent, before it has a clip or any setting, so this
        // helper can't be used to test playOnAwake. That test configures a source first and
        // attaches it afterwards.
        auto source = object->addComponent<AudioSource>();
        source->setClip(std::move(clip));
        source->setVolume(volume);
        source->setLoop(loop);
        return source;
    }

    SilentBackend* silent_ = nullptr;
    engine::FrameTime savedClock_;
};

TEST_F(AudioTest, PlayAndStopAreRecordedWithClipVolumeLoopAndObject) {
    auto radio = SceneObject::create("Radio");
    auto source = sourceOn(radio, makeClip("Music/Theme"), 0.5f, true);
    EXPECT_FALSE(source->isPlaying());

    source->play();
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    // Comparing the full list also shows that the isPlaying() calls in between leave no record.
    EXPECT_EQ(describeAll(*silent_),
              (Lines{"Play Music/Theme 0.50 loop @Radio", "Stop Music/Theme @Radio"}));
}

// The backend receives the product of source volume and scale, limited to 0..1: 0.5 * 0.5 gives
// 0.25, 0.8 * 2 = 1.6 becomes 1.00, and 0.6 * -1 = -0.6 becomes 0.00.
TEST_F(AudioTest, OneShotLayersOverThePlayingLoopAtSourceVolumeTimesScale) {
    struct Case {
        float sourceVolume, scale;
        const char* expected;
    };
    const Case cases[] = {
        {0.5f, 0.5f, "OneShot Hit 0.25 @Ball"},
        {0.8f, 1.0f, "OneShot Hit 0.80 @Ball"},   // default scale
        {0.8f, 2.0f, "OneShot Hit 1.00 @Ball"},   // clamped high
        {0.6f, -1.0f, "OneShot Hit 0.00 @Ball"},  // clamped low
    };
    auto hit = makeClip("Hit", 0.2f);
    for (const Case& c : cases) {
        // The previous case's ball and source are destroyed when its iteration ends. Clearing
        // here, after that, leaves exactly two records for this case: the Play of the loop and the
        // OneShot.
        silent_->clearEvents();
        auto ball = SceneObject::create("Ball");
        auto source = sourceOn(ball, makeClip("Roll"), c.sourceVolume, true);
        source->play();
        // A scale of 1 goes through the overload without the argument, so the default value is
        // tested too. The exact float comparison works because the table holds the same literal.
        if (c.scale == 1.0f)
            source->playOneShot(hit);
        else
            source->playOneShot(hit, c.scale);
        // This has to be an ASSERT, since the next line dereferences the last event.
        ASSERT_EQ(silent_->eventCount(), 2u);
        EXPECT_EQ(describe(*silent_->lastEvent()), c.expected) << c.scale;
        EXPECT_TRUE(source->isPlaying()) << "the one-shot must not cut the loop";
    }
}

TEST_F(AudioTest, OneShotDoesNotCountAsTheSourcePlaying) {
    auto ball = SceneObject::create("Ball");
    auto source = sourceOn(ball, makeClip("Roll"), 1.0f, false);
    source->playOneShot(makeClip("Hit"));
    EXPECT_FALSE(source->isPlaying());
    // Switching off still has to end the one-shot.
    source->setEnabled(false);
    // Roll was set on the source but not started, so the Stop record names no clip, hence the two
    // spaces.
    EXPECT_EQ(describeAll(*silent_), (Lines{"OneShot Hit 1.00 @Ball", "Stop  @Ball"}));
}

// stop() ends everything the source plays; stopClip() only its own clip, so a click started
// just before plays to its end.
TEST_F(AudioTest, StopClipEndsOnlyTheOwnClipAndOneShotsPlayToTheirEnd) {
    struct Case {
        const char* what;
        // A pointer to member lets both ways of ending a sound run through identical steps, so a
        // difference in the outcome can come from nothing but the call itself.
        void (AudioSource::*end)();
        bool clickPlaysOn;
        const char* lastRecord;
    };
    const Case cases[] = {
        {"stop", &AudioSource::stop, false, "Stop Tick @Menu"},
        {"stopClip", &AudioSource::stopClip, true, "Stop Tick @Menu"},
    };
    // A reference into the shared clock: assigning to now moves game time for the source and the
    // silent backend alike.
    double& now = engine::Time::clock().time;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Click starts at 5.0 and lasts 0.3, so it ends at about 5.3. The checks at 5.29 and 5.31
        // sit on either side, avoiding the exact end because 0.3f has no exact binary value.
        now = 5.0;
        auto menu = SceneObject::create("Menu");
        auto source = sourceOn(menu, makeClip("Tick", 10.0f), 1.0f, true);
        source->play();
        source->playOneShot(makeClip("Click", 0.3f));
        ASSERT_TRUE(silent_->oneShotPlaying(source->id(), "Click"));
        (source.get()->*c.end)();
        EXPECT_FALSE(source->isPlaying()) << "the ticking ended";
        // Both calls record the same Stop, so the record can't tell them apart. The difference
        // shows in oneShotPlaying() below: at 5.29 it is false after stop() and true after
        // stopClip().
        EXPECT_EQ(describe(*silent_->lastEvent()), c.lastRecord);
        now = 5.29;
        EXPECT_EQ(silent_->oneShotPlaying(source->id(), "Click"), c.clickPlaysOn);
        now = 5.31;
        EXPECT_FALSE(silent_->oneShotPlaying(source->id(), "Click")) << "past its length";
    }
    // Switching the source off after stopClip still ends a one-shot that plays.
    now = 20.0;
    auto menu = SceneObject::create("Menu");
    auto source = sourceOn(menu, makeClip("Tick", 10.0f), 1.0f, true);
    source->playOneShot(makeClip("Click", 0.3f));
    // Tick was not started, so there is nothing of the source's own to end. The call must still
    // leave the one-shot alone.
    source->stopClip();
    EXPECT_TRUE(silent_->oneShotPlaying(source->id(), "Click"));
    source->setEnabled(false);
    EXPECT_FALSE(silent_->oneShotPlaying(source->id(), "Click"));
}

// The end is exclusive: a clip of 0.5 started at 10.0 plays at 10.45 and has ended at exactly
// 10.5. Those two numbers are exact in binary, so checking right on the edge is reliable. The
// second play, at 10.5, moves the end to 11.0.
TEST_F(AudioTest, ClipWithoutLoopEndsAfterItsLengthOfGameTimeAndPlayRestartsIt) {
    auto cup = SceneObject::create("Cup");
    auto source = sourceOn(cup, makeClip("Drop", 0.5f), 1.0f, false);
    double& now = engine::Time::clock().time;
    now = 10.0;
    source->play();
    now = 10.45;
    EXPECT_TRUE(source->isPlaying());
    now = 10.5;
    EXPECT_FALSE(source->isPlaying());
    source->play();
    now = 10.9;
    EXPECT_TRUE(source->isPlaying()) << "a restart counts its length from the new start";
    now = 11.0;
    EXPECT_FALSE(source->isPlaying());
}

// Muting stops what is playing and records that Stop. Requests made while muted leave no record at
// all, and they are not kept for later: after unmuting, the source stays quiet until play() is
// called again.
TEST_F(AudioTest, MuteEndsWhatPlaysAndDropsPlaysUntilUnmuted) {
    auto radio = SceneObject::create("Radio");
    auto source = sourceOn(radio, makeClip("Music"), 0.7f, true);
    source->play();

    Audio::setMuted(true);
    EXPECT_TRUE(Audio::muted());
    EXPECT_FALSE(source->isPlaying());
    source->play();
    source->playOneShot(makeClip("Hit"));
    EXPECT_FALSE(source->isPlaying());
    // Still two records after two more requests, which shows that the muted ones did not reach the
    // backend.
    EXPECT_EQ(describeAll(*silent_), (Lines{"Play Music 0.70 loop @Radio", "Stop Music @Radio"}));

    Audio::setMuted(false);
    EXPECT_FALSE(source->isPlaying()) << "nothing resumes by itself";
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(describe(*silent_->lastEvent()), "Play Music 0.70 loop @Radio");
}

// Each way of switching a source off must end its sound with a Stop that still names the clip and
// the object, whether the change is made on the component, its object or the object's parent.
TEST_F(AudioTest, SwitchedOffSourceStopsAndPlaysNothing) {
    struct Way {
        const char* what;
        // Each entry receives the parent, the object and the source, and uses the one it acts on.
        // The rest of the loop can then stay the same for all five.
        std::function<void(SceneObject& parent, SceneObject& holder, AudioSource&)> switchOff;
        bool canTryAgain;  // the source is still there to be asked to play
    };
    const Way ways[] = {
        {"component disabled",
         [](SceneObject&, SceneObject&, AudioSource& s) { s.setEnabled(false); }, true},
        {"object switched off",
         [](SceneObject&, SceneObject& o, AudioSource&) { o.setActive(false); }, true},
        {"parent switched off",
         [](SceneObject& p, SceneObject&, AudioSource&) { p.setActive(false); }, true},
        {"object destroyed", [](SceneObject&, SceneObject& o, AudioSource&) { o.destroy(); }, true},
        {"component removed",
         [](SceneObject&, SceneObject& o, AudioSource& s) { o.removeComponent(s); }, false},
    };
    for (const Way& way : ways) {
        silent_->clearEvents();
        auto parent = SceneObject::create("Course");
        auto holder = SceneObject::create("Flag");
        holder->setParent(parent.get());
        // This shared_ptr keeps the component alive after its object is destroyed or the component
        // is removed, so it can still be asked whether it plays.
        auto source = sourceOn(holder, makeClip("Wind"), 0.4f, true);
        source->play();
        way.switchOff(*parent, *holder, *source);
        EXPECT_FALSE(source->isPlaying()) << way.what;
        ASSERT_NE(silent_->lastEvent(), nullptr) << way.what;
        EXPECT_EQ(describe(*silent_->lastEvent()), "Stop Wind @Flag") << way.what;
        if (way.canTryAgain) {
            // The count is taken after the Stop, so anything play() or playOneShot() records on a
            // switched-off source shows up as a difference.
            std::size_t before = silent_->eventCount();
            source->play();
            source->playOneShot(makeClip("Gust"));
            EXPECT_EQ(silent_->eventCount(), before) << way.what << ": played while off";
        }
    }
}

TEST_F(AudioTest, PlayOnAwakeStartsEachTimeTheSourceIsSwitchedOn) {
    auto flag = SceneObject::create("Flag");
    auto quiet = sourceOn(flag, makeClip("Wind"), 1.0f, true);
    EXPECT_EQ(silent_->eventCount(), 0u) << "playOnAwake is off by default";

    // Clip and playOnAwake are set before attach(), because attaching to an active object is the
    // moment the source starts by itself.
    auto fanfare = std::make_shared<AudioSource>();
    fanfare->setClip(makeClip("Fanfare"));
    fanfare->setPlayOnAwake(true);
    auto podium = SceneObject::create("Podium");
    podium->attach(fanfare);
    EXPECT_TRUE(fanfare->isPlaying());
    // Switching the object off records the Stop, and switching it on again plays from the start.
    // That makes three records, with no call to play() in this test.
    podium->setActive(false);
    podium->setActive(true);
    EXPECT_TRUE(fanfare->isPlaying());
    EXPECT_EQ(describeAll(*silent_), (Lines{"Play Fanfare 1.00 @Podium", "Stop Fanfare @Podium",
                                            "Play Fanfare 1.00 @Podium"}));
}

// A clone takes over clip, volume and loop but starts silent and with an id of its own.
TEST_F(AudioTest, CopyHasTheSettingsButNotThePlayingSound) {
    engine::Scene scene;
    auto radio = scene.createObject("Radio");
    auto original = sourceOn(radio, makeClip("Music"), 0.3f, true);
    original->play();

    auto copyObject = radio->clone("Radio2");
    scene.add(copyObject);
    auto* copy = copyObject->getComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clip(), original->clip());
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    EXPECT_TRUE(copy->loop());
    EXPECT_FALSE(copy->isPlaying());
    // The backend is asked about sounds by source id. If copy and original shared one, stopping
    // the copy would end the original's sound, which the last check rules out.
    EXPECT_NE(copy->id(), original->id());

    copy->play();
    copy->stop();
    EXPECT_TRUE(original->isPlaying()) << "stopping the copy must not stop the original";
}

TEST_F(AudioTest, PrefabFieldsResolveTheClipByName) {
    std::map<std::string, std::shared_ptr<AudioClip>> library = {
        {"Sounds/Swing", makeClip("Sounds/Swing")}};
    // The map is captured by reference, so the resolver is valid only as long as this test runs;
    // TearDown clears it.
    AudioSource::setClipResolver([&](const std::string& name) -> std::shared_ptr<AudioClip> {
        auto it = library.find(name);
        return it == library.end() ? nullptr : it->second;
    });

    // The source belongs to no object here: reading its fields needs just the reader and, for the
    // clip, the resolver.
    AudioSource source;
    nlohmann::json fields = {
        {"clip", "Sounds/Swing"}, {"volume", 0.25}, {"loop", true}, {"playOnAwake", true}};
    engine::JsonReader reader(fields, "Prefabs/Club");
    source.visitFields(reader);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(source.clip(), library["Sounds/Swing"]);
    EXPECT_FLOAT_EQ(source.volume(), 0.25f);
    EXPECT_TRUE(source.loop());
    EXPECT_TRUE(source.playOnAwake());
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(AudioTest, PrefabFieldProblemsAreReported) {
    struct Case {
        const char* what;
        nlohmann::json fields;
        bool withResolver;
        const char* errorText;
        float volume;
    };
    const Case cases[] = {
        {"unknown clip", {{"clip", "Sounds/Nope"}}, true, "Sounds/Nope", 1.0f},
        {"no resolver", {{"clip", "Sounds/Swing"}}, false, "Sounds/Swing", 1.0f},
        {"volume too high", {{"volume", 1.5}}, true, "outside 0..1", 1.0f},
        {"volume below zero", {{"volume", -0.5}}, true, "outside 0..1", 0.0f},
    };
    for (const Case& c : cases) {
        Log::clear();
        // The resolver is shared by all sources, so one set by the previous case has to go before
        // the case that expects none.
        AudioSource::setClipResolver(nullptr);
        // Returning nullptr converts to an empty shared_ptr, so this stands for a resolver that is
        // present but doesn't know the name. That is a different path from having no resolver.
        if (c.withResolver)
            AudioSource::setClipResolver([](const std::string&) { return nullptr; });
        AudioSource source;
        engine::JsonReader reader(c.fields, "Prefabs/Club");
        source.visitFields(reader);
        EXPECT_EQ(Log::errorCount(), 1u) << c.what;
        EXPECT_TRUE(Log::contains(c.errorText)) << c.what;
        EXPECT_EQ(source.clip(), nullptr) << c.what;
        EXPECT_FLOAT_EQ(source.volume(), c.volume) << c.what;
    }
}

// The second play() must add no second error, so a source asked again and again doesn't flood the
// log. The message names the object, which is how the faulty one is found.
TEST_F(AudioTest, PlayWithoutAClipIsReportedOnceAndRecordsNothing) {
    auto tee = SceneObject::create("Tee");
    auto source = tee->addComponent<AudioSource>();
    source->play();
    source->play();
    EXPECT_EQ(silent_->eventCount(), 0u);
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_TRUE(Log::contains("Tee"));
}

// The record list is bounded: when it is full, the oldest entry makes room for the new one and is
// counted as dropped. With room for 4, the six records c0 to c5 leave c2 to c5 and a count of 2.
TEST(AudioSilentBackend, KeepsOnlyTheNewestRecordsInOrder) {
    SilentBackend backend(4);
    AudioSourceTag tag{7, "Ball"};
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < 6; ++i) {
        clips.push_back(makeClip("c" + std::to_string(i)));
        backend.playOneShot(tag, *clips.back(), 1.0f);
    }
    Lines names;
    for (const AudioEvent& e : backend.events())
        names.push_back(e.clip);
    EXPECT_EQ(names, (Lines{"c2", "c3", "c4", "c5"}));
    EXPECT_EQ(backend.lastEvent()->clip, "c5");
    EXPECT_EQ(backend.droppedEvents(), 2u);

    SilentBackend standard;
    // Ten more than the limit pushes out records 0 to 9. The clips repeat in a cycle of six, so
    // the oldest one kept, record 10, has clip 10 % 6 = 4.
    for (std::size_t i = 0; i < SilentBackend::kMaxEvents + 10; ++i)
        standard.playOneShot(tag, *clips[i % clips.size()], 1.0f);
    EXPECT_EQ(standard.eventCount(), SilentBackend::kMaxEvents);
    EXPECT_EQ(standard.events().front().clip, "c4");  // record 10 is the oldest kept
}

// --- Loading clips from generated files -------------------------------------------------------

std::string le16(std::uint32_t v) {
    // Low byte first, the order both WAV and Ogg use; 44100 = 0xAC44 becomes 44 AC. The braces
    // build the string from two chars, so a zero byte is kept instead of ending it. Bits above the
    // lowest 16 are dropped.
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
// The low half comes first, so 44100 becomes 44 AC 00 00.
std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// Describes the WAV file to generate. The tests fill it by position, so the order of the members
// matters. Format 1 is integer PCM and 3 is floating point; the code is written to the header as
// given, whether or not anything can decode it.
struct WavShape {
    std::uint32_t rate, channels, bits, frames;
    bool extraChunk = false;  // an odd-sized chunk before the samples, to test padding
    std::uint32_t format = 1;
};

// A PCM WAV file of silence (a quiet ramp for 16-bit, so the samples are not all alike).
std::string wavBytes(const WavShape& s) {
    // Bytes per frame across all channels: 2 channels of 16 bits give 4. With zero channels this
    // is 0, and so is the data size, which the test for bad files relies on.
    std::uint32_t blockAlign = s.channels * s.bits / 8;
    std::uint32_t dataSize = s.frames * blockAlign;
    // The 16 is the size of the chunk's body, 2 + 2 + 4 + 4 + 2 + 2 bytes, and must change if a
    // field is added.
    std::string fmt = "fmt " + le32(16) + le16(s.format) + le16(s.channels) + le32(s.rate) +
                      le32(s.rate * blockAlign) + le16(blockAlign) + le16(s.bits);
    // RIFF chunks start at even offsets, so a chunk of 3 bytes is followed by a pad byte that its
    // size leaves out. A loader that skips just the 3 bytes would look for "data" one byte too
    // early. The pad is built with a count because the literal "\0" would append nothing.
    std::string extra = s.extraChunk ? "LIST" + le32(3) + "abc" + std::string(1, '\0') : "";
    std::string data = "data" + le32(dataSize);
    // Even offsets are the low bytes of 16-bit samples. They take even values from 0 to 62 while
    // the high bytes stay zero, so the samples differ but remain very quiet. Other bit depths get
    // zeros.
    for (std::uint32_t i = 0; i < dataSize; ++i)
        data.push_back(s.bits == 16 && i % 2 == 0 ? static_cast<char>(i % 64) : '\0');
    std::string body = "WAVE" + fmt + extra + data;
    // The RIFF size counts everything after itself, so it leaves out the 8 bytes of "RIFF" and the
    // size field.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// Builds one Ogg page holding one packet. The granule is the stream position, written as two
// little-endian halves. The packet must be shorter than 255 bytes: its size goes into a single
// length byte, where 255 would mean that the packet continues. The packets used here have 30 and
// 20 bytes.
std::string oggPage(std::uint64_t granule, std::uint8_t flags, const std::string& packet) {
    std::string page = "OggS";
    page.push_back('\0');  // version
    page.push_back(static_cast<char>(flags));
    page +=
        le32(static_cast<std::uint32_t>(granule)) + le32(static_cast<std::uint32_t>(granule >> 32));
    page += le32(1) + le32(0) + le32(0);  // serial, sequence, checksum (not checked)
    page.push_back(1);                    // one segment
    page.push_back(static_cast<char>(packet.size()));
    return page + packet;
}

// An Ogg Vorbis container as far as its length goes: the identification header, then a last
// page whose position says how many samples the stream has.
std::string oggBytes(std::uint32_t rate, std::uint8_t channels, std::uint64_t samples) {
    // A Vorbis header packet starts with its type byte, then the word "vorbis", then a version of
    // zero.
    std::string id = std::string(1, '\x01') + "vorbis" + le32(0);
    id.push_back(static_cast<char>(channels));
    id += le32(rate) + le32(0) + le32(128000) + le32(0);
    id.push_back('\xB8');
    id.push_back('\x01');
    // Flag 0x02 marks the first page of the stream and 0x04 the last. The page in between carries
    // half the position, so a loader that stops at the first position it finds after the header
    // reports half the length. The x and y packets are filler, not audio.
    return oggPage(0, 0x02, id) + oggPage(samples / 2, 0x00, std::string(20, 'x')) +
           oggPage(samples, 0x04, std::string(20, 'y'));
}

// Fixture that gives each test a temporary folder of its own and makes sure no audio device is
// open, because the loader decodes samples when one is. The mixer tests build on it and open a
// device themselves.
class AudioClipLoaderTest : public testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        static int counter = 0;
        // The process id keeps test runs going on at the same time apart, and the static counter
        // separates the tests within one process.
        dir_ = fs::temp_directory_path() /
               ("vantry-audio-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir_ / "Sounds");
        // Mix_QuerySpec returns 0 while no device is open. One left open by an earlier test would
        // make the loader decode, and the header-only checks would then test something else.
        ASSERT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "these runs expect no device";
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error_code doesn't throw, so a folder that can't be removed doesn't
        // fail the test.
        fs::remove_all(dir_, ignored);
        Log::setEcho(true);
    }
    // The stream is a temporary, closed at the end of its statement, so the bytes are on disk
    // before the path is returned. An existing file is replaced. The target folder must exist
    // already: the root or Sounds.
    fs::path write(const std::string& relative, const std::string& bytes) {
        fs::path path = dir_ / relative;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir_;
};

TEST_F(AudioClipLoaderTest, WavLengthComesFromItsHeaderWithoutADevice) {
    struct Case {
        WavShape shape;
        float seconds;
    };
    // Seconds are frames divided by rate, whatever the channels and bits: 11025 / 22050 = 0.5 and
    // 12000 / 48000 = 0.25. The 48 kHz case also puts the odd-sized chunk before the samples.
    const Case cases[] = {
        {{22050, 1, 16, 11025}, 0.5f},
        {{44100, 2, 16, 44100}, 1.0f},
        {{8000, 1, 8, 2000}, 0.25f},
        {{48000, 2, 32, 12000, true}, 0.25f},
        {{44100, 1, 32, 4410, false, 3}, 0.1f},  // float samples
    };
    for (const Case& c : cases) {
        fs::path file = write("Sounds/Tone.wav", wavBytes(c.shape));
        // The loader returns a more general pointer. A failed load and a result of another type
        // both come out of the cast as null, so the one assertion below covers both.
        auto clip =
            std::dynamic_pointer_cast<AudioClip>(engine::loadAudioClip(file, "Sounds/Tone"));
        ASSERT_NE(clip, nullptr) << c.shape.rate << " Hz, " << c.shape.bits << " bits";
        EXPECT_EQ(clip->name(), "Sounds/Tone");
        EXPECT_NEAR(clip->duration(), c.seconds, 1e-5) << c.shape.rate << " Hz";
        EXPECT_EQ(engine::detail::mixChunk(*clip), nullptr) << "nothing decoded without a device";
    }
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(AudioClipLoaderTest, OggLengthComesFromTheLastPage) {
    // 110250 samples at 44100 Hz last 2.5 seconds; reading the middle page instead would give
    // 1.25.
    fs::path file = write("Sounds/Music.ogg", oggBytes(44100, 2, 88200 + 22050));
    auto clip = std::dynamic_pointer_cast<AudioClip>(engine::loadAudioClip(file, "Sounds/Music"));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->duration(), 2.5f, 1e-5);
}

TEST_F(AudioClipLoaderTest, ResourcesLoadClipsThroughTheRegisteredLoader) {
    write("Sounds/Putt.wav", wavBytes({22050, 1, 16, 22050}));
    // The name passed to load() has no extension: the file is found under this root through the
    // loader registered for "wav". Asking again while the first clip is still held must return the
    // same object.
    engine::Resources resources(dir_);
    resources.registerLoader("wav", engine::loadAudioClip);
    auto clip = resources.load<AudioClip>("Sounds/Putt");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Sounds/Putt");
    EXPECT_NEAR(clip->duration(), 1.0f, 1e-5);
    EXPECT_EQ(resources.load<AudioClip>("Sounds/Putt"), clip);
}

// Each bad file must give null and exactly one error that contains the file's name, whichever
// check turns it down.
TEST_F(AudioClipLoaderTest, MissingOrGarbageFilesGiveAnErrorAndNoClip) {
    std::string good = wavBytes({22050, 1, 16, 100});
    std::string noFormat = "RIFF" + le32(12) + "WAVE" + "data" + le32(0);
    // The header still promises 200 bytes of samples, but 150 are left.
    std::string truncated = good.substr(0, good.size() - 50);
    WavShape silentShape{22050, 0, 16, 100};
    std::string noChannels = wavBytes(silentShape);
    struct Case {
        const char* file;
        // A pointer rather than a string, so that a file that is not there and a file of zero
        // bytes remain two separate cases.
        const std::string* bytes;  // nullptr: the file is not there
    };
    const std::string empty, text = "hello, not a sound",
                             oggGarbage = "OggS" + std::string(40, 'z');
    // The last entry holds a valid WAV under an .mp3 name and must be refused all the same, so
    // good content alone is not enough.
    const Case cases[] = {
        {"missing.wav", nullptr},   {"empty.wav", &empty},          {"text.wav", &text},
        {"nofmt.wav", &noFormat},   {"truncated.wav", &truncated},  {"nochannels.wav", &noChannels},
        {"noise.ogg", &oggGarbage}, {"wav-in-disguise.mp3", &good},
    };
    for (const Case& c : cases) {
        Log::clear();
        fs::path file = dir_ / c.file;
        if (c.bytes)
            write(c.file, *c.bytes);
        EXPECT_EQ(engine::loadAudioClip(file, c.file), nullptr) << c.file;
        EXPECT_EQ(Log::errorCount(), 1u) << c.file;
        EXPECT_TRUE(Log::contains(c.file)) << c.file;
    }
}

// --- The SDL_mixer backend on the dummy driver --------------------------------------------------

class AudioMixerTest : public AudioClipLoaderTest {
  protected:
    // The hint is global to SDL. Without the reset, the dummy driver, or the made-up one from the
    // fallback test, would stay chosen for later tests. The mixer is a local of each test, so it
    // is already gone at this point.
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        AudioClipLoaderTest::TearDown();
    }
    // The mixer on SDL's dummy device; skips the test when even that cannot open.
    std::unique_ptr<engine::MixerBackend> openDummy(int channels) {
        // SDL reads this hint when it starts its audio, so it has to be set before open().
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        std::unique_ptr<engine::AudioBackend> backend = engine::MixerBackend::open(channels);
        // open() hands back a silent backend when the device fails, not null. The type of the
        // result is therefore what tells whether a mixer is running.
        if (!dynamic_cast<engine::MixerBackend*>(backend.get()))
            return nullptr;
        // Ownership moves from the base pointer to one of the derived type, which the cast above
        // has just confirmed.
        return std::unique_ptr<engine::MixerBackend>(
            static_cast<engine::MixerBackend*>(backend.release()));
    }
    // Volumes of the channels playing now, in channel order.
    static std::multiset<int> playingVolumes() {
        // A multiset sorts by volume and keeps duplicates, so tests can compare what is playing
        // without knowing which channel each sound was given.
        std::multiset<int> out;
        // In SDL_mixer, -1 asks without changing: Mix_AllocateChannels(-1) returns the current
        // number of channels and Mix_Volume(i, -1) the current volume, from 0 to 128.
        for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
            if (Mix_Playing(i))
                out.insert(Mix_Volume(i, -1));
        return out;
    }
};

TEST_F(AudioMixerTest, OwnSoundKeepsOneChannelAndOneShotsLayerOnOthers) {
    auto mixer = openDummy(8);
    if (!mixer)
        GTEST_SKIP() << "no dummy audio device: " << Log::errors().back();
    EXPECT_EQ(mixer->channelCount(), 8);
    // Five seconds of sound, so nothing ends by itself while the checks run. The device is open by
    // now, so the loader decodes the samples too.
    auto clip = std::dynamic_pointer_cast<AudioClip>(engine::loadAudioClip(
        write("Sounds/Long.wav", wavBytes({44100, 2, 16, 44100 * 5})), "Sounds/Long"));
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(engine::detail::mixChunk(*clip), nullptr) << "an open device decodes at load";

    AudioSourceTag ball{1, "Ball"}, flag{2, "Flag"};
    mixer->play(ball, *clip, 0.5f, true);
    EXPECT_TRUE(mixer->isPlaying(ball.id));
    mixer->playOneShot(ball, *clip, 0.25f);
    // Volumes are scaled to SDL's 128 steps: 0.25 gives 32 and 0.5 gives 64.
    EXPECT_EQ(playingVolumes(), (std::multiset<int>{32, 64}));
    EXPECT_TRUE(mixer->isPlaying(ball.id));

    mixer->play(ball, *clip, 1.0f, true);  // a restart reuses the source's channel
    EXPECT_EQ(playingVolumes(), (std::multiset<int>{32, 128}));
    mixer->play(flag, *clip, 0.5f, true);
    EXPECT_TRUE(mixer->isPlaying(flag.id));
    // Ball's loop, ball's one-shot and flag's loop. A count of 4 would mean that the restart had
    // taken a new channel.
    EXPECT_EQ(Mix_Playing(-1), 3);

    mixer->stop(ball);  // its own sound and its one-shot
    EXPECT_FALSE(mixer->isPlaying(ball.id));
    EXPECT_TRUE(mixer->isPlaying(flag.id));
    EXPECT_EQ(playingVolumes(), (std::multiset<int>{64}));
    // Changes a sound that is already playing, without a restart: 0.75 * 128 = 96.
    mixer->setSourceVolume(flag.id, 0.75f);
    EXPECT_EQ(playingVolumes(), (std::multiset<int>{96}));

    mixer->stopAll();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Closed by hand rather than at the end of the scope, so the test can still check that the
    // device is gone. The clip is still held and outlives it.
    mixer.reset();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "closing releases the device";
}

TEST_F(AudioMixerTest, StopClipHaltsTheOwnChannelAndLeavesTheOneShots) {
    auto mixer = openDummy(8);
    if (!mixer)
        GTEST_SKIP() << "no dummy audio device: " << Log::errors().back();
    auto clip = std::dynamic_pointer_cast<AudioClip>(engine::loadAudioClip(
        write("Sounds/Long.wav", wavBytes({44100, 2, 16, 44100 * 5})), "Sounds/Long"));
    ASSERT_NE(clip, nullptr);
    AudioSourceTag menu{1, "Menu"}, ball{2, "Ball"};
    mixer->play(menu, *clip, 0.5f, true);
    mixer->playOneShot(menu, *clip, 0.25f);
    mixer->play(ball, *clip, 1.0f, true);
    // Menu's loop at 64 goes, leaving its one-shot at 32 and ball's loop at 128.
    mixer->stopClip(menu);
    EXPECT_FALSE(mixer->isPlaying(menu.id));
    EXPECT_TRUE(mixer->isPlaying(ball.id));
    EXPECT_EQ(playingVolumes(), (std::multiset<int>{32, 128})) << "the one-shot plays on";
    mixer->stopClip(menu);  // nothing of its own left: the one-shot still plays
    EXPECT_EQ(playingVolumes(), (std::multiset<int>{32, 128}));
    // The one-shot must still be tied to its source after stopClip(), or this call could not find
    // it to end it.
    mixer->stop(menu);
    EXPECT_EQ(playingVolumes(), (std::multiset<int>{128}));
}

// Ball's loop and its one-shot fill both channels, so flag's play finds none free. The new sound
// is dropped and the two already playing go on.
TEST_F(AudioMixerTest, BusyChannelsDropNewSoundsInsteadOfCuttingOthers) {
    auto mixer = openDummy(2);
    if (!mixer)
        GTEST_SKIP() << "no dummy audio device: " << Log::errors().back();
    auto clip = std::dynamic_pointer_cast<AudioClip>(engine::loadAudioClip(
        write("Sounds/Long.wav", wavBytes({44100, 1, 16, 44100 * 5})), "Sounds/Long"));
    ASSERT_NE(clip, nullptr);
    AudioSourceTag ball{1, "Ball"}, flag{2, "Flag"};
    mixer->play(ball, *clip, 1.0f, true);
    mixer->playOneShot(ball, *clip, 1.0f);
    mixer->play(flag, *clip, 1.0f, true);
    EXPECT_FALSE(mixer->isPlaying(flag.id));
    EXPECT_TRUE(mixer->isPlaying(ball.id));
    EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(AudioMixerTest, ClipsLoadedBeforeTheDeviceDecodeOnFirstPlayAndBadOnesAreRefused) {
    fs::path early = write("Sounds/Early.wav", wavBytes({22050, 1, 16, 22050 * 5}));
    // Loaded before openDummy(), so the clip has a length but no samples yet. Moving this below
    // the opening of the mixer would defeat the test.
    auto headless = std::dynamic_pointer_cast<AudioClip>(engine::loadAudioClip(early, "Early"));
    ASSERT_NE(headless, nullptr);
    ASSERT_EQ(engine::detail::mixChunk(*headless), nullptr);
    // The header is well formed but carries a format code the mixer can't decode. The same file is
    // thus accepted here and refused once a device is open.
    fs::path odd = write("Sounds/Odd.wav", wavBytes({22050, 1, 16, 2000, false, 0x1234}));
    ASSERT_NE(engine::loadAudioClip(odd, "Odd"), nullptr)
        << "without a device only the header counts";

    auto mixer = openDummy(4);
    if (!mixer)
        GTEST_SKIP() << "no dummy audio device: " << Log::errors().back();
    // The first play has to decode the samples, which is possible because the device is open now.
    mixer->play({1, "Ball"}, *headless, 1.0f, false);
    EXPECT_NE(engine::detail::mixChunk(*headless), nullptr);
    EXPECT_TRUE(mixer->isPlaying(1));

    // Cleared so that the count below covers just the refused load.
    Log::clear();
    EXPECT_EQ(engine::loadAudioClip(odd, "Odd"), nullptr);
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_TRUE(Log::contains("Odd.wav"));
}

// Pausing is a state of the whole mixer, not just of the channels busy at that moment: a sound
// started meanwhile takes a channel and waits there. Resuming releases all three and also ends
// that state for sounds started later.
TEST_F(AudioMixerTest, PausingHoldsEverySoundAndOneStartedMeanwhileUntilResumed) {
    auto mixer = openDummy(4);
    if (!mixer)
        GTEST_SKIP() << "no dummy audio device: " << Log::errors().back();
    auto clip = std::dynamic_pointer_cast<AudioClip>(engine::loadAudioClip(
        write("Sounds/Long.wav", wavBytes({44100, 1, 16, 44100 * 5})), "Sounds/Long"));
    ASSERT_NE(clip, nullptr);
    AudioSourceTag ball{1, "Ball"}, flag{2, "Flag"};
    mixer->play(ball, *clip, 1.0f, true);
    mixer->playOneShot(ball, *clip, 1.0f);
    mixer->pauseAll();
    EXPECT_EQ(Mix_Paused(-1), 2);
    mixer->play(flag, *clip, 1.0f, true);
    EXPECT_EQ(Mix_Paused(-1), 3) << "a sound started while paused waits with the others";
    // SDL_mixer counts a paused channel as playing, so isPlaying() stays true through a pause.
    EXPECT_TRUE(mixer->isPlaying(ball.id)) << "held, not ended";
    mixer->resumeAll();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(Mix_Playing(-1), 3);
    mixer->play(ball, *clip, 1.0f, true);
    EXPECT_EQ(Mix_Paused(-1), 0) << "after resuming, sounds start playing";
}

// open() still returns a working backend when the driver doesn't exist, so a caller gets an object
// it can use and the log holds one error saying why there is no sound.
TEST_F(AudioMixerTest, DeviceThatCannotOpenFallsBackToSilenceWithOneError) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    std::unique_ptr<engine::AudioBackend> backend = engine::MixerBackend::open();
    EXPECT_NE(dynamic_cast<SilentBackend*>(backend.get()), nullptr);
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_TRUE(Log::contains("Sound is off"));
}

// The game's own sounds: compressed, decoded by the mixer this build links, each as long as its
// header says and as long as the sound it was made from (44.1 kHz sample counts), since game
// time such as the clock's tick follows a clip's length.
TEST_F(AudioMixerTest, ShippedSoundsAreOggThatTheMixerDecodesToTheirFullLength) {
    // Length of each sound in samples at 44.1 kHz: clock_tick with 44100 lasts one second, click
    // with 2205 lasts 0.05. A sound that is added, removed or changed in length needs its entry
    // here updated.
    const std::map<std::string, int> samples = {
        {"chip_in", 24917}, {"click", 2205},      {"clock_tick", 44100}, {"coin", 11907},
        {"coins", 36162},   {"flag", 22050},      {"game_over", 57330},  {"hole_in_one", 29106},
        {"land", 7056},     {"shutter", 7718},    {"strike", 5292},      {"tick", 1323}};
    const fs::path folder = fs::path(VANTRY_SOURCE_DIR) / "Assets/Vantry/Resources/Sounds";
    // Sets, because a directory is listed in no particular order. The comparison fails for a
    // missing file as well as for a stray one.
    std::set<std::string> shipped, expected;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        shipped.insert(entry.path().filename().string());
    for (const auto& [name, count] : samples)
        expected.insert(name + ".ogg");
    // Checked before the mixer is opened, so the list of files is tested even where the dummy
    // device is missing and the rest is skipped.
    EXPECT_EQ(shipped, expected) << "every sound ships once, as Ogg Vorbis";

    auto mixer = openDummy(4);
    if (!mixer)
        GTEST_SKIP() << "no dummy audio device: " << Log::errors().back();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The open device may run with other settings than those asked for, so the real ones are read
    // back before decoded bytes are turned into seconds.
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    // For example, 44100 Hz with 2 channels of 16 bits is 44100 * 2 * 2 = 176400 bytes per second.
    const double bytesPerSecond = rate * channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
    for (const auto& [name, count] : samples) {
        SCOPED_TRACE(name);
        auto clip = std::dynamic_pointer_cast<AudioClip>(
            engine::loadAudioClip(folder / (name + ".ogg"), "Sounds/" + name));
        ASSERT_NE(clip, nullptr);
        const Mix_Chunk* chunk = engine::detail::mixChunk(*clip);
        ASSERT_NE(chunk, nullptr);
        const double seconds = count / 44100.0;
        // One sample at 44.1 kHz lasts about 2.3e-5 seconds, so this tolerance fails a header that
        // is off by even a single sample.
        EXPECT_NEAR(clip->duration(), seconds, 1e-5);
        // The device's rate may differ from the file's: allow its resampler a millisecond.
        EXPECT_NEAR(chunk->alen / bytesPerSecond, seconds, 1e-3);
    }
    EXPECT_EQ(Log::errorCount(), 0u);
}

}  // namespace
