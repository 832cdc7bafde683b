// What the window draws and keeps without a display: the picture enlarged on the processor a
// few rows at a time (sharp_scale.h), and the renderer verdicts kept between runs
// (renderer_cache.h).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/frame.h"
#include "runtime/window/renderer_cache.h"
#include "runtime/window/screen_layout.h"
#include "runtime/window/sharp_scale.h"

namespace zgr::rt::window {
namespace {

constexpr int kPixels = kScreenWidth * kScreenHeight;

// Gives the whole screen as packed 32-bit colours, so pixel (x, y) is at y * kScreenWidth + x. The
// tests take it as the reference that scaled output is compared with.
std::vector<std::uint32_t> picture_of(const DisplayMemory& screen) {
  std::vector<std::uint32_t> pixels(kPixels);
  FrameConverter().convert(screen, pixels.data(), kScreenWidth);
  return pixels;
}

// Fills every pixel with a value from 0 to 3. The standard fixes the sequence mt19937 gives for a
// seed, and the plain remainder uses no library distribution, so a failure repeats with the same
// seed.
DisplayMemory random_screen(unsigned seed) {
  DisplayMemory screen{};
  std::mt19937 random(seed);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) write_pixel(screen, x, y, random() % 4);
  return screen;
}

// Draws all rows of the scaler's destination into a buffer exactly d.w wide. Indices into the
// result count from the destination's own corner, not from the window's.
std::vector<std::uint32_t> scaled(SharpScaler& scaler, const std::vector<std::uint32_t>& picture) {
  const Rect& d = scaler.layout().dest;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(d.w) * d.h);
  scaler.scale(picture.data(), {0, d.h}, out.data(), d.w);
  return out;
}

// Window sizes: whole multiples, the default window, odd sizes, a 4K full screen, one smaller
// than the picture's multiple.
const std::pair<int, int> kSizes[] = {{640, 400}, {640, 480},   {1000, 750}, {1100, 750},
                                      {333, 250}, {2880, 2160}, {320, 240},  {1024, 768}};

TEST(SharpScale, WholeMultiplesAreThePicturesPixelsRepeated) {
  const std::vector<std::uint32_t> picture = picture_of(random_screen(1));
  // 1600x1200 is 4:3 and 5x6 times the picture; narrower ones are whole across only.
  const struct {
    // kx and ky are the whole multiples across and down. ky is 0 where the height is no whole
    // multiple: 720 / 200 is 3.6.
    int w, h, kx, ky;
  } cases[] = {{1600, 1200, 5, 6}, {320, 240, 1, 0}, {960, 720, 3, 0}};
  for (const auto& c : cases) {
    SharpScaler scaler(screen_layout(c.w, c.h));
    // These sizes are all 4:3, so the picture must fill the window. The loop below relies on it
    // when it indexes `out` by window coordinates.
    ASSERT_EQ(scaler.layout().dest, (Rect{0, 0, c.w, c.h}));
    const std::vector<std::uint32_t> out = scaled(scaler, picture);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // Integer division finds the picture pixel under a window pixel: at 1600x1200, window (12,
        // 13) shows picture (12 / 5, 13 / 6) = (2, 2). The test on ky also keeps a zero from being
        // divided by.
        const std::uint32_t want = picture[(c.ky ? y / c.ky : 0) * kScreenWidth + x / c.kx];
        if (c.ky) {
          ASSERT_EQ(out[y * c.w + x], want) << c.w << "x" << c.h << " at " << x << "," << y;
        } else if (y == 0) {  // the top row of the window samples the top row of the picture
          ASSERT_EQ(out[x], want) << c.w << "x" << c.h << " at " << x;
        }
      }
  }
}

