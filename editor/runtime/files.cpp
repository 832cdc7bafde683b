// BSAVE and BLOAD of memory-image files, sequential input of a text file, and the mapping of
// the system's errors to the old runtime's failure numbers.
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cp866.h"
#include "input_fields.h"

namespace zgr::rt {
namespace {

constexpr std::uint8_t kMarker = 0xFD;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr int kHeaderBytes = 7;
// Goes into the header only; loading reads the offset and length but not the segment.
constexpr std::uint16_t kDisplaySegment = 0xB800;

// A name no file system takes: empty, or with a NUL inside.
bool takes_name(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

bool parent_directory_missing(const std::string& name) {
  // Only a slash past the first character names a directory to check: "pics/a.pic" tests "pics",
  // while "a.pic" and "/a.pic" lie in the current directory and the root and give false.
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  struct stat st {};
  return ::stat(name.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// Reads the file, or its first `limit` bytes; 0 or an errno.
int read_file(const std::string& name, std::vector<std::uint8_t>& out,
              std::size_t limit = SIZE_MAX) {
  // Without waiting for a writer should the name be a pipe; only plain files are read.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The mode is zero when fstat itself fails, so that case ends as EACCES too.
    const int e = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    ::close(fd);
    return e;
  }
  out.clear();
  std::array<std::uint8_t, 16384> chunk;
  while (out.size() < limit) {
    // The smaller of the two sizes keeps out from growing past limit. A longer file is cut there
    // and still counts as success.
    const ssize_t n = ::read(fd, chunk.data(), std::min(chunk.size(), limit - out.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Kept before close, which may overwrite errno.
      const int e = errno;
      ::close(fd);
      return e;
    }
    if (n == 0) break;
    out.insert(out.end(), chunk.begin(), chunk.begin() + n);
  }
  ::close(fd);
  return 0;
}

}  // namespace

// Only names typed as CP866 come through here; the SystemPath overloads make the same check on the
// name but skip the conversion.
std::optional<std::string> file_system_name(std::string_view cp866_name) {
  if (!takes_name(cp866_name)) return std::nullopt;
  return cp866::to_utf8(cp866_name);
}

int failure_for_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return failure::kFileNotFound;
    case ENOTDIR:
      return failure::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
    // Not an errno of the system but the answer of follow_links; its value must differ from every
    // other case here, or the switch does not compile.
    case kRefusedLink:
      return failure::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return failure::kDiskFull;
    case EROFS:
      return failure::kWriteProtected;
    case EIO:
      return failure::kDeviceIo;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return failure::kDiskNotReady;
    case EBADMSG:
    case EUCLEAN:
    case EMEDIUMTYPE:
      return failure::kDiskMedia;
    case EMFILE:
    case ENFILE:
      return failure::kTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case ELOOP:
      return failure::kBadFileName;
    case ENOMEM:
      return failure::kOutOfMemory;
    default:
      return failure::kDeviceIo;
  }
}

int failure_for_errno(int error_number, const std::string& name) {
  // The directory is looked at only after the failure, to split one errno in two: for
  // "pics/a.pic", ENOENT gives 76 when "pics" is missing or no directory, and 53 when it is there.
  if (error_number == ENOENT && parent_directory_missing(name)) return failure::kPathNotFound;
  return failure_for_errno(error_number);
}

struct FileServices::InputFile {
  explicit InputFile(std::vector<std::uint8_t> bytes) : fields(std::move(bytes)) {}
  FieldReader fields;
};

// The range is not checked here: a caller must pass offset and length that lie inside display
// memory, as BSAVE makes sure of first.
std::vector<std::uint8_t> picture_file_bytes(const DisplayMemory& screen, int offset, int length) {
  // Two-byte numbers go low byte first: offset 8192 (0x2000) is written as 00 20, and the segment
  // as 00 B8.
  std::vector<std::uint8_t> file = {kMarker,
                                    static_cast<std::uint8_t>(kDisplaySegment & 0xFF),
                                    static_cast<std::uint8_t>(kDisplaySegment >> 8),
                                    static_cast<std::uint8_t>(offset & 0xFF),
                                    static_cast<std::uint8_t>(offset >> 8),
                                    static_cast<std::uint8_t>(length & 0xFF),
                                    static_cast<std::uint8_t>(length >> 8)};
  file.reserve(static_cast<std::size_t>(kHeaderBytes + length + 1));
  file.insert(file.end(), screen.begin() + offset, screen.begin() + offset + length);
  file.push_back(kEndOfFile);
  return file;
}

FileServices::FileServices(DisplayMemory& screen, Failures& failures)
    : screen_(screen), failures_(failures) {}

// Defined here because the unique_ptr member can destroy an InputFile only where that type is
// complete.
FileServices::~FileServices() = default;

void FileServices::BSAVE(const std::string& name, int offset, int length) {
  // Subtracting length, already known not to be negative, avoids the overflow that offset + length
  // could have.
  if (offset < 0 || length < 0 || offset > kDisplayBytes - length)
    return failures_.raise(failure::kBadArgument);
  const std::optional<std::string> path = file_system_name(name);
  if (!path) return failures_.raise(failure::kBadFileName);
  const std::vector<std::uint8_t> file = picture_file_bytes(screen_, offset, length);

  int error = 0;
  std::unique_ptr<ByteSink> sink = open_sink_(*path, &error);
  if (!sink) return failures_.raise(failure_for_errno(error, *path));
  error = sink->write(file);
  // Commit comes only after a write without error, so a failed write leaves the existing file as
  // it was. The first error is the one reported.
  if (error == 0) error = sink->commit();
  sink.reset();  // an uncommitted sink removes its temporary before the report
  if (error != 0) failures_.raise(failure_for_errno(error, *path));
}

int load_picture_bytes(DisplayMemory& screen, std::span<const std::uint8_t> file,
                       std::optional<int> offset) {
  // Not a memory-image file: nothing is loaded.
  if (file.empty() || file[0] != kMarker) return failure::kBadFileNumber;
  // Checked after the marker and before bytes 3 to 6 are read: a lone FD byte gives 62, while an
  // empty file or another first byte gives 54.
  if (file.size() < kHeaderBytes) return failure::kInputPastEnd;
  const int header_offset = file[3] | (file[4] << 8);
  const int length = file[5] | (file[6] << 8);
  const int start = offset.value_or(header_offset);
  // Only an offset given by the caller can be negative, since the header's two bytes make 0 to
  // 65535.
  if (start < 0) return failure::kBadArgument;
  // A short file loads what it holds; nothing goes past the end of display memory.
  const std::size_t held = file.size() - kHeaderBytes;
  // A start at or past the end leaves no room; the load then copies nothing and still returns 0.
  const std::size_t room =
      start < kDisplayBytes ? static_cast<std::size_t>(kDisplayBytes - start) : 0;
  // The smallest of three limits wins: with length 200, 100 bytes after the header and ample room,
  // 100 are copied. In a complete file, length also leaves out the closing 1A.
  const std::size_t count = std::min({static_cast<std::size_t>(length), held, room});
  // The test matters beyond saving work: with no room, start may lie outside the array, and
  // forming that iterator would be undefined.
  if (count > 0) std::copy_n(file.begin() + kHeaderBytes, count, screen.begin() + start);
  return 0;
}

void FileServices::BLOAD(const std::string& name, std::optional<int> offset) {
  const std::optional<std::string> path = file_system_name(name);
  if (!path) return failures_.raise(failure::kBadFileName);
  load_picture(*path, offset);
}

void FileServices::BLOAD(const SystemPath& path, std::optional<int> offset) {
  if (!takes_name(path.path)) return failures_.raise(failure::kBadFileName);
  load_picture(path.path, offset);
}

void FileServices::load_picture(const std::string& path, std::optional<int> offset) {
  // The header's length field cannot ask for more than 65535 bytes.
  std::vector<std::uint8_t> file;
  if (const int error = read_file(path, file, kHeaderBytes + 0xFFFF); error != 0)
    return failures_.raise(failure_for_errno(error, path));
  if (const int failed = load_picture_bytes(screen_, file, offset); failed != 0)
    failures_.raise(failed);
}

void FileServices::OPEN_INPUT(const std::string& name) {
  // The previous file is dropped before the name is checked, so after a failed open INPUT raises
  // 54 instead of going on with the old file's fields.
  input_.reset();
  const std::optional<std::string> path = file_system_name(name);
  if (!path) return failures_.raise(failure::kBadFileName);
  open_input(*path);
}

void FileServices::OPEN_INPUT(const SystemPath& path) {
  input_.reset();
  if (!takes_name(path.path)) return failures_.raise(failure::kBadFileName);
  open_input(path.path);
}

void FileServices::open_input(const std::string& path) {
  // 255 fields of at most 255 characters each, with their quotes, line ends and some spaces,
  // come nowhere near 1 MiB: a data file is read that far and no further, however large.
  constexpr std::size_t kLargestInputFile = 1 << 20;
  std::vector<std::uint8_t> bytes;
  if (const int error = read_file(path, bytes, kLargestInputFile); error != 0)
    return failures_.raise(failure_for_errno(error, path));
  // Set only after a successful read. From here on INPUT works from memory, so disk errors show up
  // at the open and not between fields.
  input_ = std::make_unique<InputFile>(std::move(bytes));
}

std::string FileServices::INPUT() {
  if (!input_) {
    failures_.raise(failure::kBadFileNumber);
    return {};
  }
  std::optional<std::string> field = input_->fields.next();
  // Running out of fields leaves the file open: it stays so until CLOSE or the next OPEN_INPUT.
  if (!field) {
    failures_.raise(failure::kInputPastEnd);
    return {};
  }
  return *field;
}

void FileServices::CLOSE() {
  // Does nothing when no file is open.
  input_.reset();
}

}  // namespace zgr::rt
