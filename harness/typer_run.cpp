// typer-run: plays the typing game on the virtual console from a script of timed key presses
// and screen dumps, printing the tone events and how the game ended.
//
//   typer-run SCRIPT
//
// Each line: `at MS WORD...` (MS never below the previous line's). Words: a key name (Enter,
// Esc, Tab, Space, Backspace, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1..F10,
// Ctrl+Break), a "quoted UTF-8 text" typed key by key, `dump FILE`, `screen`. Blank lines and
// lines starting with # are skipped. Output: `t=MS tone HZ`, `t=MS tone off`, and
// `t=MS exit CODE` when the game ends itself. A used-up script ends the run with status 0;
// a script that cannot be read or parsed gives a message naming the line and status 2, and so
// does output that cannot be written (a full disk, a pipe nobody reads).
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/virtual_device.h"
#include "cp866.h"
#include "game.h"

namespace {

using namespace typer;

struct Action {
  enum class Kind { keys, brk, dump, screen } kind;
  std::vector<std::uint8_t> codes;  // for keys
  std::string file;                 // for dump
};

struct ScriptLine {
  int number;
  std::int64_t ms;
  std::vector<Action> actions;
};

struct ScriptError : std::runtime_error {
  int line;
  ScriptError(int l, const std::string& what) : std::runtime_error(what), line(l) {}
};

std::optional<std::vector<std::uint8_t>> key_by_name(std::string name) {
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Named {
    const char* name;
    int code;  // negative: an extended key with this scan code
  };
  static const Named table[] = {
      {"enter", keys::kEnter},
      {"esc", keys::kEsc},
      {"tab", keys::kTab},
      {"space", keys::kSpace},
      {"backspace", keys::kBackspace},
      {"up", -keys::kUp},
      {"down", -keys::kDown},
      {"left", -keys::kLeft},
      {"right", -keys::kRight},
      {"home", -keys::kHome},
      {"end", -keys::kEnd},
      {"pgup", -keys::kPgUp},
      {"pgdn", -keys::kPgDn},
      {"ins", -keys::kIns},
      {"del", -keys::kDel},
  };
  for (const auto& n : table)
    if (name == n.name) {
      if (n.code >= 0) return std::vector<std::uint8_t>{static_cast<std::uint8_t>(n.code)};
      return std::vector<std::uint8_t>{0, static_cast<std::uint8_t>(-n.code)};
    }
  if (name.size() >= 2 && name[0] == 'f' && name.find_first_not_of("0123456789", 1) == name.npos &&
      name.size() <= 3) {
    const int f = std::stoi(name.substr(1));
    if (f >= 1 && f <= 10) return std::vector<std::uint8_t>{0, static_cast<std::uint8_t>(58 + f)};
  }
  return std::nullopt;
}

// Splits a line into words; a double-quoted word keeps its spaces and knows \" and \\.
std::vector<std::pair<std::string, bool>> split_words(const std::string& text, int number) {
  std::vector<std::pair<std::string, bool>> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::string word;
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) c = text[i++];
        word += c;
      }
      if (!closed) throw ScriptError(number, "unterminated quoted text");
      words.emplace_back(word, true);
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
        word += text[i++];
      words.emplace_back(word, false);
    }
  }
  return words;
}

// Reads a script a line at a time from its text, so a long script holds its text and one
// parsed line, not every key of it. The text must outlive the reader.
class ScriptReader {
 public:
  explicit ScriptReader(std::string_view text) : text_(text) {}

  // The next line with words, or nothing at the end. Throws ScriptError.
  std::optional<ScriptLine> next() {
    while (pos_ < text_.size()) {
      std::size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      std::string text(text_.substr(pos_, end - pos_));
      pos_ = end + 1;
      ++number_;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      const auto first = text.find_first_not_of(" \t");
      if (first == text.npos || text[first] == '#') continue;
      return parse_line(text);
    }
    return std::nullopt;
  }

