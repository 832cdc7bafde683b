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

// The real sink's refusal that has no errno of its own: a symbolic link another user laid in a
// shared directory (see follow_links.h). Beyond every errno value.
inline constexpr int kRefusedLink = 1 << 16;

// The real one: writes a temporary file beside `name` (beside the file it links to, for a
// symbolic link), flushes it to the disk and renames it over the old file. The temporary is
// locked against a second saver of the name, who waits about two seconds at most and then gets
// EBUSY; one that is not this user's own plain file is left alone for a fresh one. When the
// directory takes no new file or no rename but the old file itself is writable, it writes that
// file in place instead (then a failure part way can leave it cut short). Errors: the errno
// values of the file system, EBUSY, kRefusedLink.
std::unique_ptr<ByteSink> open_replacing_file(const std::string& name, int* error);

}  // namespace zgr::rt
