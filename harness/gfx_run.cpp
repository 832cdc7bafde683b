// gfx-run SCRIPT OUT -- runs a script of graphics and picture-file service calls, one a line,
// against a fresh screen and writes the final display memory to OUT as a picture file.
// Every failure a service raises is printed as "failure N at line L" and the run goes on.
// Exit status 2 when the script cannot be read or a line cannot be parsed, or when the output
// or OUT cannot be written.
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display_memory.h"
#include "runtime/failures.h"
#include "runtime/files.h"
#include "runtime/graphics.h"
#include "runtime/image_buffer.h"

namespace {

using namespace zgr::rt;

enum class Op { Cls, Pset, Line, Circle, Paint, PaintTile, Draw, Get, Put, Bsave, Bload };

// The layout of n depends on op, and main reads it by position: get holds x1, y1, x2, y2 and the
// buffer number, painttile holds x, y and the border.
struct Call {
  int line = 0;
  Op op = Op::Cls;
  std::vector<int> n;   // integer arguments in script order
  float aspect = 1.0f;  // circle
  LineStyle style = LineStyle::Plain;
  PutAction action = PutAction::Pset;
  std::string text;                // draw string or file name
  std::vector<std::uint8_t> tile;  // painttile
  bool has_extra = false;          // bsave LENGTH / bload OFFSET given
};

// Thrown by the parsing helpers and caught in main, which puts the script name and line number in
// front of the message.
struct ParseError {
  std::string message;
};

// Only spaces separate words, so a tab stays inside one. The views point into s, whose text must
// outlive them.
std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number: "12x" stops before the end and is refused, as are a value too
// large for int and a leading plus sign.
int parse_int(std::string_view word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) throw ParseError{"bad number '" + std::string(word) + "'"};
  return value;
}

float parse_float(std::string_view word) {
  std::string s(word);
  char* end = nullptr;
  const float value = std::strtof(s.c_str(), &end);
  // The empty word needs its own test, because strtof then stops at the terminator just as it does
  // after a complete number.
  if (s.empty() || *end != '\0') throw ParseError{"bad number '" + s + "'"};
  return value;
}

// An aspect as the reference reads a plain decimal: its digits as a single-precision whole
// number, divided by the power of ten in single precision. So "0.90000004" reads 0.89999998,
// a step below strtof's value, and draws the reference's radii. Other forms go to strtof.
float parse_aspect(std::string_view word) {
  std::string_view body = word;
  const bool negative = !body.empty() && body[0] == '-';
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.remove_prefix(1);
  std::string digits;
  int decimals = -1;  // digits after the point, once one is seen
  for (char c : body) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (c >= '0' && c <= '9') {
      // Leading zeros are dropped here but still counted as decimals below: "0.05" gives digits
      // "5" and decimals 2, hence 5 / 100.
      if (!digits.empty() || c != '0') digits += c;
      if (decimals >= 0) ++decimals;
    } else {
      // An exponent or a second point ends up here; the untouched word is passed on, sign
      // included.
      return parse_float(word);
    }
  }
  // Both limits keep the division finite: 1e38 is the largest power of ten a float holds, and 38
  // digits stay within its range too.
  if (body.empty() || body == "." || decimals > 38 || digits.size() > 38) return parse_float(word);
  const float whole = digits.empty() ? 0.0f : std::strtof(digits.c_str(), nullptr);
  // Without a point decimals is still -1, which max turns into 0, so the scale is 1.
  const float scale = std::strtof(("1e" + std::to_string(std::max(decimals, 0))).c_str(), nullptr);
  const float value = whole / scale;
  return negative ? -value : value;
}

