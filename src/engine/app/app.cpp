#include "engine/app/app.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

#include "alloc/alloc_counter.h"
#include "engine/app/autoplay_input.h"
#include "engine/app/command_line.h"
#include "engine/app/data_paths.h"
#include "engine/app/detail/window_frames.h"
#include "engine/app/draw_schedule.h"
#include "engine/app/engine.h"
#include "engine/app/frame_stats.h"
#include "engine/app/input_script.h"
#include "engine/app/output_file.h"
#include "engine/app/replay_header.h"
#include "engine/app/replay_setup.h"
#include "engine/app/run_report.h"
#include "engine/app/soak_log.h"
#include "engine/app/window_settings.h"
#include "engine/audio/audio.h"
#include "engine/audio/detail/mixer_backend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/detail/sdl_input.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/screenshot.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Records what the input state did this frame, as script lines.
void recordFrameInput(InputScriptRecorder& recorder, std::uint64_t frame, Vec2& lastPointer) {
    Vec2 p = Input::pointerPosition();
    if (!(p == lastPointer)) {
        recorder.recordPointer(frame, p.x, p.y);
        lastPointer = p;
    }
    // An edge each way in one frame: the order that leaves the button as it is now.
    const bool releaseFirst = Input::pointerHeld();
    if (Input::pointerUp() && releaseFirst)
        recorder.recordRelease(frame);
    if (Input::pointerDown())
        recorder.recordPress(frame);
    if (Input::pointerUp() && !releaseFirst)
        recorder.recordRelease(frame);
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        Key key = static_cast<Key>(k);
        if (key == Key::Enter)
            continue;  // not part of the script contract
        // What a pad button did to a key, its own line below brings back.
        const bool down = Input::keyDown(key) && !Input::keyDownFromPad(key);
        const bool up = Input::keyUp(key) && !Input::keyUpFromPad(key);
        const bool upFirst = Input::keyHeld(key);
        if (up && upFirst)
            recorder.recordKey(frame, key, false);
        if (down)
            recorder.recordKey(frame, key, true);
        if (up && !upFirst)
            recorder.recordKey(frame, key, false);
    }
    recorder.recordPads(frame);
}

// Stores the --pref values; false when some could not be saved, with one error line each. A
// replay's own store is in memory by design: its values are not meant to be kept.
bool applyPrefs(PrefStore& prefs, const Options& options, bool memoryIntended) {
    bool allSaved = true;
    for (const auto& [key, value] : options.prefs) {
        std::size_t errorsBefore = Log::errorCount();
        int number = 0;
        if (isIntegerLiteral(value, number))
            prefs.setInt(key, number);
        else
            prefs.setString(key, value);
        if (Log::errorCount() != errorsBefore) {
            allSaved = false;  // the store has said why
        } else if (prefs.path().empty() && !memoryIntended) {
            // The value holds for this run, but nothing keeps it for the next.
            Log::error("Cannot save --pref " + key + ": the preferences are kept in memory only");
            allSaved = false;
        }
    }
    return allSaved;
}

// Saves the last frame as a PNG, as safely as writeOutputFile writes: the encoder only takes
// a file name and does not report a failed final flush, so it writes a staging file that is
// checked for completeness before its bytes go to path.
bool writeScreenshot(const Display& display, const std::string& path) {
    std::string staging;
    std::string error = createStagingFile(path, staging);
    if (error.empty()) {
        bool encoded = display.savePng(staging);  // logs its own line when it fails
        std::string png;
        if (encoded && !(readWholeFile(staging, png) && isCompletePng(png)))
            error = "the image was not written completely";
        std::error_code ec;
        // The staging file goes away whether or not encoding worked; a failure to remove it is
        // ignored, as the picture does not depend on it.
        fs::remove(staging, ec);
        if (!encoded)
            return false;
        // The target path is written only once the complete image is in memory, so a broken encode
        // leaves an earlier screenshot there untouched.
        if (error.empty())
            error = writeOutputFile(path, png);
    }
    if (!error.empty()) {
        Log::error("Cannot write screenshot " + path + ": " + error);
        return false;
    }
    return true;
}

