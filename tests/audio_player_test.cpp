// AudioPlayer: one-shots at the holder's volume or at 0 while sound is off, the long form that
// takes over the source, and the reports for a missing clip or source.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/resources/json_reader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/flow/audio_clip_holder.h"
#include "game/flow/audio_player.h"
#include "game/services/prefs_center.h"
#include "game_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioEvent;
using engine::AudioSource;
using Vantry::AudioClipHolder;
using Vantry::AudioPlayer;
using Vantry::PrefsCenter;

// Replaces the global audio backend with a silent one that records what it is asked to play.
// GameFixture::SetUp has to run first, as the ball is created in that fixture's scene, and
// TearDown undoes the steps in reverse order.
class AudioPlayerTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Log::setEcho(false);
        auto backend = std::make_unique<engine::SilentBackend>();
        // The plain pointer must be taken before the move, which leaves backend empty. Audio owns
        // the object from then on, so silent may be used only until TearDown sets another backend.
        silent = backend.get();
        engine::Audio::setBackend(std::move(backend));
        engine::Audio::setMuted(false);
        auto ballObject = engine().scene().createObject("Ball");
        ballSource = ballObject->addComponent<AudioSource>();
        strike = std::make_shared<AudioClip>("Sounds/strike", 0.4f);
        tick = std::make_shared<AudioClip>("Sounds/tick", 1.0f);
        // Sets the preference explicitly, so that a test does not depend on a value stored
        // earlier.
        PrefsCenter::SetIsSoundOn(true);
    }
    void TearDown() override {
        engine::Audio::setBackend(nullptr);
        engine::Log::setEcho(true);
        GameFixture::TearDown();
    }
    // Uses EXPECT because ASSERT works only in functions returning void. The static blank event
    // gives the reference something to refer to when nothing was recorded. Read the result before
    // calling clearEvents(), as it refers to the backend's own record.
    const AudioEvent& onlyEvent() {
        EXPECT_EQ(silent->eventCount(), 1u);
        static const AudioEvent none{};
        return silent->lastEvent() ? *silent->lastEvent() : none;
    }

    engine::SilentBackend* silent = nullptr;
    std::shared_ptr<AudioSource> ballSource;
    std::shared_ptr<AudioClip> strike;
    std::shared_ptr<AudioClip> tick;
    AudioPlayer player;
};

