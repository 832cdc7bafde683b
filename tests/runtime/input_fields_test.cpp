// The INPUT# field rules, as a table of file contents and the fields read from them, and the
// OPEN/INPUT/CLOSE service around them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/files.h"
#include "runtime/input_fields.h"

namespace zgr::rt {
namespace {

// "!" marks a read that fails (ran past the end of the data).
constexpr const char* kFail = "!";

// Reading goes on after a failure, so a row can show that later reads fail as well. The optional
// keeps an empty field apart from a failed read.
std::vector<std::string> read_fields(const std::string& text, int count) {
  FieldReader reader(std::vector<std::uint8_t>(text.begin(), text.end()));
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::optional<std::string> f = reader.next();
    out.push_back(f ? *f : kFail);
  }
  return out;
}

// The length of fields also sets how many reads are made. A row without a closing kFail therefore
// says nothing about what follows its last field.
struct FieldCase {
  const char* rule;
  std::string text;
  std::vector<std::string> fields;
};

// Line ends pair up before they count. In "a\n\r\rb\n" the LF and first CR together end a, and the
// second CR then ends an empty field before b.
TEST(FieldReader, ReadsFieldsByTheOldRules) {
  const std::string a255(255, 'a');
  // A field holds at most 255 characters, so these 258 split into 255 and 3 with nothing lost.
  const std::string b300 = std::string(255, 'b') + "ccc";
  // In the last row the limit cuts the field inside its quotes. The rest is read as an unquoted
  // field, so its closing quote is kept as a plain character: zz".
  const std::vector<FieldCase> cases = {
      {"one field a line, CR LF", "u4\r\nr2\r\n", {"u4", "r2", kFail}},
      {"an empty line is an empty field", "u4\r\n\r\nr2\r\n", {"u4", "", "r2"}},
      {"leading spaces skipped", "   u4\r\n", {"u4", kFail}},
      {"leading tabs kept", "\tu4\r\n", {"\tu4"}},
      {"spaces and tabs inside and after kept", "u 4 \t \r\n", {"u 4 \t "}},
      {"a line of spaces is an empty field", "    \r\nr1\r\n", {"", "r1"}},
      {"comma ends an unquoted field", "m1,2\r\n", {"m1", "2", kFail}},
      {"quoted field holds commas", "\"m1,2\"\r\nr1\r\n", {"m1,2", "r1"}},
      {"quoted field holds line ends", "\"a\r\nb\"\r\n", {"a\r\nb", kFail}},
      {"spaces and tabs after the quote skipped", "\"ab\" \t \r\nr\r\n", {"ab", "r"}},
      {"a character after the quote starts the next field", "\"ab\"cd\r\n", {"ab", "cd"}},
      {"comma after a quoted field", "\"ab\",cd\r\n", {"ab", "cd"}},
      {"CR with several LFs is one line end", "a\r\n\n\nb\r\n", {"a", "b"}},
      {"bare CR ends a line", "a\rb\r", {"a", "b", kFail}},
      {"bare LF ends a line", "a\nb\n", {"a", "b", kFail}},
      {"LF CR is one line end", "a\n\rb\n", {"a", "b"}},
      {"LF LF LF is one line end", "a\n\n\nb\n", {"a", "b"}},
      {"LF CR CR: the second CR ends an empty field", "a\n\r\rb\n", {"a", "", "b"}},
      {"255 characters then a line end", a255 + "\r\nx\r\n", {a255, "x"}},
      {"a longer field goes on as the next", b300 + "\r\n", {std::string(255, 'b'), "ccc"}},
      {"last field without a line end is lost", "a\r\nb", {"a", kFail, kFail}},
      {"last field with a comma is kept", "a,b,", {"a", "b", kFail}},
      {"Ctrl-Z ends the data",
       "a\r\n\x1a"
       "b\r\n",
       {"a", kFail}},
      {"Ctrl-Z cuts a field", "a\r\nbc\x1a\r\n", {"a", kFail}},
      {"Ctrl-Z after the last line end", "a\r\n\x1a", {"a", kFail}},
      {"unclosed quote runs into the end", "\"abc\r\n", {kFail}},
      {"quoted field at the very end is lost", "\"abc\"", {kFail}},
      {"empty data", "", {kFail, kFail}},
      {"quoted 255 then more", "\"" + a255 + "zz\"\r\n", {a255, "zz\"", kFail}},
  };
  for (const FieldCase& c : cases)
    EXPECT_EQ(read_fields(c.text, static_cast<int>(c.fields.size())), c.fields) << c.rule;
}

class InputServiceTest : public ::testing::Test {
 protected:
  // The handler records failure numbers so that a failing service returns and the test can go on.
  // The process id keeps test processes running side by side from sharing one file.
  void SetUp() override {
    failures_.install([this](int n) { raised_.push_back(n); });
    path_ =
        (std::filesystem::temp_directory_path() / ("zgr-input-test-" + std::to_string(::getpid())))
            .string();
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // Binary mode keeps CR and LF exactly as given. The temporary stream closes at the end of the
  // statement, so the text is on disk before the test opens the file.
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

  DisplayMemory screen_{};
  Failures failures_;
  std::vector<int> raised_;
  // Declared after screen_ and failures_, since members are initialised in declaration order and
  // this one is built from both.
  FileServices files_{screen_, failures_};
  std::string path_;
};

// A failed read returns the same empty string as an empty field, so the raised 62 is what tells
// the two apart.
TEST_F(InputServiceTest, ReadsFieldsThenReportsTheEnd) {
  write("u2r2\r\n\"m1,1\"\r\n");
  files_.OPEN_INPUT(path_);
  EXPECT_EQ(files_.INPUT(), "u2r2");
  EXPECT_EQ(files_.INPUT(), "m1,1");
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(files_.INPUT(), "");
  EXPECT_EQ(files_.INPUT(), "");
  EXPECT_EQ(raised_, (std::vector<int>{62, 62})) << "each read past the end fails";
}

// The failed open raises 53 and leaves no file open, so the reads raise 54 and not the 62 of a
// file that has run out.
TEST_F(InputServiceTest, MissingFileFailsOnOpenAndEveryReadAfter) {
  files_.OPEN_INPUT(path_ + ".missing");
  EXPECT_EQ(files_.INPUT(), "");
  EXPECT_EQ(files_.INPUT(), "");
  EXPECT_EQ(raised_, (std::vector<int>{53, 54, 54}));
}

// An unread field does not matter: after CLOSE the read fails with 54, as if nothing had been
// opened.
TEST_F(InputServiceTest, ReadAfterCloseFails) {
  write("a\r\n");
  files_.OPEN_INPUT(path_);
  files_.CLOSE();
  files_.INPUT();
  EXPECT_EQ(raised_, std::vector<int>{54});
}

}  // namespace
}  // namespace zgr::rt