// Checks that every relay and trigger a script names exists, and that each trigger takes its
// argument, before the first frame.
bool checkScriptHooks(const std::vector<ScriptCommand>& commands, const CommandHooks& hooks,
                      const std::string& file) {
    for (const ScriptCommand& c : commands) {
        bool known = true;
        if (c.kind == ScriptCommand::Kind::Relay)
            known = hooks.hasRelay(c.name);
        if (c.kind == ScriptCommand::Kind::Trigger)
            known = hooks.hasTrigger(c.name);
        if (!known) {
            std::fprintf(stderr, "%s:%d: unknown %s '%s'\n", file.c_str(), c.line,
                         c.kind == ScriptCommand::Kind::Relay ? "relay" : "trigger",
                         c.name.c_str());
            return false;
        }
        if (c.kind != ScriptCommand::Kind::Trigger)
            continue;
        const std::string problem = hooks.checkTriggerArg(c.name, c.arg, c.hasArg);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s:%d: trigger '%s' %s\n", file.c_str(), c.line, c.name.c_str(),
                         problem.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int runApp(int argc, const char* const* argv, const GameFactory& makeGame) {
    ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "vantry-golf: %s\n%s\n", parsed.error.c_str(), usageLine().c_str());
        return 2;
    }
    Options options = *parsed.options;
    if (options.help) {
        std::printf("%s", helpText().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("vantry-golf %s\n", applicationVersion());
        return 0;
    }

    std::vector<ScriptCommand> script;
    std::optional<ReplayHeader> replayHeader;
    ReplaySources replaySources;
    if (options.playInput) {
        std::string text;
        std::string error;
        ParseReplayHeaderResult header;
        ParseScriptResult loaded;
        if (readInputScriptText(*options.playInput, text, error)) {
            header = parseReplayHeader(text, *options.playInput);
            error = header.error;
        }
        if (error.empty()) {
            loaded = parseInputScript(text, *options.playInput);
            error = loaded.error;
        }
        if (!error.empty()) {
            std::fprintf(stderr, "vantry-golf: %s\n", error.c_str());
            return 2;
        }
        script = std::move(loaded.commands);
        replayHeader = std::move(header.header);
        for (const std::string& note : header.notes)
            Log::info(note);
        if (replayHeader) {
            replaySources = applyReplayHeader(options, *replayHeader);
            if (std::string line = versionMismatchLine(*options.playInput, replaySources);
                !line.empty())
                Log::info(line);
        }
    }

    // Without its data the game has nothing to run: say what is missing and stop.
    std::optional<fs::path> resourcesRoot = findResourcesRoot();
    if (!resourcesRoot) {
        Log::error(missingResourcesText());
        return 1;
    }

    Log::setDevBuild(options.devLog);
    const std::uint64_t seed =
        options.seed ? *options.seed : (options.headless ? 1u : std::random_device{}());
    Random::seed(seed);
    Time::clock() = FrameTime{};
    Input::reset();

    // A replay never plays in the player's own data: without --data-dir its preferences live
    // in memory and its other files in a folder of its own, gone when the run ends.
    const bool replayStore = replayHeader && !options.dataDir;
    std::optional<ReplayFolder> replayFolder;
    if (replayStore)
        replayFolder.emplace();
    fs::path dataDir = replayStore       ? replayFolder->path()
                       : options.dataDir ? fs::path(*options.dataDir)
                                         : defaultDataFolder();
    std::error_code ec;
    if (!replayStore)
        fs::create_directories(dataDir, ec);
    if (ec)
        Log::error("Cannot create the data folder " + dataDir.string() + ": " + ec.message());
    setDataFolder(dataDir);
    // Nor does it add to the player's pictures when it shares.
    if (replayHeader && !dataDir.empty())
        setPicturesFolder(dataDir / "Pictures");
    PrefStore prefs =
        replayStore ? PrefStore::inMemory() : PrefStore((dataDir / "prefs.sqlite3").string());
    if (replayHeader)
        seedRecordedPrefs(prefs, *replayHeader, options);
    // Every output asked for that could not be written makes the run end with status 1, and
    // so does a store that cannot save (the store has said why): nothing the player does
    // this run is kept.
    int status = applyPrefs(prefs, options, replayStore) && !prefs.writeFailedAtOpen() ? 0 : 1;

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0)
        Log::error(std::string("SDL start failed: ") + SDL_GetError());
    // A window opens as the player left it, unless the command line says otherwise.
    std::optional<WindowSettings> windowSettings;
    if (!options.headless)
        windowSettings.emplace(dataDir / WindowSettings::kFileName);
    const WindowState launch = windowSettings
                                   ? windowSettings->launch(options)
                                   : WindowState{options.width, options.height, options.fullscreen};
    std::unique_ptr<Display> display =
        options.headless
            ? Display::openOffscreen(options.width, options.height)
            : Display::openWindow("Vantry Golf", launch.width, launch.height, launch.fullscreen);
    if (!display) {
        SDL_Quit();
        return 1;
    }
    // Only a window may start a browser or a store app; a headless run notes URLs instead.
    setUrlMode(display->headless() ? UrlMode::Record : UrlMode::System);
    if (!display->headless())
        display->setIcon((*resourcesRoot / "Icons" / "AppIcon.png").string());
    // Headless runs and tests keep the silent backend, which records what would have played.
    if (!options.headless)
        Audio::setBackend(MixerBackend::open());
    // What the run starts from, taken before the game's start can change the store.
    std::string recordingHeader;
    if (options.recordInput) {
        const std::optional<double> step =
            options.fixedDt ? options.fixedDt
                            : (options.headless ? std::optional<double>(1.0 / 60.0) : std::nullopt);
        recordingHeader = replayHeaderText(
            headerOfRun(options, seed, display->width(), display->height(), step, prefs));
    }

    {
        Engine engine(openResources(*resourcesRoot), std::move(prefs));
        RenderDevice device(display->renderer(), display->width(), display->height());
        device.setScreenFormat(display->pixelFormat());
        device.setResources(&engine.resources());
        setScreenshotHandler(
            [&](const std::string& path) { return writeScreenshot(*display, path); });
        // A development aid scripts can use to check that errors reach the report.
        engine.commands().addTrigger(
            "Debug.LogError", [](std::string_view arg, bool) { Log::error(std::string(arg)); });
        if (options.control)
            engine.setLaunchOption("control", *options.control);
        if (options.attractSeconds) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.17g", *options.attractSeconds);
            engine.setLaunchOption("attract", seconds);
        }
        if (replayHeader)
            engine.addReportSection([&replaySources](ReportWriter& writer) {
                writeReplaySection(writer, replaySources);
            });
        const double fixedDt = options.fixedDt ? *options.fixedDt : 1.0 / 60.0;
        // Its noise is seeded like the game's stream but never draws from it.
        std::optional<AutoplayHand> autoplay;
        // The attract mode's demo plays on the same hand, without timing error.
        if (options.autoplay || options.attractSeconds) {
            autoplay.emplace(seed, options.autoplayJitterMs.value_or(0), fixedDt);
            engine.setAutoplay(&*autoplay);
        }
        std::unique_ptr<GameModule> game = makeGame ? makeGame() : nullptr;
        // A game that cannot start has logged why; running empty frames would hide it.
        if (game && !game->start(engine)) {
            game->stop();
            SDL_Quit();
            return 1;
        }
        if (!checkScriptHooks(script, engine.commands(), options.playInput.value_or(""))) {
            if (game)
                game->stop();
            SDL_Quit();
            return 2;
        }

        SdlInput sdlInput;
        sdlInput.setScreenSize(display->width(), display->height());
        bool quit = false;
        sdlInput.onResize = [&](int w, int h) {
            display->resized(w, h);
            device.setScreenSize(display->width(), display->height());
            sdlInput.setScreenSize(display->width(), display->height());
        };
        sdlInput.onToggleFullscreen = [&] { display->setFullscreen(!display->fullscreen()); };

        const DrawSchedule drawSchedule =
            options.noDraw ? DrawSchedule::onlyScreenshots(script, options.screenshot.has_value(),
                                                           options.frames)
                           : DrawSchedule();
        InputScriptPlayer player(std::move(script));
        std::vector<const ScriptCommand*> scriptCommands;
        scriptCommands.reserve(16);
        InputScriptRecorder recorder;
        bool recording =
            options.recordInput && recorder.open(*options.recordInput, recordingHeader);
        if (options.recordInput && !recording)
            status = 1;
        Vec2 lastRecordedPointer{};

        std::uint64_t expected = options.frames ? *options.frames : 36000;
        FrameStats stats(static_cast<std::size_t>(expected));
        std::optional<SoakLog> soakLog;
        if (options.soakLog)
            soakLog.emplace(*options.soakLog);
        double drawMs = 0.0;
        FrameCosts costs;

        // Input is read before the frame runs so that a script's quit can end the run before
        // its frame; the loop's input stage then only records what this frame saw (before the
        // interface, whose clicks the engine's own input stage routes).
        FrameLoop::Stages& stages = engine.loop().stages();
        engine.setInputHook([&] {
            if (recording)
                recordFrameInput(recorder, Time::clock().frame, lastRecordedPointer);
        });
        stages.ticks = [&] {
            if (game)
                game->tick();
        };
        stages.draw = [&] {
            costs.screensFilled = 0.0;
            costs.screensBlended = 0.0;
            if (!drawSchedule.draws(Time::clock().frame)) {
                drawMs = 0.0;
                return;
            }
            Clock::time_point start = Clock::now();
            display->clear(engine.render().clearColor());
            engine.draw();
            display->present();
            drawMs = millisecondsSince(start);
            costs.screensFilled = engine.render().lastFrame().screensFilled;
            costs.screensBlended = engine.render().lastFrame().screensBlended;
        };

        // Script commands other than input run at the start of their frame, in file order.
        auto runScriptCommands = [&](std::uint64_t frame) {
            for (const ScriptCommand* c : scriptCommands) {
                switch (c->kind) {
                    case ScriptCommand::Kind::Relay:
                        engine.commands().callRelay(c->name);
                        if (recording)
                            recorder.recordLine(frame, "relay " + c->name);
                        break;
                    case ScriptCommand::Kind::Trigger:
                        engine.commands().callTrigger(c->name, c->arg, c->hasArg);
                        if (recording)
                            recorder.recordLine(
                                frame, "trigger " + c->name + (c->hasArg ? " " + c->arg : ""));
                        break;
                    case ScriptCommand::Kind::Report:
                        if (!writeRunReport(engine, c->name))
                            status = 1;
                        break;
                    case ScriptCommand::Kind::Screenshot:
                        if (!writeScreenshot(*display, c->name))
                            status = 1;
                        break;
                    case ScriptCommand::Kind::Quit:
                        if (recording)
                            recorder.recordLine(frame, "quit");
                        quit = true;
                        return;
                    default:
                        break;
                }
            }
        };

        WindowFrames window(sdlInput, static_cast<float>(fixedDt), !options.fixedDt, Clock::now());
        // Android may end a backgrounded app at any moment: its saves go to the disk first.
        window.onBackground = [&engine] { engine.prefs().flush(); };
        while (!quit && (!options.frames || Time::clock().frame < *options.frames)) {
            Clock::time_point frameStart = Clock::now();
            std::uint64_t allocationsBefore = allocationCount();
            std::uint64_t heapCallsBefore = heapCallCount();

            std::uint64_t frame = Time::clock().frame;
            Input::beginFrame();
            float delta = static_cast<float>(fixedDt);
            if (!display->headless()) {
                if (!window.pollEvents())
                    quit = true;
                // Time away in the background is not this frame's.
                if (window.waited()) {
                    frameStart = Clock::now();
                    allocationsBefore = allocationCount();
                    heapCallsBefore = heapCallCount();
                }
                delta = window.nextDelta(frameStart);
                windowSettings->follow(*display, frameStart);
            }
            player.commandsFor(frame, scriptCommands);
            if (game)
                game->beforeFrame();
            if (autoplay)
                autoplay->applyFor(frame, delta);
            runScriptCommands(frame);
            if (quit)
                break;
            engine.loop().runFrame(delta);
            if (autoplay) {
                autoplay->afterFrame(frame);
                const AutoplayBrain* brain = autoplay->brain();
                if (options.autoplayHoles && brain && brain->holed() >= *options.autoplayHoles)
                    quit = true;
            }
            if (engine.quitRequested())
                quit = true;

            double totalMs = millisecondsSince(frameStart);
            costs.heapCalls = heapCallCount() - heapCallsBefore;
            if (frame >= options.statsFrom)
                stats.addFrame(totalMs - drawMs, drawMs, allocationCount() - allocationsBefore,
                               costs);
            if (soakLog) {
                const AutoplayBrain* brain = autoplay ? autoplay->brain() : nullptr;
                soakLog->addFrame(engine, frame, brain ? brain->holed() : 0, totalMs - drawMs,
                                  drawMs);
            }
        }

        if (windowSettings) {
            windowSettings->follow(*display, Clock::now());
            windowSettings->flush();
        }
        if (options.report && !writeRunReport(engine, *options.report))
            status = 1;
        if (options.screenshot && !writeScreenshot(*display, *options.screenshot))
            status = 1;
        if (options.stats) {
            std::string error = writeOutputFile(*options.stats, stats.toJson() + '\n');
            if (!error.empty()) {
                Log::error("Cannot write statistics " + *options.stats + ": " + error);
                status = 1;
            }
        }
        if (recording && !recorder.close())
            status = 1;
        if (soakLog) {
            std::string error = soakLog->close();
            if (!error.empty()) {
                Log::error("Cannot write soak log " + *options.soakLog + ": " + error);
                status = 1;
            }
        }
        if (game)
            game->stop();
        game.reset();
        engine.setAutoplay(nullptr);
        // A save that failed during the run (the disk filled up) has said so; the run goes
        // on, but not everything the player did is kept.
        if (engine.prefs().writeFailed())
            status = 1;
    }
    display.reset();
    if (replayStore)
        setDataFolder({});  // the replay's folder goes with this run
    setPicturesFolder({});
    setUrlMode(UrlMode::Record);
    SDL_Quit();
    return status;
}

}  // namespace engine
