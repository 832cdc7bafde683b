#include "png_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "runtime/frame.h"
#include "russian_numbers.h"

namespace zgr::convert {

int nearest_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < 4; ++i) {
    const long dr = static_cast<long>((rt::kDefaultPalette[i] >> 16) & 0xFF) - r;
    const long dg = static_cast<long>((rt::kDefaultPalette[i] >> 8) & 0xFF) - g;
    const long db = static_cast<long>(rt::kDefaultPalette[i] & 0xFF) - b;
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// libpng's own messages are English: the user is told this instead.
constexpr const char* kLibpngFailed = "сбой библиотеки libpng";

bool encode_screen_png(const rt::DisplayMemory& screen, int scale_x, int scale_y,
                       std::vector<std::uint8_t>& png, std::string& error) {
  const int width = rt::kScreenWidth * scale_x;
  const int height = rt::kScreenHeight * scale_y;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = &indices[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width; ++x) row[x] = rt::read_pixel(screen, x / scale_x, y / scale_y);
  }
  std::uint8_t colormap[4 * 3];
  for (int i = 0; i < 4; ++i) {
    colormap[3 * i] = (rt::kDefaultPalette[i] >> 16) & 0xFF;
    colormap[3 * i + 1] = (rt::kDefaultPalette[i] >> 8) & 0xFF;
    colormap[3 * i + 2] = rt::kDefaultPalette[i] & 0xFF;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 4;  // libpng then writes 2 bits a pixel
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), width, colormap)) {
    error = kLibpngFailed;
    return false;
  }
  png.resize(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, indices.data(), width, colormap)) {
    error = kLibpngFailed;
    return false;
  }
  png.resize(size);
  return true;
}

bool looks_like_png(const std::vector<std::uint8_t>& file) {
  return file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0;
}

namespace {

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// What a walk over the chunks found out before libpng sees a byte of them.
struct ChunkWalk {
  std::size_t end = 0;  // just past IEND
  std::uint32_t width = 0, height = 0;
  std::size_t image_data = 0;  // bytes of all IDAT chunks together
  std::size_t raw_bound = 0;   // most bytes the image can inflate to, filter bytes included
};

// libpng sizes a chunk's buffer from the length the chunk claims, so a short file that claims a
// huge chunk would cost memory in proportion to the lie: every claim is checked against the file.
bool walk_chunks(const std::vector<std::uint8_t>& file, ChunkWalk& walk, std::string& error) {
  std::size_t at = 8;
  bool header = false;
  while (at + 12 <= file.size()) {
    const std::size_t length = be32(&file[at]);
    if (length > file.size() - at - 12) break;
    const std::uint8_t* type = &file[at + 4];
    const std::uint8_t* data = &file[at + 8];
    if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
      header = true;
      walk.width = be32(data);
      walk.height = be32(data + 4);
      static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
      const int bits = data[8] * (data[9] < 7 ? kChannels[data[9]] : 4);
      const std::size_t row = (std::size_t{walk.width} * bits + 7) / 8;
      // Interlacing adds at most a filter byte and a partial byte per pass and row.
      walk.raw_bound = std::size_t{walk.height} * (row + 1 + (data[12] != 0 ? 14 : 0));
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      walk.image_data += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      walk.end = at + 12 + length;
      return true;
    }
    if (!header) {
      error = "PNG повреждён: первым должен идти блок IHDR";
      return false;
    }
    at += 12 + length;
  }
  error = "PNG обрывается: файл неполный";
  return false;
}

// "W×H": a PNG's size in pixels as the messages write it.
std::string size_text(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + "×" + std::to_string(height);
}

std::string too_large(std::uint64_t width, std::uint64_t height, int max_width, int max_height) {
  return "размер PNG " + size_text(width, height) + " точек, а нужно не больше " +
         size_text(max_width, max_height);
}

