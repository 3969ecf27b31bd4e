/*
 * Tests the text scripts that drive input: a line gives a frame number and a command, the parser
 * turns lines into ScriptCommands or one error, the player applies the input commands to the
 * static Input state and hands the others back, and the recorder writes such text from live input.
 * The helpers at the top build expected commands by hand, so that parsed, played and recorded
 * scripts can all be checked against the same form. In each played frame Input::beginFrame comes
 * before commandsFor, since the press and release flags belong to a single frame. Recordings must
 * be closed before they are read back.
 */
#include "engine/app/input_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::InputScriptPlayer;
using engine::InputScriptRecorder;
using engine::Key;
using engine::Log;
using engine::PadAxis;
using engine::PadButton;
using engine::ScriptCommand;
using engine::Vec2;
using Kind = ScriptCommand::Kind;

// The other helpers start from this one. Fields that the kind does not use keep their defaults, so
// a parser that sets one of them by mistake fails the comparison if equality covers that field.
ScriptCommand command(std::uint64_t frame, Kind kind) {
    ScriptCommand c;
    c.frame = frame;
    c.kind = kind;
    return c;
}

ScriptCommand pointer(std::uint64_t frame, float x, float y) {
    ScriptCommand c = command(frame, Kind::Pointer);
    c.x = x;
    c.y = y;
    return c;
}

ScriptCommand key(std::uint64_t frame, Key k, bool down) {
    ScriptCommand c = command(frame, Kind::Key);
    c.key = k;
    c.down = down;
    return c;
}

// A null arg means that no argument was given; hasArg keeps that apart from an argument that is an
// empty string.
ScriptCommand named(std::uint64_t frame, Kind kind, std::string name, const char* arg = nullptr) {
    ScriptCommand c = command(frame, kind);
    c.name = std::move(name);
    c.hasArg = arg != nullptr;
    c.arg = arg != nullptr ? arg : "";
    return c;
}

// Slots count from 0 while script text counts pads from 1, so "pad 2" is expected as slot 1.
ScriptCommand pad(std::uint64_t frame, Kind kind, int slot) {
    ScriptCommand c = command(frame, kind);
    c.padSlot = slot;
    return c;
}

ScriptCommand padButton(std::uint64_t frame, int slot, PadButton b, bool down) {
    ScriptCommand c = pad(frame, Kind::PadButton, slot);
    c.button = b;
    c.down = down;
    return c;
}

ScriptCommand padAxis(std::uint64_t frame, int slot, PadAxis a, float value) {
    ScriptCommand c = pad(frame, Kind::PadAxis, slot);
    c.axis = a;
    c.value = value;
    return c;
}

// Compares everything but the line numbers, which the expected commands do not know.
void expectSameCommands(std::vector<ScriptCommand> actual, std::vector<ScriptCommand> expected) {
    // Stops before the loop when the counts differ, since the loop indexes both vectors by the
    // length of actual.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Copies the line number over so that equality sees only the other fields. The vectors are
        // taken by value, so the caller's lists stay unchanged.
        expected[i].line = actual[i].line;
        EXPECT_TRUE(actual[i] == expected[i])
            << "command " << i << " (line " << actual[i].line << ") differs";
    }
}

