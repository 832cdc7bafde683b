// data_files.h -- where the data tests find the files the build generated and the design they
// were generated from, and how they load them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zgr::tools::test {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string font_file_path() {
  return ZGR_TYP_PATH;
}
inline std::string panel_file_path() {
  return ZGR_SCR_PATH;
}
inline std::vector<std::string> font_design_files() {
  const std::string dir = ZGR_FONT_DESIGN_DIR;
  return {dir + "/ascii.txt", dir + "/cyrillic.txt", dir + "/extra.txt"};
}

}  // namespace zgr::tools::test
