/*
 * Locates, reads and writes a small text file of name=value lines. Reading gives either the whole
 * file's settings or, on any problem, the defaults; a file that does not exist counts as defaults,
 * not as a problem. Writing creates the directories it needs, then replaces the file by renaming a
 * finished temporary one. Both clear `problem` first and fill it with a message for the user,
 * worded from errno.
 */
#include "settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zgr {

namespace {

constexpr const char* kFileName = "zgr.conf";

// The system's errors in the user's language, for those a settings file meets.
std::string describe(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EISDIR:
      return "это каталог";
    case ENOTDIR:
      return "часть пути — не каталог";
    case ENOSPC:
    case EDQUOT:
      return "диск заполнен";
    case EROFS:
      return "файловая система только для чтения";
    default:
      return std::strerror(error);
  }
}

// Carriage returns are stripped too, so a file with CRLF line ends parses the same.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The directory part of a path ("" for a bare name).
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Creates parents first: for "/a/b" it recurses to "/a", then to "", which ends the recursion. An
// existing non-directory sets ENOTDIR so that the caller's message has a cause; EEXIST from mkdir
// is accepted because another process may have made the directory since the stat.
bool make_directories(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
  if (!make_directories(directory_of(dir))) return false;
  return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

std::string settings_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG directories are absolute: a relative XDG_CONFIG_HOME is ignored.
  if (config && config[0] == '/') return std::string(config) + "/zgr/" + kFileName;
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/zgr/" + kFileName;
  // Empty when neither variable gives a usable directory.
  return "";
}

Settings read_settings(const std::string& path, std::string& problem) {
  problem.clear();
  Settings settings;
  std::ifstream file(path);
  if (!file) {
    if (errno != ENOENT) problem = "«" + path + "» не читается: " + describe(errno);
    return settings;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    const std::size_t equals = text.find('=');
    const std::string name = trimmed(text.substr(0, equals));
    // Without '=', the name is the whole line and the value must be set apart: npos + 1 wraps to 0
    // and would return the line again. Such a line ends up reported as not understood.
    const std::string value = equals == std::string::npos ? "" : trimmed(text.substr(equals + 1));
    if (name == "status_line" && (value == "on" || value == "off")) {
      settings.status_line = value == "on";
      continue;
    }
    problem = "в «" + path + "» непонятна строка " + std::to_string(number) + " («" + text + "»)";
    // Drops what earlier lines set, so a half-understood file never takes partial effect.
    return Settings{};
  }
  if (file.bad()) {
    problem = "«" + path + "» не читается: " + describe(errno);
    return Settings{};
  }
  return settings;
}

bool write_settings(const std::string& path, const Settings& settings, std::string& problem) {
  problem.clear();
  if (!make_directories(directory_of(path))) {
    problem = "не удаётся создать каталог «" + directory_of(path) + "»: " + describe(errno);
    return false;
  }
  // Placed beside the target so that the rename stays within one file system and swaps the file in
  // one step; a failed write leaves the old settings intact.
  const std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << "# Настройки zgr; строку состояния показывает и прячет F12\n"
         << "status_line=" << (settings.status_line ? "on" : "off") << "\n";
    // Pushes the buffered text out now, so that a full disk shows in the stream's state before the
    // check.
    file.flush();
    if (!file) {
      problem = "не удаётся записать «" + temporary + "»: " + describe(errno);
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // The message is built before the cleanup, since remove() may change errno.
    problem = "не удаётся записать «" + path + "»: " + describe(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace zgr