// Input and Log hold static state shared by the whole process, so both are reset before and after
// each test. Without that, a held key or an old error line would leak into the next one.
class InputScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::reset();
        Log::clear();
        Log::setEcho(false);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ =
            fs::temp_directory_path() / ("vantry_input_script_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        Log::setEcho(true);
        Log::clear();
        Input::reset();
        // The error_code overload reports a failed clean-up here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(InputScriptTest, ParsesEveryCommandWithCommentsAndBlankLines) {
    // Mixes the forms the parser has to accept: tabs and runs of spaces between fields, a CRLF
    // line end, a line of blanks only, a comment that touches the last word, an exponent (1e3 is
    // 1000), and the largest 64-bit frame number. Several commands may share a frame, and they
    // keep their order in the text.
    const char* text =
        "# a demo round\n"
        "\n"
        "0 pointer 10 20.5   # aim\n"
        "0\tpress\r\n"
        "   \t\n"
        "3 pointer -4.25 1e3\n"
        "3 release\n"
        "3 key Joy2Button0 down\n"
        "4 key Escape up#no space before the comment\n"
        "4 relay MenuEventGameOver.BtnRestart\n"
        "4 trigger GameTestEvent.GameOver\n"
        "5 trigger Hub_2.Set_Level 7\n"
        "6 report out/report.json\n"
        "6 screenshot shot.png\n"
        "18446744073709551615 quit\n";
    engine::ParseScriptResult r = engine::parseInputScript(text, "demo.txt");
    ASSERT_EQ(r.error, "");
    expectSameCommands(
        r.commands,
        {pointer(0, 10.0f, 20.5f), command(0, Kind::Press), pointer(3, -4.25f, 1000.0f),
         command(3, Kind::Release), key(3, Key::Joy2Button0, true), key(4, Key::Escape, false),
         named(4, Kind::Relay, "MenuEventGameOver.BtnRestart"),
         named(4, Kind::Trigger, "GameTestEvent.GameOver"),
         named(5, Kind::Trigger, "Hub_2.Set_Level", "7"), named(6, Kind::Report, "out/report.json"),
         named(6, Kind::Screenshot, "shot.png"),
         command(std::numeric_limits<std::uint64_t>::max(), Kind::Quit)});
    // Comment and blank lines give no command but still count as lines. That is why the list
    // starts at 3 and jumps from 4 to 6.
    std::vector<int> lines;
    for (const ScriptCommand& c : r.commands)
        lines.push_back(c.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(InputScriptTest, MalformedLinesNameFileLineAndProblem) {
    struct Case {
        const char* text;
        const char* expected;  // the error must contain this
    };
    // The limits are tested from the outside: 18446744073709551616 is one more than a 64-bit frame
    // can hold, and 1e99 does not fit a float. Numbers must be plain and finite, so "+1", "inf",
    // "nan" and "2px" are refused. Command and key names are case-sensitive. A relay or trigger
    // name is two identifiers joined by exactly one dot. In the last case frame 3 follows frame 5,
    // because frames may repeat but not go back.
    const Case cases[] = {
        {"x press", "s.txt:1: bad frame number 'x'"},
        {"-1 press", "s.txt:1: bad frame number '-1'"},
        {"1.5 press", "s.txt:1: bad frame number '1.5'"},
        {"18446744073709551616 press", "s.txt:1: bad frame number"},
        {"# header\n\n7", "s.txt:3: missing command"},
        {"1 jump", "s.txt:1: unknown command 'jump'"},
        {"1 Press", "s.txt:1: unknown command 'Press'"},
        {"1 press now", "s.txt:1: wrong number of arguments for 'press'"},
        {"1 quit 0", "s.txt:1: wrong number of arguments for 'quit'"},
        {"1 pointer 1", "s.txt:1: wrong number of arguments for 'pointer'"},
        {"1 pointer 1 2 3", "s.txt:1: wrong number of arguments for 'pointer'"},
        {"1 pointer a 2", "s.txt:1: bad number 'a'"},
        {"1 pointer 1 2px", "s.txt:1: bad number '2px'"},
        {"1 pointer inf 2", "s.txt:1: bad number 'inf'"},
        {"1 pointer 0 nan", "s.txt:1: bad number 'nan'"},
        {"1 pointer 1e99 0", "s.txt:1: bad number '1e99'"},
        {"1 pointer +1 0", "s.txt:1: bad number '+1'"},
        {"1 key Enter down", "s.txt:1: unknown key 'Enter'"},
        {"1 key a down", "s.txt:1: unknown key 'a'"},
        {"1 key A sideways", "s.txt:1: key direction must be 'down' or 'up', not 'sideways'"},
        {"1 key A", "s.txt:1: wrong number of arguments for 'key'"},
        {"1 relay", "s.txt:1: wrong number of arguments for 'relay'"},
        {"1 relay Menu", "s.txt:1: bad name 'Menu'"},
        {"1 relay .Btn", "s.txt:1: bad name '.Btn'"},
        {"1 relay Menu.", "s.txt:1: bad name 'Menu.'"},
        {"1 relay 9Menu.Btn", "s.txt:1: bad name '9Menu.Btn'"},
        {"1 relay Menu.Btn.Extra", "s.txt:1: bad name 'Menu.Btn.Extra'"},
        {"1 relay Menu-x.Btn", "s.txt:1: bad name 'Menu-x.Btn'"},
        {"1 relay A.b c", "s.txt:1: wrong number of arguments for 'relay'"},
        {"1 trigger Hub.Name a b", "s.txt:1: wrong number of arguments for 'trigger'"},
        {"1 trigger HubName", "s.txt:1: bad name 'HubName'"},
        {"1 report", "s.txt:1: wrong number of arguments for 'report'"},
        {"1 screenshot a b", "s.txt:1: wrong number of arguments for 'screenshot'"},
        {"1 press 1 2 3 4 5 6 7 8", "s.txt:1: too many fields"},
        {"5 press\n5 release\n# fine so far\n3 press", "s.txt:4: frame 3 comes after frame 5"},
    };
    for (const Case& c : cases) {
        engine::ParseScriptResult r = engine::parseInputScript(c.text, "s.txt");
        // Looks for the text anywhere in the error, so a case may give only the part that matters.
        EXPECT_NE(r.error.find(c.expected), std::string::npos)
            << "script '" << c.text << "' gave '" << r.error << "'";
        // One bad line rejects the whole script. The last case has two good commands before its
        // error, and not even those are returned.
        EXPECT_TRUE(r.commands.empty()) << c.text;
    }
}

TEST_F(InputScriptTest, ParsesPadCommandsAndTheNewKeys) {
    // The parser follows which pads are connected as it reads, so each pad is connected before its
    // first button or axis line. Pad 2 may connect again in frame 5 because frame 4 disconnected
    // it.
    const char* text =
        "0 pad 2 connect\n"
        "0 pad 1 connect\n"
        "1 pad 1 A down\n"
        "1 pad 2 DpadLeft up\n"
        "2 pad 1 axis LeftX -1\n"
        "2 pad 2 axis LeftY 0.35\n"
        "2 pad 1 axis LeftY -0\n"
        "3 pad 1 Start down\n"
        "3 key Return down\n"
        "3 key Space up\n"
        "3 key F11 down\n"
        "3 key Select up\n"
        "4 pad 2 disconnect\n"
        "5 pad 2 connect\n";
    engine::ParseScriptResult r = engine::parseInputScript(text, "pad.txt");
    ASSERT_EQ(r.error, "");
    expectSameCommands(
        r.commands,
        {pad(0, Kind::PadConnect, 1), pad(0, Kind::PadConnect, 0),
         padButton(1, 0, PadButton::A, true), padButton(1, 1, PadButton::DpadLeft, false),
         padAxis(2, 0, PadAxis::LeftX, -1.0f), padAxis(2, 1, PadAxis::LeftY, 0.35f),
         padAxis(2, 0, PadAxis::LeftY, -0.0f), padButton(3, 0, PadButton::Start, true),
         key(3, Key::Return, true), key(3, Key::Space, false), key(3, Key::F11, true),
         key(3, Key::Select, false), pad(4, Kind::PadDisconnect, 1), pad(5, Kind::PadConnect, 1)});
}

TEST_F(InputScriptTest, MalformedPadLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"0 pad", "s.txt:1: wrong number of arguments for 'pad', expected 'pad N BUTTON"},
        {"0 pad 1", "s.txt:1: wrong number of arguments for 'pad'"},
        {"0 pad 1 A down now",
         "s.txt:1: wrong number of arguments, expected 'pad N BUTTON down|up'"},
        {"0 pad 0 connect", "s.txt:1: pad number must be 1 or 2, not '0'"},
        {"0 pad 3 connect", "s.txt:1: pad number must be 1 or 2, not '3'"},
        {"0 pad 01 connect", "s.txt:1: pad number must be 1 or 2, not '01'"},
        {"0 pad 1 connect now", "s.txt:1: wrong number of arguments for 'pad N connect'"},
        {"0 pad 1 disconnect x", "s.txt:1: wrong number of arguments for 'pad N disconnect'"},
        {"0 pad 1 connect\n1 pad 1 Z down", "s.txt:2: unknown pad button 'Z' (buttons: A, B, X"},
        {"0 pad 1 connect\n1 pad 1 a down", "s.txt:2: unknown pad button 'a'"},
        {"0 pad 1 connect\n1 pad 1 A",
         "s.txt:2: wrong number of arguments, expected 'pad N "
         "BUTTON down|up'"},
        {"0 pad 1 connect\n1 pad 1 A held",
         "s.txt:2: pad button direction must be 'down' or "
         "'up', not 'held'"},
        {"0 pad 1 connect\n1 pad 1 axis LeftX",
         "s.txt:2: wrong number of arguments, expected "
         "'pad N axis AXIS VALUE'"},
        {"0 pad 1 connect\n1 pad 1 axis RightX 0",
         "s.txt:2: unknown pad axis 'RightX' (axes: "
         "LeftX, LeftY)"},
        {"0 pad 1 connect\n1 pad 1 axis LeftX 1.01", "s.txt:2: bad axis value '1.01'"},
        {"0 pad 1 connect\n1 pad 1 axis LeftY -2", "s.txt:2: bad axis value '-2'"},
        {"0 pad 1 connect\n1 pad 1 axis LeftY nan", "s.txt:2: bad axis value 'nan'"},
        {"0 pad 1 connect\n1 pad 1 axis LeftY half", "s.txt:2: bad axis value 'half'"},
        {"0 pad 1 A down",
         "s.txt:1: pad 1 is not connected; an earlier line must say 'pad 1 "
         "connect'"},
        {"0 pad 1 connect\n0 pad 2 axis LeftX 0", "s.txt:2: pad 2 is not connected"},
        {"0 pad 1 connect\n5 pad 1 disconnect\n6 pad 1 B up", "s.txt:3: pad 1 is not connected"},
        {"0 pad 2 connect\n# again\n1 pad 2 connect", "s.txt:3: pad 2 is already connected"},
        {"0 pad 2 disconnect", "s.txt:1: pad 2 is not connected"},
    };
    for (const Case& c : cases) {
        engine::ParseScriptResult r = engine::parseInputScript(c.text, "s.txt");
        EXPECT_NE(r.error.find(c.expected), std::string::npos)
            << "script '" << c.text << "' gave '" << r.error << "'";
        EXPECT_TRUE(r.commands.empty()) << c.text;
    }
}

