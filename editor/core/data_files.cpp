#include "core/data_files.h"

#include <filesystem>
#include <system_error>

#include "core/editor.h"

namespace zgr {

namespace fs = std::filesystem;

namespace {

// Anything standing under the name counts, so an unreadable file in the current directory is
// reported rather than silently passed over.
bool present(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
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
  if (present(plain)) return plain.string();
  for (const std::string& dir : fallback_dirs) {
    const fs::path candidate = fs::path(dir) / plain;
    if (present(candidate)) return candidate.string();
  }
  return plain.string();
}

void load_font(Editor& ed) {
  rt::FileServices& files = ed.rt.files;
  // A missing file fails the open and then each read, every one reported in turn.
  files.OPEN_INPUT(rt::SystemPath{data_file_path("zgr.typ", ed.data_dirs)});
  for (int code = 1; code <= 255; ++code) ed.glyph_table[code] = files.INPUT();
  files.CLOSE();
}

}  // namespace zgr
