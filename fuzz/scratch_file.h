// scratch_file.h -- for fuzz targets whose code under test reads a named file: one scratch file
// a process, rewritten with each input and removed when the fuzzer exits.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace zgr::fuzz {

// Writes the input to this process's scratch file for `tag`; returns its path, or "" when the
// file cannot be written.
inline std::string write_scratch_file(const char* tag, const std::uint8_t* data, std::size_t size) {
  static const struct Scratch {
    std::string path;
    ~Scratch() { std::remove(path.c_str()); }
  } scratch{std::string("/tmp/zgr-fuzz-") + tag + "-" + std::to_string(getpid())};
  std::FILE* f = std::fopen(scratch.path.c_str(), "wb");
  if (!f) return "";
  const bool written = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written ? scratch.path : "";
}

}  // namespace zgr::fuzz
