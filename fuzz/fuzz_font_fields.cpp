// Fuzz target: the sequential-input field reader on an arbitrary font file, reading more fields
// than the file can hold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One scratch file a process, removed when the fuzzer exits.
  static const struct Scratch {
    std::string path = "/tmp/zgr-fuzz-font-" + std::to_string(getpid());
    ~Scratch() { std::remove(path.c_str()); }
  } scratch;
  const std::string& path = scratch.path;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  zgr::rt::DisplayMemory screen{};
  zgr::rt::Failures failures;
  failures.install([](int) {});
  zgr::rt::FileServices files(screen, failures);
  files.OPEN_INPUT(path);
  for (int k = 1; k <= 300; ++k) {
    const std::string field = files.INPUT();
    if (field.size() > 255) __builtin_trap();  // a field never holds more than 255 characters
  }
  files.CLOSE();
  return 0;
}