TEST_F(InputScriptTest, OutputFileNamesWithANulByteAreRefused) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        const char* expected;
    };
    // The s suffix builds the strings with their full length. From a plain literal the text would
    // end at the first NUL, and the parser would never see that byte. The NUL stands inside,
    // before and after the name in turn.
    const Case cases[] = {
        {"3 report r\0.json\n"s, "s.txt:1: the file name in 'report FILE' holds a NUL byte"},
        {"0 press\n1 screenshot \0shot.png\n"s,
         "s.txt:2: the file name in 'screenshot FILE' holds a NUL byte"},
        {"2 report out.json\0\n"s, "s.txt:1: the file name in 'report FILE'"},
    };
    for (const Case& c : cases) {
        engine::ParseScriptResult r = engine::parseInputScript(c.text, "s.txt");
        // rfind with position 0 can only match at the start, so this checks that the error begins
        // with the expected text.
        EXPECT_EQ(r.error.rfind(c.expected, 0), 0u) << "got '" << r.error << "'";
        // The message must describe the name instead of quoting it, or the NUL would cut the line
        // short wherever it is treated as a C string.
        EXPECT_EQ(r.error.find('\0'), std::string::npos) << "the error line holds the NUL";
        EXPECT_TRUE(r.commands.empty());
    }
}

