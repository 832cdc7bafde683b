// zgr-convert -- turns the editor's picture files into PNG images and PNG images into picture
// files, so pictures can leave and enter the editor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "locale_text.h"
#include "png_picture.h"
#include "program_arguments.h"
#include "runtime/byte_sink.h"
#include "runtime/files.h"
#include "russian_numbers.h"
#include "system_errors.h"

namespace {

using zgr::rt::DisplayMemory;

constexpr const char* kProgram = "zgr-convert";

// Nothing the converter reads can be larger: a picture file is at most its header, 65535 bytes
// and the end-of-file byte, and a PNG of at most 320x200 pixels, even with 16-bit RGBA stored
// uncompressed and metadata besides, stays far below 4 MiB.
constexpr std::size_t kLargestPicture = zgr::rt::kLargestPictureFile;
constexpr std::size_t kLargestPng = 4 << 20;

constexpr const char* kUsage =
    "Использование:\n"
    "  zgr-convert КАРТИНКА ВЫХОД.png [--scale N | --aspect]\n"
    "      преобразует файл картинки в PNG с палитрой из четырёх цветов так, как картинку\n"
    "      показывает пункт меню «Считывание» (с начала экрана); --scale N увеличивает её\n"
    "      в N раз (1–16), --aspect даёт вид окна редактора 4:3 (в 5 раз по ширине, в 6 раз\n"
    "      по высоте)\n"
    "  zgr-convert ВХОД.png КАРТИНКА\n"
    "      преобразует PNG размером до 320×200 точек (в левый верхний угол) в файл\n"
    "      картинки; каждая точка берёт ближайший из четырёх цветов\n"
    "  zgr-convert --help | --version\n"
    "Коды возврата: 0\u00A0— успех, 1\u00A0— преобразовать не удалось, 2\u00A0— неверные "
    "аргументы\n";

// A name the user gave (in the locale's character set), ready to go into a message.
std::string shown(const std::string& name) {
  return cli::from_locale_charset(name);
}

int fail(const std::string& message) {
  cli::print_in_locale(stderr, std::string(kProgram) + ": " + message + "\n");
  return 1;
}

int bad_usage(const std::string& message) {
  cli::print_in_locale(
      stderr, std::string(kProgram) + ": " + message + "\nПодробнее: " + kProgram + " --help\n");
  return 2;
}

int bad_argument(const std::string& argument) {
  return bad_usage("неизвестный параметр «" + shown(argument) + "»");
}

// The first directory of the path, from the left, that is missing (ENOENT) or is no directory
// (ENOTDIR), or "" when none is.
std::string first_bad_directory(const std::string& path, int error) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    struct stat st {};
    if (::stat(prefix.c_str(), &st) != 0) return errno == ENOENT && error == ENOENT ? prefix : "";
    if (!S_ISDIR(st.st_mode)) return error == ENOTDIR ? prefix : "";
  }
  return "";
}

// The system's errors in the user's words; `path` is the file the error came from, to name the
// directory that is missing or is not one.
std::string describe(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      const std::string missing = first_bad_directory(path, ENOENT);
      return missing.empty() ? "нет такого файла" : "нет такого каталога «" + shown(missing) + "»";
    }
    case ENOTDIR: {
      const std::string file = first_bad_directory(path, ENOTDIR);
      return file.empty() ? "часть пути\u00A0— не каталог"
                          : "часть пути «" + shown(file) + "»\u00A0— не каталог";
    }
    case EBUSY:
      return "файл занят: его записывает другая программа";
    case zgr::rt::kRefusedLink:
      return "запись по символической ссылке другого пользователя в общем каталоге запрещена";
    default:
      return cli::system_error_text(error);
  }
}

std::string size_text(std::size_t bytes) {
  return cli::counted(bytes, cli::kBytes);
}

// Reads the input once, and only a plain file of a size the formats can hold: a pipe, a device
// or a directory is refused without waiting for a writer, and nothing past the limit is read.
bool read_input(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = describe(errno, path);
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = describe(errno, path);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "это каталог, а не файл";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "это не обычный файл (канал, устройство или сокет)";
    return false;
  }
  const std::size_t limit = std::max(kLargestPicture, kLargestPng);
  const auto too_large = [&](std::size_t size) {
    why = "файл слишком велик (" + size_text(size) + "); предел для файла картинки\u00A0— " +
          size_text(kLargestPicture) + ", для PNG\u00A0— " + size_text(kLargestPng);
    return false;
  };
  if (static_cast<std::uintmax_t>(st.st_size) > limit)
    return too_large(static_cast<std::size_t>(st.st_size));
  bytes.resize(limit + 1);  // one byte more shows a file that grew since fstat
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = describe(errno, path);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > limit) return too_large(got);
  bytes.resize(got);
  return true;
}

