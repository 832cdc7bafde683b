// files.h -- the runtime's file services: BSAVE and BLOAD of display memory (picture files) and
// sequential text input of one data file (OPEN, INPUT, CLOSE). Names are relative to the
// current directory. Failures carry the old runtime's numbers (see failures.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display_memory.h"
#include "failures.h"

namespace zgr::rt {

// Maps an errno value to the failure number the editor reports for it.
int failure_for_errno(int error_number);

class FileServices {
 public:
  FileServices(DisplayMemory& screen, Failures& failures);
  ~FileServices();

  // Writes the 7-byte header (FD, segment B800, offset, length), the display bytes from offset
  // and the end-of-file byte 1A. Replaces an existing file only once the new one is complete.
  void BSAVE(const std::string& name, int offset = 0, int length = kDisplayBytes);
  // Loads a memory-image file into display memory at the header's offset, or at the given one.
  // A wrong marker fails before any byte reaches the screen; a short file loads what it holds.
  void BLOAD(const std::string& name, std::optional<int> offset = std::nullopt);

  // Sequential input of a text data file (file number 1 only is used by the editor).
  void OPEN_INPUT(const std::string& name);
  // Reads one field by the old INPUT# rules; on failure returns "" after raising.
  std::string INPUT();
  // Closes all open files.
  void CLOSE();

 private:
  DisplayMemory& screen_;
  Failures& failures_;
  struct InputFile;
  InputFile* input_ = nullptr;
};

}  // namespace zgr::rt