// The chunk libpng names at the start of its message ("IDAT: CRC error"), or "".
std::string chunk_named(const std::string& message) {
  if (message.size() < 6 || message[4] != ':') return "";
  for (int i = 0; i < 4; ++i) {
    const char c = message[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return "";
  }
  return message.substr(0, 4);
}

// Turns what libpng says (English) into what the user is told (Russian only); the chunk it
// names is kept.
std::string libpng_refusal(const std::string& message) {
  const std::string chunk = chunk_named(message);
  if (message.find("CRC") != std::string::npos)
    return "PNG повреждён: не сходится контрольная сумма" +
           (chunk.empty() ? std::string() : " блока " + chunk);
  if (message.find("Not enough image data") != std::string::npos ||
      message.find("Truncated") != std::string::npos)
    return "PNG обрывается: данных изображения не хватает";
  if (chunk.empty()) return "PNG повреждён";
  return "PNG повреждён: ошибка в блоке " + chunk;
}

// The state of one progressive read; libpng's callbacks fill it.
struct Reading {
  int max_width = 0, max_height = 0;
  std::string error;  // set before png_error so that it is the message kept
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  std::size_t row_bytes = 0;
  int last_pass = 0;           // 6 for an interlaced image
  bool last_row_seen = false;  // image data that ends early leaves libpng content, not us
  bool complete = false;
};

void on_error(png_structp png, png_const_charp message) {
  auto* reading = static_cast<Reading*>(png_get_error_ptr(png));
  if (reading->error.empty()) reading->error = libpng_refusal(message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_info(png_structp png, png_infop info) {
  auto* reading = static_cast<Reading*>(png_get_progressive_ptr(png));
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width > static_cast<png_uint_32>(reading->max_width) ||
      height > static_cast<png_uint_32>(reading->max_height)) {
    reading->error = too_large(width, height, reading->max_width, reading->max_height);
    png_error(png, "too large");
  }
  // Every kind of PNG arrives as 8-bit RGBA rows, in sRGB unless the file says otherwise.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_gamma(png, PNG_DEFAULT_sRGB, PNG_DEFAULT_sRGB);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  reading->width = static_cast<int>(width);
  reading->height = static_cast<int>(height);
  reading->row_bytes = png_get_rowbytes(png, info);
  reading->last_pass = png_get_interlace_type(png, info) == PNG_INTERLACE_NONE ? 0 : 6;
  reading->rgba.assign(reading->row_bytes * height, 0);
}

void on_row(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  auto* reading = static_cast<Reading*>(png_get_progressive_ptr(png));
  if (number >= static_cast<png_uint_32>(reading->height)) return;
  if (row) png_progressive_combine_row(png, &reading->rgba[number * reading->row_bytes], row);
  if (pass == reading->last_pass && number + 1 == static_cast<png_uint_32>(reading->height))
    reading->last_row_seen = true;
}

void on_end(png_structp png, png_infop) {
  static_cast<Reading*>(png_get_progressive_ptr(png))->complete = true;
}

// Feeds the file to libpng's progressive reader. It inflates image data only until the last row
// is complete and skips any compressed data after it, so a small file cannot make it inflate
// gigabytes. No C++ object with a destructor lives in this frame across the longjmp.
bool read_progressively(const std::vector<std::uint8_t>& file, std::size_t end, Reading& reading) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, on_error, on_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_progressive_read_fn(png, &reading, on_info, on_row, on_end);
    png_process_data(png, info, const_cast<png_bytep>(file.data()), end);
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace

bool decode_png_colours(const std::vector<std::uint8_t>& file, int max_width, int max_height,
                        ColourImage& out, std::string& error) {
  if (!looks_like_png(file)) {
    error = "это не PNG";
    return false;
  }
  ChunkWalk walk;
  if (!walk_chunks(file, walk, error)) return false;
  if (walk.width > static_cast<std::uint32_t>(max_width) ||
      walk.height > static_cast<std::uint32_t>(max_height)) {
    error = too_large(walk.width, walk.height, max_width, max_height);
    return false;
  }
  // Compressed data rarely outgrows what it holds; twice that and 64 KiB is room for any
  // encoder, and more is data past the end of the image.
  if (walk.image_data > 2 * walk.raw_bound + 65536) {
    error =
        "в PNG слишком много данных изображения: " + cli::counted(walk.image_data, cli::kBytes) +
        " сжатых данных для картинки " + size_text(walk.width, walk.height) + " точек";
    return false;
  }
  Reading reading;
  reading.max_width = max_width;
  reading.max_height = max_height;
  if (!read_progressively(file, walk.end, reading)) {
    error = reading.error.empty() ? "не хватает памяти для чтения PNG" : reading.error;
    return false;
  }
  if (!reading.complete || !reading.last_row_seen) {
    error = "PNG обрывается: данных изображения не хватает";
    return false;
  }
  out.width = reading.width;
  out.height = reading.height;
  out.colours.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* row = &reading.rgba[static_cast<std::size_t>(y) * reading.row_bytes];
    for (int x = 0; x < out.width; ++x) {
      // Transparent parts count as black: each channel is weighted by its alpha.
      const std::uint8_t* p = row + 4 * x;
      auto over_black = [&](int c) { return static_cast<std::uint8_t>((c * p[3] + 127) / 255); };
      out.colours[static_cast<std::size_t>(y) * out.width + x] = static_cast<std::uint8_t>(
          nearest_colour(over_black(p[0]), over_black(p[1]), over_black(p[2])));
    }
  }
  return true;
}

}  // namespace zgr::convert