// Two hex digits make one byte, in reading order: "AA55" gives 0xAA, then 0x55.
std::vector<std::uint8_t> parse_hex(std::string_view word) {
  if (word.empty() || word.size() % 2 != 0)
    throw ParseError{"bad tile '" + std::string(word) + "'"};
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < word.size(); i += 2) {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(word.data() + i, word.data() + i + 2, value, 16);
    // The ptr test refuses a pair such as "5G", where from_chars reads the 5 and reports no error.
    if (ec != std::errc() || ptr != word.data() + i + 2)
      throw ParseError{"bad tile '" + std::string(word) + "'"};
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

// The limits count the command word as well, so pset with its three numbers expects 4.
void expect_words(const std::vector<std::string_view>& w, std::size_t low, std::size_t high) {
  if (w.size() < low || w.size() > high)
    throw ParseError{"wrong number of arguments for '" + std::string(w[0]) + "'"};
}

// Needs a line with at least one word, since w[0] is read unchecked; main skips blank lines before
// calling.
Call parse_line(std::string_view text, int line_number) {
  Call call;
  call.line = line_number;
  const std::vector<std::string_view> w = split_words(text);
  const std::string_view cmd = w[0];
  // Takes words from up to but not including to: ints(1, 4) reads words 1, 2 and 3.
  auto ints = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) call.n.push_back(parse_int(w[i]));
  };
  if (cmd == "cls") {
    expect_words(w, 1, 1);
    call.op = Op::Cls;
  } else if (cmd == "pset") {
    expect_words(w, 4, 4);
    call.op = Op::Pset;
    ints(1, 4);
  } else if (cmd == "line") {
    expect_words(w, 6, 7);
    call.op = Op::Line;
    ints(1, 6);
    if (w.size() == 7) {
      if (w[6] == "B")
        call.style = LineStyle::Box;
      else if (w[6] == "BF")
        call.style = LineStyle::FilledBox;
      else
        throw ParseError{"bad line style '" + std::string(w[6]) + "'"};
    }
  } else if (cmd == "circle") {
    expect_words(w, 6, 6);
    call.op = Op::Circle;
    ints(1, 5);
    call.aspect = parse_aspect(w[5]);
  } else if (cmd == "paint") {
    expect_words(w, 5, 5);
    call.op = Op::Paint;
    ints(1, 5);
  } else if (cmd == "painttile") {
    expect_words(w, 5, 5);
    call.op = Op::PaintTile;
    ints(1, 3);
    call.tile = parse_hex(w[3]);
    // The border follows the tile in the script but lands in n[2], right after x and y.
    call.n.push_back(parse_int(w[4]));
  } else if (cmd == "draw") {
    call.op = Op::Draw;
    // The macro is cut from the line itself, not from the words, so its inner spaces survive:
    // "draw U5 R3" keeps "U5 R3". A bare "draw" leaves it empty.
    if (text.size() > 4) {
      if (text[4] != ' ') throw ParseError{"unknown command '" + std::string(cmd) + "'"};
      call.text = std::string(text.substr(5));
    }
  } else if (cmd == "get") {
    expect_words(w, 6, 6);
    call.op = Op::Get;
    ints(1, 6);
    // main uses this number less one as an unchecked index into its four buffers, so the range has
    // to be enforced here.
    if (call.n[4] < 1 || call.n[4] > 4) throw ParseError{"buffer number must be 1..4"};
  } else if (cmd == "put") {
    expect_words(w, 5, 5);
    call.op = Op::Put;
    ints(1, 4);
    if (call.n[2] < 1 || call.n[2] > 4) throw ParseError{"buffer number must be 1..4"};
    const std::string_view a = w[4];
    if (a == "PSET")
      call.action = PutAction::Pset;
    else if (a == "PRESET")
      call.action = PutAction::Preset;
    else if (a == "XOR")
      call.action = PutAction::Xor;
    else if (a == "OR")
      call.action = PutAction::Or;
    else if (a == "AND")
      call.action = PutAction::And;
    else
      throw ParseError{"bad PUT action '" + std::string(a) + "'"};
  } else if (cmd == "bsave" || cmd == "bload") {
    expect_words(w, 2, 3);
    call.op = cmd == "bsave" ? Op::Bsave : Op::Bload;
    call.text = std::string(w[1]);
    // Without the third word n stays empty, so has_extra must be tested before n[0] is read.
    if (w.size() == 3) {
      call.has_extra = true;
      ints(2, 3);
    }
  } else {
    throw ParseError{"unknown command '" + std::string(cmd) + "'"};
  }
  return call;
}

