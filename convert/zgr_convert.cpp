// zgr-convert -- turns the editor's picture files into PNG images and PNG images into picture
// files, so pictures can leave and enter the editor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "png_picture.h"
#include "program_arguments.h"
#include "runtime/byte_sink.h"
#include "runtime/files.h"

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
    "      картинку редактора в PNG с палитрой из четырёх цветов, так, как её показывает\n"
    "      команда «Считывание» (с начала экрана); --scale N увеличивает в N раз (1..16),\n"
    "      --aspect даёт вид окна редактора 4:3 (5 раз по ширине, 6 раз по высоте)\n"
    "  zgr-convert ВХОД.png КАРТИНКА\n"
    "      PNG размером до 320x200 (в левый верхний угол) в картинку редактора;\n"
    "      каждая точка берёт ближайший из четырёх цветов\n"
    "  zgr-convert --help | --version\n"
    "Коды возврата: 0 - успех, 1 - ошибка перевода, 2 - неверные аргументы.\n";

int fail(const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n";
  return 1;
}

int bad_argument(const std::string& argument) {
  std::cerr << kProgram << ": неизвестный параметр «" << argument << "»\n"
            << "Подробнее: " << kProgram << " --help\n";
  return 2;
}

int bad_usage(const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n"
            << "Подробнее: " << kProgram << " --help\n";
  return 2;
}

// The system's errors in the user's language, for the few a converter meets.
std::string describe(int error) {
  switch (error) {
    case ENOENT:
      return "нет такого файла";
    case ENOTDIR:
      return "в пути нет такого каталога";
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EISDIR:
      return "это каталог";
    case ENOSPC:
    case EDQUOT:
      return "диск заполнен";
    case EROFS:
      return "файловая система только для чтения";
    case EIO:
      return "ошибка ввода-вывода";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case ELOOP:
      return "слишком много символических ссылок";
    case EBUSY:
      return "файл занят: его записывает другая программа";
    case zgr::rt::kRefusedLink:
      return "запись по символической ссылке другого пользователя в общем каталоге запрещена";
    default:
      return std::strerror(error);
  }
}

std::string size_text(std::size_t bytes) {
  return std::to_string(bytes) + " байт";
}

// Reads the input once, and only a plain file of a size the formats can hold: a pipe, a device
// or a directory is refused without waiting for a writer, and nothing past the limit is read.
bool read_input(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = describe(errno);
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = describe(errno);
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
    why = "файл слишком велик (" + size_text(size) + "): файл картинки не больше " +
          size_text(kLargestPicture) + ", PNG не больше " + size_text(kLargestPng);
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
      why = describe(errno);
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
  if (error != 0) why = describe(error);
  return error == 0;
}

int picture_to_png(const std::vector<std::uint8_t>& file, const std::string& in,
                   const std::string& out, int scale_x, int scale_y) {
  if (file.empty() || file[0] != 0xFD)
    return fail(in + ": это не файл картинки и не PNG (нет заголовка 0xFD)");
  if (file.size() < 7) return fail(in + ": файл картинки обрывается на заголовке");
  if (file.size() > kLargestPicture)
    return fail(in + ": файл картинки слишком велик (" + size_text(file.size()) + ", больше " +
                size_text(kLargestPicture) + " не бывает)");
  // As the editor's Load shows it: from the start of display memory, whatever offset the
  // header names.
  DisplayMemory screen{};
  if (zgr::rt::load_picture_bytes(screen, file, 0) != 0)
    return fail(in + ": картинка не загружается");

  std::vector<std::uint8_t> png;
  std::string why;
  if (!zgr::convert::encode_screen_png(screen, scale_x, scale_y, png, why))
    return fail("PNG не создан: " + why);
  if (!write_replacing(out, png, why)) return fail("не могу записать " + out + ": " + why);
  return 0;
}

int png_to_picture(const std::vector<std::uint8_t>& file, const std::string& in,
                   const std::string& out) {
  std::string why;
  zgr::convert::ColourImage image;
  if (!zgr::convert::decode_png_colours(file, zgr::rt::kScreenWidth, zgr::rt::kScreenHeight, image,
                                        why))
    return fail(in + ": " + why);

  DisplayMemory screen{};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      zgr::rt::write_pixel(screen, x, y,
                           image.colours[static_cast<std::size_t>(y) * image.width + x]);
  if (!write_replacing(out, zgr::rt::picture_file_bytes(screen), why))
    return fail("не могу записать " + out + ": " + why);
  return 0;
}

int run(int argc, char** argv) {
  std::vector<std::string> positional;
  int scale_x = 1, scale_y = 1;
  bool scaled = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      return cli::wrote_stdout(kProgram) ? 0 : 1;
    } else if (arg == "--version") {
      std::cout << kProgram << " " << ZGR_VERSION << "\n";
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
        return bad_usage("--scale: нужно число от 1 до 16, а не «" + std::string(argv[i]) + "»");
      scale_x = scale_y = static_cast<int>(n);
      scaled = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return bad_argument(arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return bad_usage("нужны два имени файла: что переводить и куда");
  const std::string& in = positional[0];
  const std::string& out = positional[1];

  std::vector<std::uint8_t> file;
  std::string why;
  if (!read_input(in, file, why)) return fail("не могу прочитать " + in + ": " + why);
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
    return fail(std::string("внутренняя ошибка: ") + e.what());
  }
}
