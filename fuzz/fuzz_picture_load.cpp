// Fuzz target: BLOAD of arbitrary bytes as a picture file, at the header's offset and at 0.
// AddressSanitizer reports any read or write outside display memory.
#include <cstdint>
#include <string>

#include "runtime/files.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = zgr::fuzz::write_scratch_file("picture", data, size);
  if (path.empty()) return 0;

  zgr::rt::DisplayMemory screen{};
  zgr::rt::Failures failures;
  failures.install([](int) {});
  zgr::rt::FileServices files(screen, failures);
  files.BLOAD(path);
  files.BLOAD(path, 0);
  files.BLOAD(path, static_cast<int>(size % 20000));
  return 0;
}