 private:
  ScriptLine parse_line(const std::string& text) {
    const int number = number_;
    auto words = split_words(text, number);
    if (words.size() < 2 || words[0].second || words[0].first != "at")
      throw ScriptError(number, "expected `at MS WORD...`");
    const std::string& ms_text = words[1].first;
    if (words[1].second || ms_text.empty() || ms_text.size() > 15 ||
        ms_text.find_first_not_of("0123456789") != ms_text.npos)
      throw ScriptError(number, "bad time \"" + ms_text + "\"");
    ScriptLine line{number, std::stoll(ms_text), {}};
    if (line.ms < last_ms_) throw ScriptError(number, "time goes backwards");
    last_ms_ = line.ms;
    for (std::size_t w = 2; w < words.size(); ++w) {
      const auto& [word, quoted] = words[w];
      if (quoted) {
        Action a{Action::Kind::keys, {}, {}};
        std::size_t pos = 0;
        while (pos < word.size()) {
          const std::optional<char32_t> c = cp866::next_utf8(word, pos);
          const std::optional<std::uint8_t> code = c ? cp866::from_unicode(*c) : std::nullopt;
          if (!code) throw ScriptError(number, "a character of \"" + word + "\" has no key");
          a.codes.push_back(*code);
        }
        line.actions.push_back(std::move(a));
      } else if (word == "dump") {
        if (++w == words.size()) throw ScriptError(number, "dump needs a file name");
        line.actions.push_back(Action{Action::Kind::dump, {}, words[w].first});
      } else if (word == "screen") {
        line.actions.push_back(Action{Action::Kind::screen, {}, {}});
      } else if (word == "Ctrl+Break" || word == "ctrl+break") {
        line.actions.push_back(Action{Action::Kind::brk, {}, {}});
      } else if (auto codes = key_by_name(word)) {
        line.actions.push_back(Action{Action::Kind::keys, *codes, {}});
      } else {
        throw ScriptError(number, "unknown word \"" + word + "\"");
      }
    }
    return line;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
  std::int64_t last_ms_ = 0;
};

std::string text_rows(const TextScreen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col)
      cp866::append_utf8(out, cp866::glyph(screen.cell(col, row).ch));
    out += '\n';
  }
  return out;
}

std::string dump_text(const TextScreen& screen) {
  std::string out = text_rows(screen);
  static const char hex[] = "0123456789ABCDEF";
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const std::uint8_t a = screen.cell(col, row).attr;
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(screen.cursor_column()) + " " +
         std::to_string(screen.cursor_row()) + "\n";
  return out;
}

// 0 when every report reached standard output, else 2 after a message.
int output_status() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "typer-run: cannot write the output: %s\n",
               std::strerror(errno != 0 ? errno : EIO));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that went away is reported as any other output that failed.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc != 2) {
    std::fprintf(stderr, "usage: typer-run SCRIPT\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (in) content << in.rdbuf();
    if (!in || in.bad()) {
      std::fprintf(stderr, "typer-run: %s:1: cannot read the script\n", path.c_str());
      return 2;
    }
    text = std::move(content).str();
  }
  // The whole script is checked before the game starts, so a script with an error plays nothing.
  try {
    ScriptReader check(text);
    while (check.next()) {
    }
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "typer-run: %s:%d: %s\n", path.c_str(), e.line, e.what());
    return 2;
  }

  VirtualDevice device;
  Console console(device);
  Game game(console);
  device.on_tone = [](const ToneEvent& e) {
    if (e.hz > 0)
      std::printf("t=%lld tone %d\n", static_cast<long long>(e.ms), e.hz);
    else
      std::printf("t=%lld tone off\n", static_cast<long long>(e.ms));
  };
  // Each line, once it has acted, puts the next one on the clock.
  ScriptReader reader(text);
  std::function<void(ScriptLine)> schedule = [&](ScriptLine line) {
    const std::int64_t ms = line.ms;
    device.at(ms, [&device, &console, &reader, &schedule, line = std::move(line)] {
      for (const Action& a : line.actions) {
        switch (a.kind) {
          case Action::Kind::keys:
            for (std::uint8_t c : a.codes) device.type(c);
            break;
          case Action::Kind::brk:
            device.press_break();
            break;
          case Action::Kind::screen:
            std::fputs(text_rows(console.screen()).c_str(), stdout);
            break;
          case Action::Kind::dump: {
            std::ofstream out(a.file, std::ios::binary);
            out << dump_text(console.screen());
            if (!out.flush()) throw ScriptError(line.number, "cannot write \"" + a.file + "\"");
            break;
          }
        }
      }
      if (std::optional<ScriptLine> next = reader.next()) schedule(std::move(*next));
    });
  };
  if (std::optional<ScriptLine> first = reader.next()) schedule(std::move(*first));

  int code = 0;
  try {
    code = game.run();
  } catch (const ConsoleExit& e) {
    code = e.code;
  } catch (const InputExhausted&) {
    return output_status();
  } catch (const ScriptError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "typer-run: %s:%d: %s\n", path.c_str(), e.line, e.what());
    return 2;
  }
  console.end();
  std::printf("t=%lld exit %d\n", static_cast<long long>(device.now()), code);
  return output_status() != 0 ? 2 : code;
}
