/*
 * Turns JPEG and PNG files held in memory into RGBA pixels, rows from the top. DecodeImage picks
 * the decoder by signature, and each decoder fills a local DecodedImage that is moved to the
 * caller only on success, so a failed call leaves the output untouched. JPEG errors leave the
 * library by a long jump, which is why that path is split into a plain inner function and a
 * callback that allocates the pixels.
 */
#include "gfx/image_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace {

// The JPEG library reports a fatal error by calling error_exit, which must
// not return; it jumps back to the decode call, which then fails.
struct JpegError {
  // Must stay the first member: JpegErrorExit casts the library's pointer to it back to the whole
  // JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1);
}

// Replaces the library's default handler, which would print warnings about damaged data.
void JpegQuiet(j_common_ptr, int) {}

// Kept apart from DecodeJpeg so that nothing with a destructor lives in the
// frame the error jump returns to.
bool DecodeJpegInto(const uint8_t* data, size_t size, jpeg_decompress_struct* info, JpegError* error,
                    uint8_t* (*grow)(void*, int, int), void* target) {
  info->err = jpeg_std_error(&error->manager);
  error->manager.error_exit = JpegErrorExit;
  error->manager.emit_message = JpegQuiet;
  // Set before the first library call that can fail, so the jump always has a live target.
  // Destroying is valid even then because DecodeJpeg zeroed the structure.
  if (setjmp(error->back)) {
    jpeg_destroy_decompress(info);
    return false;
  }
  jpeg_create_decompress(info);
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  // The limit of 16384 each way bounds the pixel buffer to 1 GiB at four bytes per pixel.
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || info->image_width > 16384 ||
      info->image_height > 16384) {
    jpeg_destroy_decompress(info);
    return false;
  }
  info->out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(info);
  uint8_t* pixels = grow(target, static_cast<int>(info->output_width), static_cast<int>(info->output_height));
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = pixels + static_cast<size_t>(info->output_scanline) * info->output_width * 4;
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  jpeg_destroy_decompress(info);
  return true;
}

uint8_t* GrowImage(void* target, int width, int height) {
  DecodedImage* image = static_cast<DecodedImage*>(target);
  image->width = width;
  image->height = height;
  image->faces = 1;
  image->hasAlpha = false;
  image->pixels.assign(static_cast<size_t>(width) * height * 4, 255);
  return image->pixels.data();
}

}  // namespace

int DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return 0;
  DecodedImage image;
  jpeg_decompress_struct info;
  JpegError error;
  std::memset(&info, 0, sizeof info);
  if (!DecodeJpegInto(data, size, &info, &error, GrowImage, &image)) return 0;
  if (image.width <= 0 || image.height <= 0) return 0;
  *out = std::move(image);
  return 1;
}

int DecodePng(const uint8_t* data, size_t size, DecodedImage* out) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return 0;
  // Read before the next line overwrites the format with the requested output, which has alpha
  // whatever the file holds.
  bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_RGBA;
  if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
    png_image_free(&png);
    return 0;
  }
  DecodedImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.faces = 1;
  image.hasAlpha = alpha;
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return 0;
  }
  *out = std::move(image);
  return 1;
}

int DecodeImage(const uint8_t* data, size_t size, DecodedImage* out) {
  static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The size test comes first so that a short buffer is not read past its end. Anything that is
  // not PNG goes to DecodeJpeg, which checks its own signature.
  if (size >= 8 && std::memcmp(data, pngSignature, 8) == 0) return DecodePng(data, size, out);
  return DecodeJpeg(data, size, out);
}