// The window tests sample the middle of each picture pixel: it must be that pixel's own colour.
TEST(SharpScale, TheMiddleOfEachPicturePixelIsItsOwnColour) {
  const std::vector<std::uint32_t> picture = picture_of(random_screen(2));
  for (const auto& [w, h] : kSizes) {
    SharpScaler scaler(screen_layout(w, h));
    const Rect& d = scaler.layout().dest;
    // 320x240, for one, is skipped here: its destination is 320 wide, one column to a picture
    // pixel, which leaves no column clear of the edges.
    if (d.w < 2 * kScreenWidth || d.h < 2 * kScreenHeight) continue;  // too small for a middle
    const std::vector<std::uint32_t> out = scaled(scaler, picture);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        // The centre x + 1/2 scaled to the window, with both sides doubled to stay in integers.
        // With d.w = 640, picture column 0 gives 1 and column 319 gives 639, still inside the row.
        const int ox = (2 * x + 1) * d.w / (2 * kScreenWidth);
        const int oy = (2 * y + 1) * d.h / (2 * kScreenHeight);
        ASSERT_EQ(out[oy * d.w + ox], picture[y * kScreenWidth + x])
            << w << "x" << h << ": picture pixel " << x << "," << y;
      }
  }
}

// Sharp: along a row, a picture pixel's colour covers a run of whole window columns as wide as
// every other one's (within one), with one or two blended columns between two of them (two
// where one enlarged pixel's width holds two window columns' centres).
TEST(SharpScale, ColumnsAreEquallyWideWithOneBlendBetween) {
  DisplayMemory screen{};
  // Colours 1 and 3 alternate, so neighbours differ and each picture pixel makes a run of its own.
  // Only row 0 is painted because only the window's top row is drawn below.
  for (int x = 0; x < kScreenWidth; ++x) write_pixel(screen, x, 0, 1 + 2 * (x & 1));
  const std::vector<std::uint32_t> picture = picture_of(screen);
  for (const auto& [w, h] : kSizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SharpScaler scaler(screen_layout(w, h));
    const Rect& d = scaler.layout().dest;
    if (d.w < 2 * kScreenWidth) continue;  // under two columns a pixel: a blend at every edge
    std::vector<std::uint32_t> row(static_cast<std::size_t>(d.w));
    scaler.scale(picture.data(), {0, 1}, row.data(), d.w);
    int shortest = d.w, longest = 0, runs = 0, run = 0, blended_in_a_row = 0;
    // Goes one step past the last column so that a run reaching the right edge is closed and
    // counted too. `pure` tests x < d.w first, so row[d.w] is not read.
    for (int x = 0; x <= d.w; ++x) {
      const bool pure = x < d.w && (row[x] == kDefaultPalette[1] || row[x] == kDefaultPalette[3]);
      // A nonzero `run` means column x - 1 was pure. At x = 0 it is still zero, which keeps row[x
      // - 1] from reading before the buffer.
      if (pure && run && row[x] == row[x - 1]) {
        ++run;
        continue;
      }
      if (run) {
        ++runs;
        // A run that starts at column 0 or ends at the last column is left out of `shortest` only;
        // `longest` on the next line takes those as well.
        if (x - run > 0 && x < d.w) shortest = std::min(shortest, run);  // not the edge ones
        longest = std::max(longest, run);
      }
      // A pure column of the other colour starts a new run at once, so two runs may meet with no
      // blended column between them.
      run = pure ? 1 : 0;
      blended_in_a_row = pure ? 0 : blended_in_a_row + 1;
      ASSERT_LE(blended_in_a_row, 2) << "at " << x;
    }
    // One run for each picture column: none has vanished, merged with its neighbour or been split.
    EXPECT_EQ(runs, kScreenWidth);
    EXPECT_LE(longest - shortest, 1);
  }
}

