// byte_sink.h -- where BSAVE's bytes go. The real sink replaces a file safely; tests put in
// sinks that fail on purpose. Errors are errno values, 0 meaning success.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace zgr::rt {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends all the bytes; 0, or the errno that stopped it (ENOSPC for a write that stored
  // fewer bytes than asked).
  virtual int write(std::span<const std::uint8_t> bytes) = 0;
  // Makes what was written the file's content, on the disk; 0 or an errno. A sink destroyed
  // without a successful commit leaves no trace and the old file as it was.
  virtual int commit() = 0;
};

// Opens a sink that will replace file `name`; on failure returns nullptr and sets *error.
using SinkOpener = std::function<std::unique_ptr<ByteSink>(const std::string& name, int* error)>;

// The real one: writes a temporary file beside `name` (beside the file it links to, for a
// symbolic link), flushes it to the disk and renames it over the old file. When the directory takes
// no new file but the old file itself is writable, it writes that file in place instead (then a
// failure part way can leave it cut short).
std::unique_ptr<ByteSink> open_replacing_file(const std::string& name, int* error);

}  // namespace zgr::rt