TEST_F(AudioPlayerTest, PlayLayersTheHoldersClipAtItsVolume) {
    AudioClipHolder holder(strike, 0.6f);
    player.Play(ballSource.get(), holder);
    player.Play(ballSource.get(), holder);
    std::vector<AudioEvent> events = silent->events();
    // Two calls have to leave two records, both one-shots: the second sound is layered over the
    // first and does not replace it.
    ASSERT_EQ(events.size(), 2u);
    for (const AudioEvent& e : events) {
        EXPECT_EQ(e.kind, AudioEvent::OneShot);
        EXPECT_EQ(e.clip, "Sounds/strike");
        EXPECT_FLOAT_EQ(e.volume, 0.6f);
        EXPECT_EQ(e.sourceObject, "Ball");
    }
    EXPECT_EQ(ballSource->clip(), nullptr) << "a one-shot leaves the source's own clip alone";
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

// Sound off is not the same as Audio::setMuted: the sound is still started, only at volume 0, so
// an event with the right clip is recorded each time.
TEST_F(AudioPlayerTest, WithSoundOffEverySoundStartsAtVolumeZero) {
    PrefsCenter::SetIsSoundOn(false);
    player.Play(ballSource.get(), AudioClipHolder(strike, 0.6f));
    const AudioEvent& shot = onlyEvent();
    EXPECT_EQ(shot.kind, AudioEvent::OneShot);
    EXPECT_EQ(shot.clip, "Sounds/strike");
    EXPECT_EQ(shot.volume, 0.0f);

    // onlyEvent() expects exactly one record, so the earlier one has to go before the next call.
    silent->clearEvents();
    player.Play(ballSource.get(), strike, 0.8f);
    EXPECT_EQ(onlyEvent().volume, 0.0f);

    silent->clearEvents();
    player.PlayLong(ballSource.get(), AudioClipHolder(tick, 0.7f));
    const AudioEvent& ticking = onlyEvent();
    EXPECT_EQ(ticking.kind, AudioEvent::Play);
    EXPECT_EQ(ticking.clip, "Sounds/tick");
    EXPECT_EQ(ticking.volume, 0.0f);
    // The long form sets the volume on the source itself, so the 0 is seen there as well as in the
    // event.
    EXPECT_EQ(ballSource->volume(), 0.0f);
}

TEST_F(AudioPlayerTest, PlayWithAClipAndAVolumeGiven) {
    player.Play(ballSource.get(), tick, 0.25f);
    const AudioEvent& e = onlyEvent();
    EXPECT_EQ(e.kind, AudioEvent::OneShot);
    EXPECT_EQ(e.clip, "Sounds/tick");
    EXPECT_FLOAT_EQ(e.volume, 0.25f);
}

// The preference is read at each call and not kept in the player: the same holder gives 0.5, then
// 0, then 0.5 again.
TEST_F(AudioPlayerTest, TheSoundSwitchCountsForSoundsStartedAfterIt) {
    AudioClipHolder holder(strike, 0.5f);
    player.Play(ballSource.get(), holder);
    PrefsCenter::SetIsSoundOn(false);
    player.Play(ballSource.get(), holder);
    PrefsCenter::SetIsSoundOn(true);
    player.Play(ballSource.get(), holder);
    std::vector<AudioEvent> events = silent->events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FLOAT_EQ(events[0].volume, 0.5f);
    EXPECT_EQ(events[1].volume, 0.0f);
    EXPECT_FLOAT_EQ(events[2].volume, 0.5f);
}

TEST_F(AudioPlayerTest, PlayLongTakesOverTheSourceAndKeepsItsStartingVolume) {
    // The source first runs another clip at full volume, so the checks below show that PlayLong
    // replaces both. Clearing the events leaves out the record of this first sound.
    ballSource->setClip(strike);
    ballSource->setVolume(1.0f);
    ballSource->play();
    silent->clearEvents();

    player.PlayLong(ballSource.get(), AudioClipHolder(tick, 0.7f));
    EXPECT_EQ(ballSource->clip(), tick);
    EXPECT_FLOAT_EQ(ballSource->volume(), 0.7f);
    EXPECT_TRUE(ballSource->isPlaying());
    const AudioEvent* last = silent->lastEvent();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->kind, AudioEvent::Play);
    EXPECT_EQ(last->clip, "Sounds/tick");
    EXPECT_FLOAT_EQ(last->volume, 0.7f);

    // Turning sound off does not reach a sound already running.
    PrefsCenter::SetIsSoundOn(false);
    // A few frames pass so that an update which adjusted the volume to the preference would have
    // had its chance.
    runFrames(2);
    EXPECT_FLOAT_EQ(ballSource->volume(), 0.7f);
    EXPECT_TRUE(ballSource->isPlaying());

    // The shot timer stops it on the same source.
    ballSource->stop();
    EXPECT_FALSE(ballSource->isPlaying());
}

TEST_F(AudioPlayerTest, AMissingClipOrSourceIsReportedAndPlaysNothing) {
    AudioClipHolder empty;
    player.Play(ballSource.get(), empty);
    EXPECT_TRUE(engine::Log::contains("Clip is null"));
    EXPECT_EQ(engine::Log::errorCount(), 1u);

    // Clearing the log before each step makes the error count belong to that step alone.
    engine::Log::clear();
    player.Play(nullptr, AudioClipHolder(strike, 1.0f));
    EXPECT_TRUE(engine::Log::contains("AudioSource is null"));
    EXPECT_EQ(engine::Log::errorCount(), 1u);

    // The clip is checked first.
    engine::Log::clear();
    // Both arguments are missing here, and only the message about the clip may appear, so the
    // check of the source is never reached.
    player.Play(nullptr, nullptr, 1.0f);
    EXPECT_TRUE(engine::Log::contains("Clip is null"));
    EXPECT_FALSE(engine::Log::contains("AudioSource is null"));

    engine::Log::clear();
    player.PlayLong(nullptr, AudioClipHolder(tick, 1.0f));
    player.PlayLong(ballSource.get(), empty);
    EXPECT_EQ(engine::Log::errorCount(), 2u);
    // The source keeps having no clip after the refused call, so PlayLong checks its arguments
    // before it changes anything.
    EXPECT_EQ(ballSource->clip(), nullptr);
    EXPECT_EQ(silent->eventCount(), 0u);
}

// An unknown clip name does not make reading the settings fail: the volume is kept and the clip
// stays null. Play then treats the holder like an empty one. Only the text of the error is
// checked, not how many were logged.
TEST_F(AudioPlayerTest, AHolderReadFromSettingsNamingAMissingClipReturnsQuietly) {
    AudioClipHolder holder;
    ASSERT_TRUE(engine::readRecordText(R"({"sound": "Sounds/NoSuchClip", "volume": 0.3})", holder,
                                       "test settings"));
    EXPECT_FLOAT_EQ(holder.Volume(), 0.3f);
    player.Play(ballSource.get(), holder);
    EXPECT_TRUE(engine::Log::contains("Clip is null"));
    EXPECT_EQ(silent->eventCount(), 0u);
}

}  // namespace
