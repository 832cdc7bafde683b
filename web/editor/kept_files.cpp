#include "kept_files.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace zgr::web {

namespace {

// clang-format off
// 1 when the path names a file right in the picture directory.
EM_JS(int, page_keeps, (const char* name), { return Module.zgrStore.keeps(UTF8ToString(name)) ? 1 : 0; });
// Keeps the bytes as that file: 0 once stored, 1 when the storage is full, 2 for any other
// failure. Always answers: the page gives up on a store that never finishes.
EM_ASYNC_JS(int, page_keep, (const char* name, const std::uint8_t* bytes, int size), {
  return await Module.zgrStore.keep(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

// Holds the bytes until commit, so an unfinished save leaves the old file as it was.
class KeptFile final : public rt::ByteSink {
 public:
  explicit KeptFile(std::string name) : name_(std::move(name)) {}

  int write(std::span<const std::uint8_t> bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return 0;
  }

  int commit() override {
    switch (page_keep(name_.c_str(), bytes_.data(), static_cast<int>(bytes_.size()))) {
      case 0:
        return 0;
      case 1:
        return ENOSPC;
      default:
        return EIO;
    }
  }

 private:
  std::string name_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<rt::ByteSink> open_kept_file(const std::string& name, int* error) {
  if (!page_keeps(name.c_str())) return rt::open_replacing_file(name, error);
  return std::make_unique<KeptFile>(name);
}

}  // namespace zgr::web
