// Fuzz target: BLOAD of arbitrary bytes as a picture file, at the header's offset and at 0.
// Display memory lives inside a larger guarded block so a stray write shows up.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One scratch file a process, removed when the fuzzer exits.
  static const struct Scratch {
    std::string path = "/tmp/zgr-fuzz-picture-" + std::to_string(getpid());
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
  files.BLOAD(path);
  files.BLOAD(path, 0);
  files.BLOAD(path, static_cast<int>(size % 20000));
  return 0;
}
