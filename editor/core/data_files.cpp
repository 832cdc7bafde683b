#include "core/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "core/editor.h"

namespace zgr {

namespace fs = std::filesystem;

namespace {

// Anything standing under the name counts in the program's own places, so that a broken
// installed file is reported rather than silently passed over.
bool present(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool trusted_owner(const struct stat& st) {
  return st.st_uid == ::geteuid() || st.st_uid == 0;
}

enum class Here { Nothing, Usable, Own, Foreign };

// What the current directory offers, which may be one that others share (as /tmp): a regular
// file of the user's own or root's is usable, reached through a link only if the link is
// such too. Anything else of the user's is Own (reported if nothing better is found);
// anything of another user's is never read.
Here what_stands(const fs::path& name) {
  struct stat entry {
  }, file{};
  if (::lstat(name.c_str(), &entry) != 0) return Here::Nothing;
  if (!trusted_owner(entry)) return Here::Foreign;
  if (S_ISREG(entry.st_mode)) return Here::Usable;
  if (!S_ISLNK(entry.st_mode) || ::stat(name.c_str(), &file) != 0) return Here::Own;
  if (!trusted_owner(file)) return Here::Foreign;
  return S_ISREG(file.st_mode) ? Here::Usable : Here::Own;
}

}  // namespace

std::vector<std::string> default_data_dirs() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path dir = exe.parent_path();
  return {dir.string(), (dir / ".." / "share" / "zgr").lexically_normal().string()};
}

std::string data_file_path(std::string_view name, const std::vector<std::string>& fallback_dirs) {
  const fs::path plain{std::string(name)};
  const Here here = what_stands(plain);
  if (here == Here::Usable) return plain.string();
  for (const std::string& dir : fallback_dirs) {
    const fs::path candidate = fs::path(dir) / plain;
    if (present(candidate)) return candidate.string();
  }
  if (here != Here::Foreign) return plain.string();
  // Another user's file is not read even then: the last place looked at, where nothing is,
  // or no name at all.
  return fallback_dirs.empty() ? std::string() : (fs::path(fallback_dirs.back()) / plain).string();
}

void load_font(Editor& ed) {
  rt::FileServices& files = ed.rt.files;
  // A missing file fails the open and then each read, every one reported in turn.
  files.OPEN_INPUT(rt::SystemPath{data_file_path("zgr.typ", ed.data_dirs)});
  for (int code = 1; code <= 255; ++code) ed.glyph_table[code] = files.INPUT();
  files.CLOSE();
}

}  // namespace zgr
