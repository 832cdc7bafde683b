// The script language of zgr-run and the harness program itself: parsing, the keys words
// become, the state line, dump and png, exit statuses.
#include <png.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "png_writer.h"
#include "runtime/keymap.h"
#include "script_fixture.h"

namespace zgr::testing {
namespace {

TEST(ScriptParse, ErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* error_start;
  };
  const Case cases[] = {
      {"Foo", "line 1: unknown word 'Foo'"},
      {"Up\n\n# note\nUp Bar", "line 4: unknown word 'Bar'"},
      {"Up \"abc", "line 1: unterminated text"},
      {"state\ndump", "line 2: dump needs a file name"},
      {"png", "line 1: png needs a file name"},
      {"\"€\"", "line 1: a character of"},
      {"F11", "line 1: unknown word"},
      {"F0", "line 1: unknown word"},
      {"Shift", "line 1: unknown word"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(script::parse_script(c.script, error)) << c.script;
    // rfind with position 0 can match only at the very start, so this is a starts-with check that
    // leaves the rest of the message free to change.
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.script << " gave: " << error;
  }
}

TEST(ScriptParse, BlankAndCommentLinesAreNoSteps) {
  std::string error;
  const auto s = script::parse_script(
      "# a comment\n\n   \r\n  # indented\n# a lone \" or F11\nUp state\r\nEsc", error);
  ASSERT_TRUE(s) << error;
  // Of the seven lines, five are blank or comments, one of them holding nothing but spaces and a
  // carriage return. The steps keep their source lines, 6 and 7.
  ASSERT_EQ(s->steps.size(), 2u);
  EXPECT_EQ(s->steps[0].line, 6);
  // Up makes two key events, its press and its release, while state goes into the commands and
  // adds no key.
  EXPECT_EQ(s->steps[0].keys.size(), 2u);
  EXPECT_EQ(s->steps[0].commands.size(), 1u);
  EXPECT_EQ(s->steps[1].line, 7);
}

TEST(ScriptParse, StreamedScriptHandsOutTheStepsOfTheWholeParse) {
  // Lock toggles carry over from line to line, so the streamed keys must match in every field.
  const char* const scripts[] = {
      "",
      "# only a comment\n\n",
      "Esc\nstate\n\n# note\nUp \"ab\" png a.png\nstate dump b.bin",
      "NumLock\nNum5 \"Ab\"\nCapsLock \"Ab\" Ins\nIns Ctrl+Q\r\n",
  };
  for (const char* text : scripts) {
    std::string error;
    const std::optional<script::Script> whole = script::parse_script(text, error);
    ASSERT_TRUE(whole) << error;
    script::StreamedScript streamed(text);
    // The check reads the whole script first, yet next() must still begin at the first step with
    // every lock off. A toggle left on by the check would show in the shift fields of the NumLock
    // script.
    ASSERT_TRUE(streamed.check(error)) << error;
    for (const script::Step& want : whole->steps) {
      const script::Step* got = streamed.next();
      ASSERT_NE(got, nullptr) << text;
      EXPECT_EQ(got->line, want.line) << text;
      EXPECT_EQ(got->commands.size(), want.commands.size()) << text;
      ASSERT_EQ(got->keys.size(), want.keys.size()) << text;
      for (std::size_t i = 0; i < want.keys.size(); ++i) {
        const rt::KeyEvent &a = got->keys[i], &b = want.keys[i];
        EXPECT_TRUE(a.scan == b.scan && a.shift == b.shift && a.character == b.character &&
                    a.pressed == b.pressed)
            << text << ": key event " << i << " of line " << want.line;
      }
    }
    // For the empty and the comment-only script this is the first call, so a script without steps
    // ends at once.
    EXPECT_EQ(streamed.next(), nullptr) << text;
  }
  std::string error;
  EXPECT_FALSE(script::StreamedScript("Up\nUp\nBogus\n").check(error));
  EXPECT_EQ(error.rfind("line 3: unknown word", 0), 0u) << error;
}

struct Press {
  std::uint8_t scan, shift, character;
  bool pressed;
};

std::vector<Press> presses(std::string_view words) {
  // A new writer for each call starts with the locks off. A shared one would carry the CapsLock of
  // one case into the shift field of the NumLock case after it.
  script::KeyWriter writer;
  std::vector<rt::KeyEvent> events;
  // An ASSERT macro returns without a value, so it cannot stand in a function that returns a
  // vector.
  EXPECT_TRUE(writer.line(words, events)) << words;
  std::vector<Press> out;
  for (const rt::KeyEvent& e : events) out.push_back({e.scan, e.shift, e.character, e.pressed});
  return out;
}

TEST(ScriptKeys, WordsBecomeThePressesAndReleasesOfTheirKeys) {
  using namespace rt;
  struct Case {
    const char* words;
    std::vector<Press> want;
  };
  // The shift field holds the state after the event: Ctrl's own press already has its bit and its
  // release has lost it, while a lock's bit outlives the release. Ctrl with a letter gives the
  // letter's place in the alphabet, so Q, the 17th, is 0x11. With CapsLock on, a capital needs no
  // Shift press around it.
  const Case cases[] = {
      {"Esc", {{scan::kEsc, 0, 27, true}, {scan::kEsc, 0, 27, false}}},
      {"Up", {{scan::kUp, 0, 0, true}, {scan::kUp, 0, 0, false}}},
      {"F10", {{scan::kF10, 0, 0, true}, {scan::kF10, 0, 0, false}}},
      {"Ctrl", {{scan::kCtrl, shift::kCtrl, 0, true}, {scan::kCtrl, 0, 0, false}}},
      {"Alt", {{scan::kAlt, shift::kAlt, 0, true}, {scan::kAlt, 0, 0, false}}},
      {"Ctrl+Q",
       {{scan::kCtrl, shift::kCtrl, 0, true},
        {scan::kQ, shift::kCtrl, 0x11, true},
        {scan::kQ, shift::kCtrl, 0x11, false},
        {scan::kCtrl, 0, 0, false}}},
      {"Ctrl+Z",
       {{scan::kCtrl, shift::kCtrl, 0, true},
        {0x2C, shift::kCtrl, 0x1A, true},
        {0x2C, shift::kCtrl, 0x1A, false},
        {scan::kCtrl, 0, 0, false}}},
      {"Ctrl+Y",
       {{scan::kCtrl, shift::kCtrl, 0, true},
        {0x15, shift::kCtrl, 0x19, true},
        {0x15, shift::kCtrl, 0x19, false},
        {scan::kCtrl, 0, 0, false}}},
      {"Ctrl+Shift+Z",
       {{scan::kCtrl, shift::kCtrl, 0, true},
        {scan::kLeftShift, shift::kCtrl | shift::kLeftShift, 0, true},
        {0x2C, shift::kCtrl | shift::kLeftShift, 0x1A, true},
        {0x2C, shift::kCtrl | shift::kLeftShift, 0x1A, false},
        {scan::kLeftShift, shift::kCtrl, 0, false},
        {scan::kCtrl, 0, 0, false}}},
      {"\"q\"", {{scan::kQ, 0, 'q', true}, {scan::kQ, 0, 'q', false}}},
      {"\"Q\"",
       {{scan::kLeftShift, shift::kLeftShift, 0, true},
        {scan::kQ, shift::kLeftShift, 'Q', true},
        {scan::kQ, shift::kLeftShift, 'Q', false},
        {scan::kLeftShift, 0, 0, false}}},
      {"\"й\"", {{scan::kQ, 0, 0xA9, true}, {scan::kQ, 0, 0xA9, false}}},
      {"CapsLock \"A\"",
       {{scan::kCapsLock, shift::kCapsLock, 0, true},
        {scan::kCapsLock, shift::kCapsLock, 0, false},
        {0x1E, shift::kCapsLock, 'A', true},
        {0x1E, shift::kCapsLock, 'A', false}}},
      {"NumLock Num5",
       {{scan::kNumLock, shift::kNumLock, 0, true},
        {scan::kNumLock, shift::kNumLock, 0, false},
        {scan::kKeypad5, shift::kNumLock, '5', true},
        {scan::kKeypad5, shift::kNumLock, '5', false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const std::vector<Press> got = presses(c.words);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].scan, c.want[i].scan) << i;
      EXPECT_EQ(got[i].shift, c.want[i].shift) << i;
      EXPECT_EQ(got[i].pressed, c.want[i].pressed) << i;
      // A 0 in the table means the character is not compared, so those rows do not prove that it
      // is 0.
      if (c.want[i].character) {
        EXPECT_EQ(got[i].character, c.want[i].character) << i;
      }
    }
  }
}

TEST(ScriptKeys, RussianTextTypesItsCp866Letters) {
  script::KeyWriter writer;
  std::vector<rt::KeyEvent> events;
  ASSERT_TRUE(writer.text("Ёж, да!", events));
  std::string typed;
  // Releases repeat the character of their press, and the Shift events around Ё and the
  // exclamation mark carry none. Keeping only presses with a character leaves one byte for each
  // letter typed.
  for (const rt::KeyEvent& e : events)
    if (e.pressed && e.character) typed += static_cast<char>(e.character);
  EXPECT_EQ(typed, cp866::from_utf8("Ёж, да!"));
}

using StateLineTest = ScriptTest;

TEST_F(StateLineTest, ListsTheModeAndEveryFieldInOrder) {
  // The first state runs before any key and shows the start values. Right then moves the cursor
  // from 160 to 161, and Space leaves a pending line that starts there.
  run_text("state\nEsc\nRight Space\nstate\n");
  EXPECT_EQ(output(),
            "mode=menu cursor_x=160 cursor_y=100 step=1 draw_colour=3 under_colour=0 pen_down=0 "
            "text_mode=0 line_pending=0 line_start_x=0 line_start_y=0 line_start_colour=0 "
            "menu_item=3 menu_page=1 fill_choice=4 border_choice=4 circle_radius=1 "
            "circle_aspect=0.85 current_bank=1 last_key=\n"
            "mode=drawing cursor_x=161 cursor_y=100 step=1 draw_colour=3 under_colour=3 "
            "pen_down=0 text_mode=0 line_pending=1 line_start_x=161 line_start_y=100 "
            "line_start_colour=0 menu_item=3 menu_page=1 fill_choice=4 border_choice=4 "
            "circle_radius=1 circle_aspect=0.85 current_bank=1 last_key=\n");
}

TEST_F(StateLineTest, LastKeyIsWrittenAsHexBytes) {
  // The length is given because the text starts with a zero byte, which would otherwise end it. H
  // is 0x48, so the two bytes print as 0048.
  step("", [](Editor& e) { e.state.last_key = std::string("\0H", 2); });
  step("", [this](Editor&) {
    EXPECT_NE(session_->state_line().find(" last_key=0048"), std::string::npos);
  });
  run();
}

TEST_F(StateLineTest, LongLinesLoseNoKeys) {
  // Text mode on, then 1,000 characters on one line: each moves the cursor one step.
  run_text("Right\nRight\nEnter\nEsc\n\"" + std::string(1000, 'a') + "\"\n");
  // From x = 160, 1000 steps of one pixel end at 1160, far beyond the 320-pixel screen. Each lost
  // key would leave the sum one short.
  EXPECT_EQ(ed().state.cursor_x, 1160);
}

// zgr-run as a program.
class ZgrRunTest : public ScriptTest {
 protected:
  // Runs the program through the shell in the current directory and returns its exit status, or -1
  // when there was no normal exit. Each call overwrites script.txt, out.txt and err.txt, so read
  // the output before the next run.
  int zgr_run(const std::string& script, const std::string& extra_args = "") {
    write_bytes("script.txt", script);
    const std::string command =
        std::string(ZGR_RUN_PATH) + " " + extra_args + " script.txt >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that cannot be opened reads as an empty string.
  static std::string slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

TEST_F(ZgrRunTest, DumpAndPngShowTheScreen) {
  ASSERT_EQ(zgr_run("Esc\nRight\ndump shot.bin\npng shot.png\nstate\n"), 0) << slurp("err.txt");
  const std::string dump = slurp("shot.bin");
  // A dump is a 7-byte header, the 16,384 bytes of display memory and one end byte. The copy below
  // strips both ends and so fills the screen array exactly.
  ASSERT_EQ(dump.size(), 16392u);
  EXPECT_EQ(dump.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7));
  EXPECT_EQ(dump.back(), '\x1A');
  rt::DisplayMemory screen{};
  std::copy(dump.begin() + 7, dump.end() - 1, screen.begin());
  EXPECT_EQ(rt::read_pixel(screen, 161, 100), 3) << "the mark moved right";
  EXPECT_EQ(rt::read_pixel(screen, 5, 0), bottom_pattern(5, 170));

  png_image image{};
  // libpng's simplified reader wants the struct zeroed and its version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, "shot.png")) << image.message;
  EXPECT_EQ(image.width, 320u);
  EXPECT_EQ(image.height, 200u);
  // Asking for RGB makes libpng expand the palette to three bytes a pixel. The format must be set
  // before PNG_IMAGE_SIZE, which computes the buffer size from it: 320 * 200 * 3 = 192,000 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, as the index (y * 320 + x) * 3 below
  // expects.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  const std::uint32_t palette[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const std::uint8_t* p = &rgb[(y * 320 + x) * 3];
      const std::uint32_t colour = p[0] << 16 | p[1] << 8 | p[2];
      ASSERT_EQ(colour, palette[rt::read_pixel(screen, x, y)]) << x << "," << y;
    }
  EXPECT_EQ(slurp("out.txt").rfind("mode=drawing cursor_x=161 ", 0), 0u);
}

TEST_F(ZgrRunTest, EditorEndingItselfPrintsExitAndSkipsTheRest) {
  EXPECT_EQ(zgr_run("state\nCtrl+Q\nstate\n"), 0);
  const std::string out = slurp("out.txt");
  // Cutting off the first state line leaves exactly what followed Ctrl+Q, so a second state line
  // would fail the comparison.
  EXPECT_EQ(out.substr(out.find('\n') + 1), "exit\n");
}

TEST_F(ZgrRunTest, BadScriptsEndWithStatus2AndNameTheLine) {
  // The error is on the last line, yet the state before it prints nothing: the whole script is
  // checked before its first step runs.
  EXPECT_EQ(zgr_run("Esc\nstate\nWhat\n"), 2);
  EXPECT_NE(slurp("err.txt").find("line 3"), std::string::npos) << slurp("err.txt");
  EXPECT_EQ(slurp("out.txt"), "") << "nothing runs";
  const int status = std::system((std::string(ZGR_RUN_PATH) + " no-such-script 2>err.txt").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(slurp("err.txt").find("no-such-script"), std::string::npos);
}

TEST_F(ZgrRunTest, DirBecomesTheEditorsCurrentDirectory) {
  fs::create_directory("work");
  write_bytes("work/zgr.typ", test_font_file());
  write_bytes("work/zgr.scr", picture_file(test_panel_screen()));
  // With the panel gone from the directory the test starts in, that copy cannot satisfy the run.
  // script.txt still lies there, so --dir does not change where the script is looked up.
  fs::remove("zgr.scr");
  ASSERT_EQ(zgr_run("state\ndump here.bin\n", "--dir work"), 0) << slurp("err.txt");
  EXPECT_EQ(slurp("out.txt").rfind("mode=menu ", 0), 0u) << "the panel was found in work/";
  EXPECT_TRUE(fs::exists("work/here.bin"));
  EXPECT_EQ(zgr_run("state\n", "--dir nowhere"), 2);
}

TEST_F(ZgrRunTest, ScriptUsedUpEndsWithStatus0) {
  EXPECT_EQ(zgr_run(""), 0);
  EXPECT_EQ(zgr_run("Esc\nUp Up\n"), 0);
  EXPECT_EQ(slurp("out.txt"), "");
}

TEST_F(ZgrRunTest, CtrlZUndoesAFillAndCtrlYOrCtrlShiftZRedoesIt) {
  ASSERT_EQ(zgr_run("Esc\ndump 0.bin\n\"p\"\ndump 1.bin\nCtrl+Z\ndump 2.bin\nCtrl+Y\n"
                    "dump 3.bin\nCtrl+Z Ctrl+Shift+Z\ndump 4.bin\n"),
            0)
      << slurp("err.txt");
  EXPECT_NE(slurp("1.bin"), slurp("0.bin")) << "the fill changed the picture";
  EXPECT_EQ(slurp("2.bin"), slurp("0.bin")) << "undone, the mark as it was";
  // Redone, the cursor point shows its mark; after the fill itself it showed the fill's colour.
  std::string filled = slurp("1.bin");
  // The 7 skips the file header. One byte holds four pixels, so evening out this byte exempts x =
  // 160 to 163 of row 100 from the comparison, and nothing else.
  const int mark_byte = 7 + rt::pixel_byte_offset(160, 100);
  const std::string redone = slurp("3.bin");
  ASSERT_EQ(redone.size(), filled.size());
  filled[mark_byte] = redone[mark_byte];
  EXPECT_EQ(redone, filled);
  EXPECT_EQ(slurp("4.bin"), redone);
}

TEST(Watchdog, CallsOutAnEditorThatStopsWaitingForKeys) {
  std::ostringstream out;
  script::Session session(out);  // never run: its last wait is the moment it was made
  std::atomic<bool> stalled{false};
  {
    // The inner block destroys the watchdog before the session and the flag it refers to. The flag
    // is atomic because the callback may set it while this thread polls.
    script::Watchdog watchdog(session, std::chrono::milliseconds(20), [&] { stalled = true; });
    // Waits at most about 400 * 5 ms = 2 s for a 20 ms limit, and stops as soon as the callback
    // has run.
    for (int i = 0; i < 400 && !stalled; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(stalled);
}

TEST(PngWriter, WritesATwoBitPalettePicture) {
  rt::DisplayMemory screen{};
  rt::write_pixel(screen, 0, 0, 1);
  rt::write_pixel(screen, 319, 199, 2);
  const std::vector<std::uint8_t> png = encode_screen_png(screen);
  // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes. IHDR's data starts at byte 16,
  // after the signature, the chunk length and the chunk type.
  ASSERT_GT(png.size(), 33u);
  // IHDR: width 320, height 200, bit depth 2, colour type 3 (palette).
  EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 320);
  EXPECT_EQ(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23], 200);
  EXPECT_EQ(png[24], 2);
  EXPECT_EQ(png[25], 3);
}

}  // namespace
}  // namespace zgr::testing