TEST_F(InputScriptTest, LoadReadsTheFileAndReportsUnreadableOnes) {
    {
        // The inner block closes the stream, so the text is on the disk before the script is
        // loaded.
        std::ofstream out(path("ok.txt"));
        out << "2 press\n2 release\n";
    }
    engine::ParseScriptResult ok = engine::loadInputScript(path("ok.txt"));
    EXPECT_EQ(ok.error, "");
    expectSameCommands(ok.commands, {command(2, Kind::Press), command(2, Kind::Release)});

    {
        std::ofstream out(path("bad.txt"));
        out << "2 press\n2 hop\n";
    }
    engine::ParseScriptResult bad = engine::loadInputScript(path("bad.txt"));
    // The path as given stands in front of the line number, and this error is compared in full.
    EXPECT_EQ(bad.error, path("bad.txt") + ":2: unknown command 'hop'");

    // A directory is tried as well as a missing file: opening one for reading can succeed on
    // Linux, and only the read itself then fails.
    for (const std::string& unreadable : {path("missing.txt"), dir_.string()}) {
        engine::ParseScriptResult r = engine::loadInputScript(unreadable);
        EXPECT_TRUE(r.commands.empty());
        EXPECT_NE(r.error.find(unreadable), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("cannot read"), std::string::npos) << r.error;
    }
}

