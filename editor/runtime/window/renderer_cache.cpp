/*
 * Keeps GL verdicts in a small text file and finds them again. For a lookup, load_verdict reads
 * the whole file, and fresh_lines drops what is malformed or stale before find_verdict takes the
 * first match. store_verdict goes through the same reading, so each write also prunes the file,
 * then puts the new text in place by a rename. There is no lock: of two programs writing at once,
 * the later rename wins and the other's new line may be lost.
 */
#include "runtime/window/renderer_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace zgr::rt::window {
namespace {

constexpr std::string_view kHeader = "zgr renderer 1";
constexpr std::int64_t kFreshSeconds = 7 * 24 * 3600;
constexpr std::int64_t kClockSlack = 24 * 3600;  // a clock set back a little keeps the cache
constexpr int kMostLines = 16;
constexpr std::size_t kMostBytes = 64 * 1024;  // anything bigger is no file of ours

// One word of a line: no blanks or control characters inside, "-" when empty.
std::string word(std::string_view s) {
  if (s.empty()) return "-";
  std::string out(s);
  // A blank inside a word would shift the five fields, so "my host" becomes "my_host". The cast
  // keeps UTF-8 bytes, negative where char is signed, from counting as control characters.
  for (char& c : out)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') c = '_';
  return out;
}

// The views point into the text given to parse, which must outlive the Line.
struct Line {
  std::string_view host, driver, display;
  Verdict verdict = Verdict::unknown;
  std::int64_t time = 0;
};

// A line of five words with a known verdict; false for anything else.
bool parse(std::string_view text, Line& line) {
  std::string_view words[5];
  int n = 0;
  while (!text.empty()) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const std::size_t end = text.find(' ');
    // A sixth word refuses the line before it could be written past the array; trailing blanks
    // have already ended the loop.
    if (n == 5) return false;
    words[n++] = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  if (n != 5) return false;
  line.host = words[0];
  line.driver = words[1];
  line.display = words[2];
  line.verdict = words[3] == "gl"         ? Verdict::gl
                 : words[3] == "software" ? Verdict::software
                                          : Verdict::unknown;
  const char* end = words[4].data() + words[4].size();
  const auto [at, err] = std::from_chars(words[4].data(), end, line.time);
  // The number must fill its word: "12x" stops at the x and is refused, as is a value too big for
  // 64 bits.
  return line.verdict != Verdict::unknown && err == std::errc() && at == end;
}

// With now = 1000000, times from 395201 to 1086400 pass.
bool fresh(const Line& line, std::int64_t now) {
  return line.time <= now + kClockSlack && now - line.time < kFreshSeconds;
}

// The file holds words as word() left them, so the key goes through it too: an empty display
// matches "-".
bool same_display(const Line& line, const DisplayKey& key) {
  return line.host == word(key.host) && line.driver == word(key.driver) &&
         line.display == word(key.display);
}

// The file's fresh lines in order; none when it is not ours.
std::vector<Line> fresh_lines(std::string_view text, std::int64_t now) {
  std::vector<Line> out;
  const std::size_t first_end = text.find('\n');
  if (text.substr(0, first_end) != kHeader || first_end == std::string_view::npos) return out;
  text.remove_prefix(first_end + 1);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    Line line;
    if (parse(text.substr(0, end), line) && fresh(line, now)) out.push_back(line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return out;
}

// Makes every missing directory of `dir`, as XDG asks, readable by its owner only.
bool make_directories(const std::string& dir) {
  // Searching from 1 skips the root slash: "/home/u/.cache" gives "/home", "/home/u", then the
  // whole. A failed mkdir is fine if a directory is there already.
  for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    const std::string part = dir.substr(0, at);
    struct stat st;
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 &&
        (stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
      return false;
    if (at == std::string::npos) return true;
  }
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure, so the loop cannot spin without progress.
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

Verdict find_verdict(std::string_view text, const DisplayKey& key, std::int64_t now) {
  for (const Line& line : fresh_lines(text, now))
    if (same_display(line, key)) return line.verdict;
  return Verdict::unknown;
}

std::string with_verdict(std::string_view text, const DisplayKey& key, Verdict verdict,
                         std::int64_t now) {
  std::string out(kHeader);
  out += '\n';
  int lines = 0;
  // An unknown verdict adds no line, yet the loop below still drops the display's old one.
  if (verdict != Verdict::unknown) {
    out += word(key.host) + ' ' + word(key.driver) + ' ' + word(key.display) +
           (verdict == Verdict::gl ? " gl " : " software ") + std::to_string(now) + '\n';
    ++lines;
  }
  for (const Line& line : fresh_lines(text, now)) {
    // The limit counts the new line, so the lines at the end, the oldest, fall out first.
    if (same_display(line, key) || lines == kMostLines) continue;
    out += std::string(line.host) + ' ' + std::string(line.driver) + ' ' +
           std::string(line.display) + (line.verdict == Verdict::gl ? " gl " : " software ") +
           std::to_string(line.time) + '\n';
    ++lines;
  }
  return out;
}

std::string renderer_cache_path() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/zgr/renderer";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/zgr/renderer";
  return "";
}

namespace {

// The file's text, "" when it cannot be read or is too big to be ours.
std::string read_small_file(const std::string& path) {
  std::string text;
  // O_NONBLOCK keeps the open from hanging if the path is a FIFO with no writer.
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMostBytes) {
      text.clear();
      break;
    }
  }
  close(fd);
  return text;
}

}  // namespace

Verdict load_verdict(const std::string& path, const DisplayKey& key, std::int64_t now) {
  return find_verdict(read_small_file(path), key, now);
}

bool store_verdict(const std::string& path, const DisplayKey& key, Verdict verdict,
                   std::int64_t now) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos || !make_directories(path.substr(0, slash)))
    return false;
  const std::string text = with_verdict(read_small_file(path), key, verdict, now);
  // The temporary file sits in the same directory because rename cannot cross file systems;
  // mkostemp writes the final name into this string.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write_all(fd, text);
  // close comes first so that the descriptor is released even after a failed write, and its own
  // error also prevents the rename.
  if (close(fd) == 0 && written && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

}  // namespace zgr::rt::window