// The window's rows that show changed picture rows, drawn over the old frame, give the new
// frame exactly: nothing a changed row reaches is left out.
TEST(SharpScale, RedrawingTheRowsAChangeReachesGivesTheWholeNewFrame) {
  const DisplayMemory before = random_screen(3);
  std::mt19937 random(4);
  for (const auto& [w, h] : kSizes) {
    SharpScaler scaler(screen_layout(w, h));
    for (int trial = 0; trial < 40; ++trial) {
      DisplayMemory after = before;
      // The first two trials pin the change to the edges, rows 0 and 199; the others pick a row at
      // random.
      const int y0 = trial < 2 ? trial * 199 : static_cast<int>(random() % kScreenHeight);
      const int rows = 1 + static_cast<int>(random() % 3);
      for (int y = y0; y < std::min(y0 + rows, kScreenHeight); ++y)
        for (int x = static_cast<int>(random() % 8); x < kScreenWidth; x += 8)
          write_pixel(after, x, y, 3 - read_pixel(after, x, y));
      const RowSpan changed = changed_rows(before, after);
      // Spans are half-open and clipped to the picture: three rows from 199 give {199, 200}.
      ASSERT_EQ(changed, (RowSpan{y0, std::min(y0 + rows, kScreenHeight)}));
      std::vector<std::uint32_t> out = scaled(scaler, picture_of(before));
      const std::vector<std::uint32_t> picture = picture_of(after);
      const RowSpan reached = scaler.dest_rows(changed);
      ASSERT_FALSE(reached.empty());
      // `out` still holds the old frame. The pointer passed is the frame's start, not that of the
      // first row reached: scale() puts each row at its own place in the frame.
      scaler.scale(picture.data(), reached, out.data(), scaler.layout().dest.w);
      ASSERT_EQ(out, scaled(scaler, picture)) << w << "x" << h << ", rows " << y0 << "+" << rows;
    }
  }
}

TEST(SharpScale, RowsReachedByPictureRows) {
  SharpScaler scaler(screen_layout(640, 480));  // 640x400 smoothed to 640x480: 5 rows to 6
  EXPECT_TRUE(scaler.dest_rows({}).empty());
  EXPECT_EQ(scaler.dest_rows(kAllRows), (RowSpan{0, 480}));
  const RowSpan one = scaler.dest_rows({100, 101});
  // The bounds leave a little room around the exact place, since blending may reach a neighbouring
  // row, but the span may hold four rows at most.
  EXPECT_GE(one.first, 238);  // row 100 is shown at 240..242.4
  EXPECT_LE(one.end, 244);
  EXPECT_LE(one.size(), 4);
}

TEST(FrameRows, ChangedRowsSpanTheFirstToTheLastChange) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> pixels;  // (x, y) inverted
    RowSpan want;
  } cases[] = {{"nothing", {}, {}},
               {"one pixel of the top row", {{0, 0}}, {0, 1}},
               {"the last pixel", {{319, 199}}, {199, 200}},
               {"an odd row, in the second bank", {{5, 77}}, {77, 78}},
               {"two rows apart", {{1, 10}, {300, 13}}, {10, 14}}};
  // Each case inverts its pixels in a copy, so the random content beneath cannot hide a change.
  for (const auto& c : cases) {
    const DisplayMemory before = random_screen(5);
    DisplayMemory after = before;
    for (const auto& [x, y] : c.pixels) write_pixel(after, x, y, 3 - read_pixel(after, x, y));
    EXPECT_EQ(changed_rows(before, after), c.want) << c.what;
  }
  DisplayMemory gaps{};
  // A bank shows 100 rows of 80 bytes, 8000 of its 8192. Offset 8100 lies in the first bank's
  // unused tail, and 16300 is 8108 into the second.
  gaps[8100] = gaps[16300] = 0xFF;  // past the last row of each bank: never shown
  EXPECT_TRUE(changed_rows(DisplayMemory{}, gaps).empty());
}

