// zgr-convert -- turns the editor's picture files into PNG images and PNG images into picture
// files, so pictures can leave and enter the editor.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "png_picture.h"
#include "runtime/byte_sink.h"
#include "runtime/files.h"

namespace {

using zgr::rt::DisplayMemory;

constexpr const char* kUsage =
    "Использование:\n"
    "  zgr-convert КАРТИНКА ВЫХОД.png [--scale N | --aspect]\n"
    "      картинку редактора (16392 байта) в PNG с палитрой из четырёх цветов;\n"
    "      --scale N увеличивает в N раз (1..16), --aspect даёт вид окна редактора 4:3\n"
    "      (5 раз по ширине, 6 раз по высоте)\n"
    "  zgr-convert ВХОД.png КАРТИНКА\n"
    "      PNG размером до 320x200 (в левый верхний угол) в картинку редактора;\n"
    "      каждая точка берёт ближайший из четырёх цветов\n"
    "Usage: zgr-convert PICTURE OUT.png [--scale N | --aspect]\n"
    "       zgr-convert IN.png PICTURE\n";

int fail(const std::string& message) {
  std::cerr << "zgr-convert: " << message << "\n";
  return 1;
}

std::optional<std::vector<std::uint8_t>> read_whole(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "ошибка чтения";
    return std::nullopt;
  }
  return bytes;
}

// Replaces the target only once every byte is on the disk, as the editor's own saves do.
bool write_replacing(const std::string& path, const std::vector<std::uint8_t>& bytes,
                     std::string& why) {
  int error = 0;
  std::unique_ptr<zgr::rt::ByteSink> sink = zgr::rt::open_replacing_file(path, &error);
  if (sink) error = sink->write(bytes);
  if (sink && error == 0) error = sink->commit();
  if (error != 0) why = std::strerror(error);
  return error == 0;
}

int picture_to_png(const std::string& in, const std::string& out, int scale_x, int scale_y) {
  std::string why;
  const auto bytes = read_whole(in, why);
  if (!bytes) return fail("не могу прочитать " + in + ": " + why);
  if (bytes->size() < 7 || (*bytes)[0] != 0xFD)
    return fail(in + ": это не файл картинки (нет заголовка 0xFD)");

  // Load it exactly as the editor does, through the same service.
  DisplayMemory screen{};
  zgr::rt::Failures failures;
  int failure = 0;
  failures.install([&](int number) { failure = number; });
  zgr::rt::FileServices files(screen, failures);
  files.BLOAD(in);
  if (failure != 0)
    return fail(in + ": картинка не загружается (ошибка " + std::to_string(failure) + ")");

  std::vector<std::uint8_t> png;
  if (!zgr::convert::encode_screen_png(screen, scale_x, scale_y, png, why))
    return fail("PNG не записан: " + why);
  if (!write_replacing(out, png, why)) return fail("не могу записать " + out + ": " + why);
  return 0;
}

int png_to_picture(const std::string& in, const std::string& out) {
  std::string why;
  const auto bytes = read_whole(in, why);
  if (!bytes) return fail("не могу прочитать " + in + ": " + why);
  zgr::convert::ColourImage image;
  if (!zgr::convert::decode_png_colours(*bytes, zgr::rt::kScreenWidth, zgr::rt::kScreenHeight,
                                        image, why))
    return fail(in + ": PNG не прочитан (" + why + "); картинка может быть не больше 320x200");

  DisplayMemory screen{};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      zgr::rt::write_pixel(screen, x, y,
                           image.colours[static_cast<std::size_t>(y) * image.width + x]);

  zgr::rt::Failures failures;
  int failure = 0;
  failures.install([&](int number) { failure = number; });
  zgr::rt::FileServices files(screen, failures);
  files.BSAVE(out);
  if (failure != 0)
    return fail("не могу записать " + out + " (ошибка " + std::to_string(failure) + ")");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  int scale_x = 1, scale_y = 1;
  bool scaled = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--aspect") {
      scale_x = 5;
      scale_y = 6;
      scaled = true;
    } else if (arg == "--scale") {
      if (i + 1 >= argc) return fail("--scale требует число");
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 1 || n > 16) return fail("--scale: число от 1 до 16");
      scale_x = scale_y = static_cast<int>(n);
      scaled = true;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << kUsage;
      return fail("неизвестный ключ " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& in = positional[0];
  const std::string& out = positional[1];

  std::string why;
  const auto head = read_whole(in, why);
  if (!head) return fail("не могу прочитать " + in + ": " + why);
  if (zgr::convert::looks_like_png(*head)) {
    if (scaled) return fail("--scale и --aspect нужны только при записи PNG");
    return png_to_picture(in, out);
  }
  return picture_to_png(in, out, scale_x, scale_y);
}
