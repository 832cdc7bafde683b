// files.h -- the runtime's file services: BSAVE and BLOAD of display memory (picture files) and
// sequential text input of one data file (OPEN, INPUT, CLOSE). Names are CP866 texts, as the
// editor types them, relative to the current directory; the file system gets them in UTF-8, the
// desktop's encoding. Failures carry the old runtime's numbers (see failures.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_sink.h"
#include "display_memory.h"
#include "failures.h"

namespace zgr::rt {

// The bytes of a memory-image file of display memory from offset, length bytes long: the
// 7-byte header (FD, segment B800, offset, length), the bytes, the end-of-file byte 1A.
std::vector<std::uint8_t> picture_file_bytes(const DisplayMemory& screen, int offset = 0,
                                             int length = kDisplayBytes);

// The largest memory-image file there can be: the header, 65535 bytes (the most its length field
// can ask for) and the end-of-file byte. Nothing past it is ever read.
inline constexpr std::size_t kLargestPictureFile = 7 + 0xFFFF + 1;

// Loads the bytes of a memory-image file into display memory as BLOAD does: at the header's
// offset, or at the given one. Returns 0, or the failure number BLOAD would raise.
int load_picture_bytes(DisplayMemory& screen, std::span<const std::uint8_t> file,
                       std::optional<int> offset = std::nullopt);

// The name the file system gets for a CP866 file name: its UTF-8 form. nullopt for a name that
// no file system takes (empty, or with a NUL inside): failure 64. Every file service converts
// its name here and nowhere else.
std::optional<std::string> file_system_name(std::string_view cp866_name);

// A path as the file system itself spells it (a data file found beside the program), which the
// services take without conversion.
struct SystemPath {
  std::string path;
};

// Maps an errno value to the failure number the editor reports for it.
int failure_for_errno(int error_number);
// The same for a failure to reach file `name`: a missing directory on its path is 76, not 53.
int failure_for_errno(int error_number, const std::string& name);

class FileServices {
 public:
  FileServices(DisplayMemory& screen, Failures& failures);
  ~FileServices();

  // Writes the 7-byte header (FD, segment B800, offset, length), the display bytes from offset
  // and the end-of-file byte 1A. Replaces an existing file only once the new one is complete.
  // A range outside display memory is failure 5.
  void BSAVE(const std::string& name, int offset = 0, int length = kDisplayBytes);
  // Loads a memory-image file into display memory at the header's offset, or at the given one.
  // A wrong marker fails before any byte reaches the screen; a short file loads what it holds;
  // bytes that would land past the end of display memory are not loaded.
  void BLOAD(const std::string& name, std::optional<int> offset = std::nullopt);
  void BLOAD(const SystemPath& path, std::optional<int> offset = std::nullopt);

  // Sequential input of a text data file (file number 1 only is used by the editor).
  void OPEN_INPUT(const std::string& name);
  void OPEN_INPUT(const SystemPath& path);
  // Reads one field by the old INPUT# rules; on failure returns "" after raising.
  std::string INPUT();
  // Closes all open files.
  void CLOSE();

  // Where BSAVE writes; tests replace it with sinks that fail.
  void set_sink_opener(SinkOpener opener) { open_sink_ = std::move(opener); }

 private:
  void load_picture(const std::string& path, std::optional<int> offset);
  void open_input(const std::string& path);

  DisplayMemory& screen_;
  Failures& failures_;
  SinkOpener open_sink_ = open_replacing_file;
  struct InputFile;
  std::unique_ptr<InputFile> input_;
};

}  // namespace zgr::rt