TEST_F(InputScriptTest, PlayerAppliesInputAndHandsBackTheRestInOrder) {
    // Input commands and others are mixed within frame 0, to show that the player sorts them apart
    // and keeps the order of those it hands back. Frames 1 and 3 have no commands.
    InputScriptPlayer player(
        {pointer(0, 5.0f, 6.0f), command(0, Kind::Press), named(0, Kind::Relay, "Menu.BtnPlay"),
         command(0, Kind::Release), named(0, Kind::Trigger, "Hub.Go", "x"), key(2, Key::Left, true),
         named(4, Kind::Screenshot, "a.png"), key(5, Key::Left, false), command(5, Kind::Quit)});
    std::vector<const ScriptCommand*> others;

    Input::beginFrame();
    player.commandsFor(0, others);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0]->name, "Menu.BtnPlay");
    EXPECT_EQ(others[1]->name, "Hub.Go");
    EXPECT_EQ(Input::pointerPosition(), Vec2(5.0f, 6.0f));
    // Press and release fall in the same frame, so both flags are set although the pointer is no
    // longer held. Keeping only the final state would lose the click.
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());

    Input::beginFrame();
    // The vector still holds two entries from frame 0. It comes back empty, so commandsFor
    // replaces the contents and does not append.
    player.commandsFor(1, others);
    EXPECT_TRUE(others.empty());
    EXPECT_FALSE(Input::keyHeld(Key::Left));

    Input::beginFrame();
    player.commandsFor(2, others);
    EXPECT_TRUE(Input::keyDown(Key::Left));

    // Frames the app did not ask for are caught up on the next one.
    Input::beginFrame();
    // The last call was for frame 2. This one delivers the screenshot of frame 4 and then frame 5,
    // so a skipped frame delays a command but does not lose it.
    player.commandsFor(5, others);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0]->kind, Kind::Screenshot);
    EXPECT_EQ(others[1]->kind, Kind::Quit);
    EXPECT_TRUE(Input::keyUp(Key::Left));
    EXPECT_TRUE(player.finished());

    // Asking beyond the end of the script is allowed and clears the two commands of the previous
    // call.
    player.commandsFor(6, others);
    EXPECT_TRUE(others.empty());
}

