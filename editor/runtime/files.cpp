// BSAVE, BLOAD and sequential input of a text file.
#include "files.h"

namespace zgr::rt {

struct FileServices::InputFile {};

int failure_for_errno(int) {
  return failure::kDeviceIo;
}

FileServices::FileServices(DisplayMemory& screen, Failures& failures)
    : screen_(screen), failures_(failures) {}
FileServices::~FileServices() {
  CLOSE();
}
void FileServices::BSAVE(const std::string&, int, int) {}
void FileServices::BLOAD(const std::string&, std::optional<int>) {}
void FileServices::OPEN_INPUT(const std::string&) {}
std::string FileServices::INPUT() {
  return {};
}
void FileServices::CLOSE() {
  delete input_;
  input_ = nullptr;
}

}  // namespace zgr::rt