// Ends are exclusive, so {0, 10} and {10, 20} share no row yet join. A span whose end is not past
// its start, such as {9, 3}, adds nothing.
TEST(FrameRows, SpansAddedMergeWhereTheyMeetOrTouch) {
  const struct {
    const char* what;
    std::vector<RowSpan> added;
    std::vector<RowSpan> want;
  } cases[] = {
      {"none", {}, {}},
      {"empty ones", {{5, 5}, {9, 3}}, {}},
      {"apart, kept in order", {{40, 50}, {0, 10}, {20, 30}}, {{0, 10}, {20, 30}, {40, 50}}},
      {"touching", {{0, 10}, {10, 20}}, {{0, 20}}},
      {"one bridging two", {{0, 10}, {20, 30}, {5, 25}}, {{0, 30}}},
      {"inside another", {{0, 100}, {40, 50}}, {{0, 100}}},
      {"over all", {{10, 20}, {30, 40}, {0, 200}}, {{0, 200}}}};
  for (const auto& c : cases) {
    // Spans go in in the order listed, so the cases also cover a late span that swallows or joins
    // earlier ones. The result is sorted by first row.
    RowSpans spans;
    for (const RowSpan& s : c.added) spans.add(s);
    EXPECT_EQ(spans.spans(), c.want) << c.what;
    EXPECT_EQ(spans.empty(), c.want.empty()) << c.what;
  }
}

TEST(FrameRows, ConvertingSomeRowsWritesOnlyThose) {
  const DisplayMemory screen = random_screen(6);
  const std::vector<std::uint32_t> whole = picture_of(screen);
  // 7 marks the pixels that the conversion must leave alone.
  std::vector<std::uint32_t> part(kPixels, 7);
  // Unlike SharpScaler::scale, convert() writes its first requested row at the pointer given, so
  // the caller moves the pointer to row 20 itself.
  FrameConverter().convert(screen, part.data() + 20 * kScreenWidth, kScreenWidth, {20, 23});
  for (int i = 0; i < kPixels; ++i)
    ASSERT_EQ(part[i], i / kScreenWidth >= 20 && i / kScreenWidth < 23 ? whole[i] : 7u) << i;
}

// ----- the verdicts kept between runs

const DisplayKey kHere{"box", "x11", ":0"};
// A fixed time in seconds, passed in as the present, so the ages below do not depend on the clock.
// The literal 1800000000 in the file texts is this same moment.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 24 * 3600;