TEST_F(InputScriptTest, PlayerDrivesThePadsAsARealOneWould) {
    // Slot 1 is the second pad. The script contains no key commands, so the key checks below show
    // that pad buttons also act as keys: A as Joy2Button0 and DpadRight as Right.
    InputScriptPlayer player({pad(0, Kind::PadConnect, 1), padButton(0, 1, PadButton::A, true),
                              padAxis(0, 1, PadAxis::LeftY, -0.5f),
                              padButton(1, 1, PadButton::DpadRight, true),
                              pad(2, Kind::PadDisconnect, 1)});
    std::vector<const ScriptCommand*> others;
    Input::beginFrame();
    player.commandsFor(0, others);
    EXPECT_TRUE(others.empty());
    EXPECT_TRUE(Input::padConnected(1));
    EXPECT_TRUE(Input::padButtonDown(1, PadButton::A));
    EXPECT_TRUE(Input::keyDown(Key::Joy2Button0));
    EXPECT_EQ(Input::padAxis(1, PadAxis::LeftY), -0.5f);
    Input::beginFrame();
    player.commandsFor(1, others);
    EXPECT_TRUE(Input::keyDown(Key::Right));
    Input::beginFrame();
    // The script never releases A or DpadRight. Disconnecting has to do it, with a key-up for each
    // and the axis back at 0, or the keys would stay held with no pad left to release them.
    player.commandsFor(2, others);
    EXPECT_FALSE(Input::padConnected(1));
    EXPECT_TRUE(Input::keyUp(Key::Joy2Button0));
    EXPECT_TRUE(Input::keyUp(Key::Right));
    EXPECT_EQ(Input::padAxis(1, PadAxis::LeftY), 0.0f);
    EXPECT_TRUE(player.finished());
}

TEST_F(InputScriptTest, PlayingFramesDoesNotAllocate) {
    std::vector<ScriptCommand> script;
    for (std::uint64_t f = 0; f < 200; ++f) {
        // Two input commands for each of the 200 frames. None of these is handed back, so only the
        // relays added below reach the vector.
        script.push_back(pointer(f, static_cast<float>(f), 1.0f));
        script.push_back(command(f, f % 2 == 0 ? Kind::Press : Kind::Release));
    }
    // One busy frame with more other commands than any reasonable first guess.
    for (int i = 0; i < 40; ++i)
        script.push_back(named(150, Kind::Relay, "Menu.Btn" + std::to_string(i)));
    InputScriptPlayer player(std::move(script));
    std::vector<const ScriptCommand*> others;
    // Frame 0 has nothing to hand back, yet this is the last call that may allocate. The room for
    // the later burst of 40 relays must therefore be made here.
    player.commandsFor(0, others);  // the first call may size the vector

    // Counted from here to the end of the loop. The checks wait until after it, so that nothing
    // but beginFrame, commandsFor and the sum runs in between.
    std::uint64_t before = engine::allocationCount();
    std::size_t handedBack = 0;
    for (std::uint64_t f = 1; f < 200; ++f) {
        Input::beginFrame();
        player.commandsFor(f, others);
        handedBack += others.size();
    }
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    // Shows that the relays really passed through the loop; a player that dropped them would also
    // allocate nothing.
    EXPECT_EQ(handedBack, 40u);
    EXPECT_TRUE(player.finished());
}

