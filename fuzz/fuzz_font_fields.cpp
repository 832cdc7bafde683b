// Fuzz target: the sequential-input field reader on an arbitrary font file, reading more fields
// than the file can hold.
#include <cstdint>
#include <string>

#include "runtime/files.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = zgr::fuzz::write_scratch_file("font", data, size);
  if (path.empty()) return 0;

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