// Builds a file as the cache writes it: the header line, then one line a display, each ended by a
// line feed.
std::string file_of(const std::vector<std::string>& lines) {
  std::string text = "zgr renderer 1\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The cases place the age limit between six and eight days and refuse a time two days ahead. A bad
// line is passed over without losing the good ones after it, while a bad header rejects the whole
// text.
TEST(RendererCache, AVerdictIsFoundForItsOwnDisplayWhileFresh) {
  const struct {
    const char* what;
    std::string text;
    Verdict want;
  } cases[] = {
      {"software", file_of({"box x11 :0 software 1800000000"}), Verdict::software},
      {"gl", file_of({"box x11 :0 gl 1800000000"}), Verdict::gl},
      {"among others", file_of({"box x11 :1 gl 1800000000", "box x11 :0 software 1799990000"}),
       Verdict::software},
      {"six days old", file_of({"box x11 :0 gl " + std::to_string(kNow - 6 * kDay)}), Verdict::gl},
      {"eight days old", file_of({"box x11 :0 gl " + std::to_string(kNow - 8 * kDay)}),
       Verdict::unknown},
      {"from two days ahead", file_of({"box x11 :0 gl " + std::to_string(kNow + 2 * kDay)}),
       Verdict::unknown},
      {"another machine", file_of({"pc x11 :0 gl 1800000000"}), Verdict::unknown},
      {"another driver", file_of({"box wayland :0 gl 1800000000"}), Verdict::unknown},
      {"another display", file_of({"box x11 :0.1 gl 1800000000"}), Verdict::unknown},
      {"an unknown verdict", file_of({"box x11 :0 vulkan 1800000000"}), Verdict::unknown},
      {"a time that is no number", file_of({"box x11 :0 gl 18e8"}), Verdict::unknown},
      {"a word too many", file_of({"box x11 :0 gl 1800000000 x"}), Verdict::unknown},
      {"a broken line before a good one",
       file_of({"box x11", "\xff\xfe", "box x11 :0 gl 1800000000"}), Verdict::gl},
      {"another header", "zgr renderer 2\nbox x11 :0 gl 1800000000\n", Verdict::unknown},
      {"no header", "box x11 :0 gl 1800000000\n", Verdict::unknown},
      {"the header alone, no line feed", "zgr renderer 1", Verdict::unknown},
      {"empty", "", Verdict::unknown},
      {"carriage returns", "zgr renderer 1\r\nbox x11 :0 gl 1800000000\r\n", Verdict::unknown}};
  for (const auto& c : cases) EXPECT_EQ(find_verdict(c.text, kHere, kNow), c.want) << c.what;
  // Words with blanks are kept as one word.
  const DisplayKey odd{"my box", "", "host:0 x"};
  EXPECT_EQ(find_verdict(with_verdict("", odd, Verdict::gl, kNow), odd, kNow), Verdict::gl);
  // A blank becomes '_' and an empty word '-'. Otherwise the number of words on the line would
  // change, and a line with a word too many is refused.
  EXPECT_EQ(with_verdict("", odd, Verdict::gl, kNow), file_of({"my_box - host:0_x gl 1800000000"}));
}

TEST(RendererCache, ANewVerdictComesFirstAndReplacesItsOld) {
  const std::string old = file_of({"box x11 :1 gl 1799999000", "box x11 :0 gl 1799998000", "junk",
                                   "box x11 :2 gl " + std::to_string(kNow - 9 * kDay)});
  // Rewriting also tidies: the old line for :0 is replaced, the junk and the nine-day-old :2 are
  // dropped, and the fresh :1 stays behind the new verdict.
  EXPECT_EQ(with_verdict(old, kHere, Verdict::software, kNow),
            file_of({"box x11 :0 software 1800000000", "box x11 :1 gl 1799999000"}));
  // The literal is split because a hex escape takes every hex digit that follows, and the E of ELF
  // is one.
  EXPECT_EQ(with_verdict("\x7f"
                         "ELF...",
                         kHere, Verdict::gl, kNow),
            file_of({"box x11 :0 gl 1800000000"}));
  // At most sixteen displays: the oldest goes.
  std::vector<std::string> many;
  // All sixteen carry the same time, so their place in the file decides: the last line, :16, is
  // the one to go, and the new verdict makes sixteen again.
  for (int i = 1; i <= 16; ++i) many.push_back("box x11 :" + std::to_string(i) + " gl 1799999999");
  std::vector<std::string> want{"box x11 :0 software 1800000000"};
  want.insert(want.end(), many.begin(), many.end() - 1);
  EXPECT_EQ(with_verdict(file_of(many), kHere, Verdict::software, kNow), file_of(want));
}

// A scratch directory of the test's own, gone afterwards.
class RendererCacheFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the Xs, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/zgr-renderer-cache-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // directory_iterator gives entries in no particular order, so a caller that expects more than
  // one name has to sort them.
  std::vector<std::string> names(const std::string& in) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(in))
      out.push_back(e.path().filename());
    return out;
  }
  std::string dir;
};

TEST_F(RendererCacheFile, IsWrittenWholeIntoNewDirectoriesAndReadBack) {
  const std::string path = dir + "/cache/deeper/zgr/renderer";
  EXPECT_EQ(load_verdict(path, kHere, kNow), Verdict::unknown);  // nothing there yet
  ASSERT_TRUE(store_verdict(path, kHere, Verdict::gl, kNow));
  EXPECT_EQ(load_verdict(path, kHere, kNow), Verdict::gl);
  struct stat st;
  ASSERT_EQ(stat((dir + "/cache/deeper/zgr").c_str(), &st), 0);
  // The mask removes the file-type bits. The directory created for the cache must be open to its
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(store_verdict(path, {"box", "x11", ":1"}, Verdict::software, kNow + 1));
  EXPECT_EQ(read(path), file_of({"box x11 :1 software 1800000001", "box x11 :0 gl 1800000000"}));
  // The renderer file is alone in its directory, so two stores have left no temporary file beside
  // it.
  EXPECT_EQ(names(dir + "/cache/deeper/zgr"), std::vector<std::string>{"renderer"});
}