TEST_F(InputScriptTest, RecordingParsesBackToTheSameCommands) {
    const float third = 1.0f / 3.0f;
    // Values that rounded decimal text would change: fractions without an exact binary form, the
    // smallest and the largest float, and a negative zero. The recorder has to write enough digits
    // for each to read back as the same float.
    const float awkward[][2] = {{0.1f, 0.2f},
                                {third, -third},
                                {16383.999f, 1e-7f},
                                {std::numeric_limits<float>::denorm_min(), -0.0f},
                                {std::numeric_limits<float>::max(), 123456789.0f}};
    std::vector<ScriptCommand> expected;
    InputScriptRecorder recorder;
    ASSERT_TRUE(recorder.open(path("rec.txt")));
    std::uint64_t frame = 0;
    for (const auto& p : awkward) {
        recorder.recordPointer(frame, p[0], p[1]);
        expected.push_back(pointer(frame, p[0], p[1]));
        ++frame;
    }
    // The loop above used frames 0 to 4, so frame is 5 here and the lines below reach frame 7.
    // Frames must not go down, or the parser would refuse the recording.
    recorder.recordPress(frame);
    recorder.recordRelease(frame);
    recorder.recordKey(frame, Key::Joy1Button0, true);
    // The parser answers 'Enter' with an unknown key error, and one such line would make the whole
    // recording unreadable. The expected list has no entry for it.
    recorder.recordKey(frame, Key::Enter, true);  // scripts cannot name it: left out
    recorder.recordKey(frame + 1, Key::Right, false);
    // recordLine takes the command as script text without its frame, which is passed separately.
    recorder.recordLine(frame + 1, "relay MenuEventGameOver.BtnRestart");
    recorder.recordLine(frame + 1, "trigger GameTestEvent.GameOver 3");
    recorder.recordLine(frame + 2, "quit");
    recorder.close();
    expected.push_back(command(frame, Kind::Press));
    expected.push_back(command(frame, Kind::Release));
    expected.push_back(key(frame, Key::Joy1Button0, true));
    expected.push_back(key(frame + 1, Key::Right, false));
    expected.push_back(named(frame + 1, Kind::Relay, "MenuEventGameOver.BtnRestart"));
    expected.push_back(named(frame + 1, Kind::Trigger, "GameTestEvent.GameOver", "3"));
    expected.push_back(command(frame + 2, Kind::Quit));

    engine::ParseScriptResult r = engine::loadInputScript(path("rec.txt"));
    ASSERT_EQ(r.error, "");
    expectSameCommands(r.commands, expected);
    // Exact floats, sign of zero included.
    EXPECT_TRUE(std::signbit(r.commands[3].y));

    std::ifstream in(path("rec.txt"));
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("#", 0), 0u) << "the file starts with a header comment";
    EXPECT_EQ(Log::errorCount(), 0u);
}

// What one frame of Input shows of the pads and of the keys pads stand for.
struct PadFrame {
    std::vector<int> state;
    std::vector<float> axes;
    // The axes are compared as floats, so -0.0 and 0.0 count as the same.
    bool operator==(const PadFrame&) const = default;
};

PadFrame padFrame() {
    PadFrame f;
    for (int slot = 0; slot < Input::kPadSlots; ++slot) {
        f.state.push_back(Input::padConnected(slot));
        for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
            const auto button = static_cast<PadButton>(b);
            // Packs three flags into one number, down as 4, up as 2 and held as 1, so each
            // combination is distinct. A fresh press that is still held gives 5, and a press
            // released within the frame gives 6.
            f.state.push_back(Input::padButtonDown(slot, button) * 4 +
                              Input::padButtonUp(slot, button) * 2 +
                              Input::padButtonHeld(slot, button));
        }
        for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a)
            f.axes.push_back(Input::padAxis(slot, static_cast<PadAxis>(a)));
    }
    // These keys follow the pads as well, so a replay that sets the buttons but not their keys is
    // noticed.
    for (Key k : {Key::Joy1Button0, Key::Joy2Button0, Key::Escape, Key::Up, Key::Left})
        f.state.push_back(Input::keyDown(k) * 4 + Input::keyUp(k) * 2 + Input::keyHeld(k));
    return f;
}