// Replaces the target only once every byte is on the disk, as the editor's own saves do.
bool write_replacing(const std::string& path, const std::vector<std::uint8_t>& bytes,
                     std::string& why) {
  int error = 0;
  std::unique_ptr<zgr::rt::ByteSink> sink = zgr::rt::open_replacing_file(path, &error);
  if (sink) error = sink->write(bytes);
  if (sink && error == 0) error = sink->commit();
  if (error != 0) why = describe(error, path);
  return error == 0;
}

int picture_to_png(const std::vector<std::uint8_t>& file, const std::string& in,
                   const std::string& out, int scale_x, int scale_y) {
  if (file.empty() || file[0] != 0xFD)
    return fail(shown(in) + ": это не файл картинки и не PNG (нет заголовка 0xFD)");
  if (file.size() < 7) return fail(shown(in) + ": файл картинки обрывается на заголовке");
  if (file.size() > kLargestPicture)
    return fail(shown(in) + ": файл картинки слишком велик (" + size_text(file.size()) +
                "; предел\u00A0— " + size_text(kLargestPicture) + ")");
  // As the editor's Load shows it: from the start of display memory, whatever offset the
  // header names.
  DisplayMemory screen{};
  if (zgr::rt::load_picture_bytes(screen, file, 0) != 0)
    return fail(shown(in) + ": файл картинки не удаётся считать");

  std::vector<std::uint8_t> png;
  std::string why;
  if (!zgr::convert::encode_screen_png(screen, scale_x, scale_y, png, why))
    return fail("не удаётся создать PNG: " + why);
  if (!write_replacing(out, png, why))
    return fail("не удаётся записать «" + shown(out) + "»: " + why);
  return 0;
}

int png_to_picture(const std::vector<std::uint8_t>& file, const std::string& in,
                   const std::string& out) {
  std::string why;
  zgr::convert::ColourImage image;
  if (!zgr::convert::decode_png_colours(file, zgr::rt::kScreenWidth, zgr::rt::kScreenHeight, image,
                                        why))
    return fail(shown(in) + ": " + why);

  DisplayMemory screen{};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      zgr::rt::write_pixel(screen, x, y,
                           image.colours[static_cast<std::size_t>(y) * image.width + x]);
  if (!write_replacing(out, zgr::rt::picture_file_bytes(screen), why))
    return fail("не удаётся записать «" + shown(out) + "»: " + why);
  return 0;
}

int run(int argc, char** argv) {
  std::vector<std::string> positional;
  int scale_x = 1, scale_y = 1;
  bool scaled = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      cli::print_in_locale(stdout, kUsage);
      return cli::wrote_stdout(kProgram) ? 0 : 1;
    } else if (arg == "--version") {
      std::printf("%s %s\n", kProgram, ZGR_VERSION);
      return cli::wrote_stdout(kProgram) ? 0 : 1;
    } else if ((arg == "--aspect" || arg == "--scale") && scaled) {
      // The usage offers one or the other; taking the last silently would hide a typing slip.
      return bad_usage("задайте что-то одно: --scale N или --aspect");
    } else if (arg == "--aspect") {
      scale_x = 5;
      scale_y = 6;
      scaled = true;
    } else if (arg == "--scale") {
      if (i + 1 >= argc) return bad_usage("после --scale нужно число от 1 до 16");
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(argv[++i], &end, 10);
      if (*argv[i] == '\0' || *end != '\0' || errno != 0 || n < 1 || n > 16)
        return bad_usage("--scale: нужно число от 1 до 16, а не «" + shown(argv[i]) + "»");
      scale_x = scale_y = static_cast<int>(n);
      scaled = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return bad_argument(arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return bad_usage("нужны два имени файла: что преобразовать и куда");
  const std::string& in = positional[0];
  const std::string& out = positional[1];

  std::vector<std::uint8_t> file;
  std::string why;
  if (!read_input(in, file, why)) return fail("не удаётся прочитать «" + shown(in) + "»: " + why);
  if (zgr::convert::looks_like_png(file)) {
    if (scaled) return bad_usage("--scale и --aspect нужны только при записи PNG");
    return png_to_picture(file, in, out);
  }
  return picture_to_png(file, in, out, scale_x, scale_y);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("не хватает памяти");
  } catch (const std::exception& e) {
    return fail(std::string("внутренняя ошибка (") + e.what() + ")");
  }
}