TEST_F(RendererCacheFile, AForeignFileIsIgnoredAndReplaced) {
  const std::string path = dir + "/renderer";
  {
    // The inner block closes the stream, so its bytes are in the file before load_verdict reads
    // it.
    std::ofstream out(path, std::ios::binary);
    // The text opens with a valid header and a fresh verdict for kHere, so the unknown below comes
    // from the 70,000 bytes that follow, not from a missing line.
    out << "zgr renderer 1\nbox x11 :0 gl 1800000000\n" << std::string(70'000, 'x');
  }
  EXPECT_EQ(load_verdict(path, kHere, kNow), Verdict::unknown);  // too big to be ours
  ASSERT_TRUE(store_verdict(path, kHere, Verdict::software, kNow));
  EXPECT_EQ(read(path), file_of({"box x11 :0 software 1800000000"}));
}

TEST_F(RendererCacheFile, WhereNoFileCanBeItFailsAndLeavesNothing) {
  std::filesystem::create_directory(dir + "/renderer");  // a directory in the file's place
  EXPECT_EQ(load_verdict(dir + "/renderer", kHere, kNow), Verdict::unknown);
  EXPECT_FALSE(store_verdict(dir + "/renderer", kHere, Verdict::gl, kNow));
  { std::ofstream(dir + "/file") << "x"; }  // a file in a directory's place
  // "file" is a plain file, so no directory can be made below it. The empty path on the next line
  // is what renderer_cache_path() gives when it finds no usable directory.
  EXPECT_FALSE(store_verdict(dir + "/file/zgr/renderer", kHere, Verdict::gl, kNow));
  EXPECT_FALSE(store_verdict("", kHere, Verdict::gl, kNow));
  std::vector<std::string> left = names(dir);
  std::sort(left.begin(), left.end());
  // The directory holds just what the test put there: the failed stores have left nothing behind,
  // and the check below says the same of the inside of "renderer".
  EXPECT_EQ(left, (std::vector<std::string>{"file", "renderer"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/renderer"));
}

TEST(RendererCachePath, FollowsXdgThenHome) {
  const char* xdg_was = std::getenv("XDG_CACHE_HOME");
  const char* home_was = std::getenv("HOME");
  // Copies are taken because setenv and unsetenv may invalidate what getenv returned. Afterwards
  // the old pointers are only tested for null.
  const std::string xdg_saved = xdg_was ? xdg_was : "", home_saved = home_was ? home_was : "";
  const auto path_with = [](const char* xdg, const char* home) {
    // nullptr removes the variable while "" sets it to an empty value; the cases below need both.
    xdg ? setenv("XDG_CACHE_HOME", xdg, 1) : unsetenv("XDG_CACHE_HOME");
    home ? setenv("HOME", home, 1) : unsetenv("HOME");
    return renderer_cache_path();
  };
  EXPECT_EQ(path_with("/x/cache", "/home/u"), "/x/cache/zgr/renderer");
  EXPECT_EQ(path_with("relative", "/home/u"), "/home/u/.cache/zgr/renderer");  // XDG: ignored
  EXPECT_EQ(path_with("", "/home/u"), "/home/u/.cache/zgr/renderer");
  EXPECT_EQ(path_with(nullptr, "/home/u"), "/home/u/.cache/zgr/renderer");
  EXPECT_EQ(path_with(nullptr, nullptr), "");
  // A relative HOME is refused as a relative XDG_CACHE_HOME is, but with nothing further to fall
  // back on the path is empty.
  EXPECT_EQ(path_with(nullptr, "home"), "");
  // Called only for its effect: it restores both variables for later tests in this process, and
  // one that was unset is unset again rather than left empty.
  path_with(xdg_was ? xdg_saved.c_str() : nullptr, home_was ? home_saved.c_str() : nullptr);
}

}  // namespace
}  // namespace zgr::rt::window