TEST_F(InputScriptTest, RecordedPadsReplayFrameByFrame) {
    // What a player's pads did, frame by frame, including the awkward frames: a release and
    // a new press of a held button in one frame, a pad pulled out while holding buttons and
    // the stick off centre, and plugged in again in the same frame as the first is pulled.
    const std::vector<std::function<void()>> live = {
        [] { Input::connectPad(0); },
        [] {
            Input::setPadButton(0, PadButton::A, true);
            Input::setPadAxis(0, PadAxis::LeftX, 1.0f / 3.0f);
        },
        [] {
            Input::setPadButton(0, PadButton::A, false);
            Input::setPadButton(0, PadButton::A, true);
            Input::setPadAxis(0, PadAxis::LeftY, -1.0f);
        },
        [] {
            Input::connectPad(1);
            Input::setPadButton(1, PadButton::B, true);
            Input::setPadButton(1, PadButton::B, false);
            Input::setPadButton(0, PadButton::DpadUp, true);
        },
        [] {},
        [] {
            Input::setPadAxis(0, PadAxis::LeftX, 1.0f / 3.0f);  // unchanged: no line
            Input::disconnectPad(0);
        },
        [] {
            Input::disconnectPad(1);
            Input::connectPad(0);
            Input::setPadButton(0, PadButton::DpadLeft, true);
        },
        [] { Input::setPadAxis(0, PadAxis::LeftX, -0.0f); },
    };
    std::vector<PadFrame> seen;
    InputScriptRecorder recorder;
    ASSERT_TRUE(recorder.open(path("pads.txt")));
    for (std::size_t f = 0; f < live.size(); ++f) {
        // The order matters: beginFrame clears the flags of the last frame, the actions set new
        // ones, and both the snapshot and recordPads read them before the next beginFrame.
        // recordPads is given only the frame number and takes the rest from Input.
        Input::beginFrame();
        live[f]();
        seen.push_back(padFrame());
        recorder.recordPads(f);
    }
    ASSERT_TRUE(recorder.close());

    engine::ParseScriptResult r = engine::loadInputScript(path("pads.txt"));
    ASSERT_EQ(r.error, "");
    // The live run ends with pad 0 connected. Without this reset the replay would start from that
    // state and not from no pads at all.
    Input::reset();
    InputScriptPlayer player(std::move(r.commands));
    std::vector<const ScriptCommand*> others;
    for (std::size_t f = 0; f < live.size(); ++f) {
        Input::beginFrame();
        player.commandsFor(f, others);
        // Compared after each frame, not just at the end, so an event replayed one frame early or
        // late is caught.
        EXPECT_TRUE(padFrame() == seen[f]) << "frame " << f;
    }
    std::ifstream in(path("pads.txt"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // In frame 5 the axis is set to the value it already has and then the pad is pulled. Neither
    // may write an axis line; the disconnect alone centres the stick on replay.
    EXPECT_EQ(text.find("5 pad 1 axis"), std::string::npos) << text;
    // A was held, released and pressed again in frame 2, and ends held. The release must be
    // written first: the other order would leave the button up on replay.
    EXPECT_NE(text.find("2 pad 1 A up\n2 pad 1 A down\n"), std::string::npos) << text;
}

TEST_F(InputScriptTest, ClosingTellsWhetherTheRecordingWasWrittenCompletely) {
    struct Case {
        std::string path;
        bool written;
    };
    // On Linux /dev/null accepts whatever is written, while /dev/full can be opened but fails
    // writes as a full disk would.
    const Case cases[] = {{path("rec.txt"), true}, {"/dev/null", true}, {"/dev/full", false}};
    for (const Case& c : cases) {
        Log::clear();
        InputScriptRecorder recorder;
        ASSERT_TRUE(recorder.open(c.path)) << c.path;
        recorder.recordPress(0);
        recorder.recordLine(1, "quit");
        // Opening and recording report no failure for /dev/full. Buffered text may reach the
        // device only at the end, so the result of close is what tells whether the file is
        // complete.
        EXPECT_EQ(recorder.close(), c.written) << c.path;
        // A failed recording logs one line in all, not one for each command that was lost.
        EXPECT_EQ(Log::errorCount(), c.written ? 0u : 1u) << c.path;
        if (!c.written) {
            EXPECT_TRUE(Log::contains("Cannot write the input recording " + c.path)) << c.path;
        }
        EXPECT_TRUE(recorder.close()) << "closing again has nothing left to fail";
    }
}

TEST_F(InputScriptTest, RecorderThatCannotCreateItsFileSaysSo) {
    InputScriptRecorder recorder;
    // The parent folders do not exist, and open does not create them.
    std::string bad = path("no/such/dir/rec.txt");
    EXPECT_FALSE(recorder.open(bad));
    EXPECT_TRUE(Log::contains(bad));
    recorder.recordPress(0);  // ignored, not a crash
    // Closing a recorder that never opened its file must also be harmless.
    recorder.close();
}

}  // namespace