bool write_picture(const std::string& path, const DisplayMemory& screen) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::vector<std::uint8_t> bytes = zgr::rt::picture_file_bytes(screen);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a late write error shows in the result; a failed
  // open does too.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

// The whole script is parsed before the first call runs, so a bad line ends the program with OUT
// untouched.
int main(int argc, char** argv) {
  // A reader that went away is reported as any other output that failed.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc != 3) {
    std::cerr << "usage: gfx-run SCRIPT OUT\n";
    return 2;
  }
  std::ifstream script(argv[1], std::ios::binary);
  if (!script) {
    std::cerr << "gfx-run: cannot read script " << argv[1] << "\n";
    return 2;
  }
  std::vector<Call> calls;
  std::string text;
  for (int line_number = 1; std::getline(script, text); ++line_number) {
    // The file is read as binary, so a CRLF line keeps its carriage return, which would otherwise
    // stick to the last word and spoil a number or style.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // A comment needs its # in the first column; after leading spaces it is parsed as a command
    // and refused.
    if (text.find_first_not_of(' ') == std::string::npos || text[0] == '#') continue;
    try {
      calls.push_back(parse_line(text, line_number));
    } catch (const ParseError& e) {
      std::cerr << argv[1] << ":" << line_number << ": " << e.message << "\n";
      return 2;
    }
  }

  // Graphics and file services share this one screen, so later calls draw over what a bload
  // brought in.
  DisplayMemory screen{};
  Failures failures;
  Graphics gfx(screen, failures);
  FileServices files(screen, failures);
  std::vector<ImageBuffer> buffers(4, ImageBuffer(ImageBuffer::kWholeScreen));
  int current_line = 0;
  // Captures current_line by reference; the loop must set it before each service call, or a
  // failure is reported against the wrong line.
  failures.install([&](int number) {
    std::cout << "failure " << number << " at line " << current_line << "\n";
  });

  for (const Call& c : calls) {
    current_line = c.line;
    const std::vector<int>& n = c.n;
    switch (c.op) {
      case Op::Cls:
        gfx.CLS();
        break;
      case Op::Pset:
        gfx.PSET(n[0], n[1], n[2]);
        break;
      case Op::Line:
        gfx.LINE(n[0], n[1], n[2], n[3], n[4], c.style);
        break;
      case Op::Circle:
        gfx.CIRCLE(n[0], n[1], n[2], n[3], c.aspect);
        break;
      case Op::Paint:
        gfx.PAINT(n[0], n[1], n[2], n[3]);
        break;
      case Op::PaintTile:
        gfx.PAINT(n[0], n[1], c.tile, n[2]);
        break;
      case Op::Draw:
        gfx.DRAW(c.text);
        break;
      case Op::Get:
        gfx.GET(n[0], n[1], n[2], n[3], buffers[n[4] - 1]);
        break;
      case Op::Put:
        gfx.PUT(n[0], n[1], buffers[n[2] - 1], c.action);
        break;
      case Op::Bsave:
        // With no LENGTH the whole display memory is saved, from offset 0.
        files.BSAVE(c.text, 0, c.has_extra ? n[0] : kDisplayBytes);
        break;
      case Op::Bload:
        // Leaving the offset out is not the same as passing 0: the one-argument BLOAD uses the
        // offset in the file's header.
        if (c.has_extra)
          files.BLOAD(c.text, n[0]);
        else
          files.BLOAD(c.text);
        break;
    }
  }
  // Clears any stale errno. If the stream had already failed earlier, flush may set none, and EIO
  // is reported instead.
  errno = 0;
  if (!std::cout.flush()) {
    std::cerr << "gfx-run: cannot write the output: " << std::strerror(errno != 0 ? errno : EIO)
              << "\n";
    return 2;
  }
  // Reached only once the failure report has been flushed, so a run that loses its output writes
  // no picture.
  if (!write_picture(argv[2], screen)) {
    std::cerr << "gfx-run: cannot write " << argv[2] << "\n";
    return 2;
  }
  return 0;
}
