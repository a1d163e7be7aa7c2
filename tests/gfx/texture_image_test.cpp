/*
 * These tests cover pictures with a header: PNG and DDS cube maps decoded from memory, then the
 * same kinds and JPEG loaded through the texture cache by name. Small files are built in code, so
 * every expected byte can be worked out, and damaged variants come from cutting or altering them.
 * The cache tests also run the sample data generator, which has to happen before textures are
 * asked for. They follow how a name leads to a folder: the picture folder normally, the skin
 * folders while LoadingSkins is set.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/dds_cube.h"
#include "gfx/image_decode.h"
#include "texture_fixture.h"

namespace {

// The generator's data folder in the working folder.
void GenerateSampleData() {
  // The command writes into the current folder, which the fixture's TempFolder provides. ASSERT_EQ
  // returns from the function it stands in, so this helper has to return void.
  std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// Binary mode keeps the bytes as they are; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pointer is valid only as long as the string lives and is not changed.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A 4 x 2 PNG with alpha: pixel (x, y) = (60 x x, 100 y, 7, 40 x + 1).
std::string SmallPng() {
  png_image png;
  // libpng wants the structure zeroed and its version set before use.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = 4;
  png.height = 2;
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      pixels.insert(pixels.end(), {static_cast<uint8_t>(60 * x), static_cast<uint8_t>(100 * y), 7,
                                   static_cast<uint8_t>(40 * x + 1)});
  // The first call has no buffer and only reports the size needed; the second writes the file and
  // sets size to the bytes used, to which the string is then trimmed.
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// Appends the lowest byte first, whatever the byte order of the host: 124 becomes 7C 00 00 00.
void Word(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) *out += static_cast<char>(v >> (8 * i));
}

// An uncompressed 32-bit cube map of edge 2 with two mip levels; face f is
// filled with (40 f, 255 - 40 f, 9, 255) at level 0 and 1 at level 1.
std::string SmallCube(uint32_t caps2 = 0xFE00, size_t cut = 0) {
  std::string s = "DDS ";
  // 31 words make the 124 bytes named in the first one; with the magic, pixels start at byte 128.
  // The masks put blue in the lowest byte, hence the order of the bytes written below.
  const uint32_t header[31] = {124, 0x2100F, 2, 2, 8, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000,
                               0x401008, caps2, 0, 0, 0};
  for (uint32_t v : header) Word(&s, v);
  for (int face = 0; face < 6; ++face) {
    for (int i = 0; i < 4; ++i) {
      s += static_cast<char>(9);                  // blue
      s += static_cast<char>(255 - 40 * face);    // green
      s += static_cast<char>(40 * face);          // red
      s += static_cast<char>(255);                // alpha
    }
    // The single pixel of level 1 follows its own face's level 0, so faces lie 16 + 4 = 20 bytes
    // apart. A reader has to step over it to reach the next face.
    s += std::string("\x01\x01\x01\x01", 4);
  }
  // Drops bytes from the end, which shortens the last face.
  if (cut) s.resize(s.size() - cut);
  return s;
}

}  // namespace

TEST(TextureImageDecode, PngWithAlpha) {
  std::string png = SmallPng();
  DecodedImage image;
  ASSERT_EQ(DecodeImage(Bytes(png), png.size(), &image), 1);
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.faces, 1);
  EXPECT_TRUE(image.hasAlpha);
  // Row 1, column 3: (180, 100, 7, 121) by the formula above SmallPng.
  const uint8_t* p = &image.pixels[(1 * 4 + 3) * 4];
  EXPECT_EQ(p[0], 180);
  EXPECT_EQ(p[1], 100);
  EXPECT_EQ(p[2], 7);
  EXPECT_EQ(p[3], 121);
  std::string cut = png.substr(0, png.size() / 2);
  EXPECT_EQ(DecodeImage(Bytes(cut), cut.size(), &image), 0);
  EXPECT_EQ(DecodeImage(Bytes(std::string("hello")), 5, &image), 0);
}

TEST(TextureImageDecode, CubeMaps) {
  std::string dds = SmallCube();
  DecodedImage image;
  ASSERT_EQ(DecodeDdsCube(Bytes(dds), dds.size(), &image), 1);
  EXPECT_EQ(image.faces, 6);
  EXPECT_EQ(image.width, 2);
  // Six faces of four pixels at four bytes: only level 0 is kept.
  ASSERT_EQ(image.pixels.size(), 6u * 4 * 4);
  const uint8_t* face5 = &image.pixels[5 * 16];
  // Face 5 has red 40 x 5 = 200 and green 255 - 200 = 55; the file's blue-first order has been
  // turned to red first.
  EXPECT_EQ(face5[0], 200);
  EXPECT_EQ(face5[1], 55);
  EXPECT_EQ(face5[2], 9);
  EXPECT_EQ(face5[3], 255);
  // Five faces, a short file, a bad magic: refused.
  std::string fiveFaces = SmallCube(0x7E00), shortFile = SmallCube(0xFE00, 1), magic = dds;
  magic[0] = 'X';
  EXPECT_EQ(DecodeDdsCube(Bytes(fiveFaces), fiveFaces.size(), &image), 0);
  EXPECT_EQ(DecodeDdsCube(Bytes(shortFile), shortFile.size(), &image), 0);
  EXPECT_EQ(DecodeDdsCube(Bytes(magic), magic.size(), &image), 0);
  // 60 bytes end inside the header.
  EXPECT_EQ(DecodeDdsCube(Bytes(dds), 60, &image), 0);
}

TEST_F(TextureCacheTest, NamesWithADotAndCubeMapsFromThePictureFolder) {
  GenerateSampleData();
  // A name with a dot is taken as a file name in data\pic, extension included.
  Texture* jpg = GetTexture("small_3.jpg", D3DFMT_R5G6B5);
  ASSERT_NE(jpg, NullTexture);
  EXPECT_STREQ(jpg->sourcePath, "data\\pic\\small_3.jpg");
  EXPECT_EQ(jpg->width, 128);
  EXPECT_EQ(jpg->height, 64);
  EXPECT_EQ(jpg->format, D3DFMT_R5G6B5);
  EXPECT_EQ(jpg->mipLevels, -1);
  EXPECT_EQ(jpg->cube, 0);
  // Ground (bottom row) of picture 3: about (100, 120, 70).
  uint16_t ground = Device(jpg)->Pixel16(0, 0, 63);
  EXPECT_NEAR((ground >> 11) * 8, 100, 12);
  EXPECT_NEAR(((ground >> 5) & 63) * 4, 120, 12);

  dir.WriteFile("data/pic/pic.png", SmallPng());
  Texture* png = GetTexture("pic.png", D3DFMT_UNKNOWN);
  ASSERT_NE(png, NullTexture);
  EXPECT_EQ(png->format, D3DFMT_A8R8G8B8) << "the file's own format";

  dir.WriteFile("data/pic/env.dds", SmallCube());
  Texture* env = GetTexture("env.dds", D3DFMT_R5G6B5);
  ASSERT_NE(env, NullTexture);
  EXPECT_EQ(env->cube, 1);
  EXPECT_EQ(Device(env)->faces, 6);
  // Without the cube map flags the same file is refused.
  dir.WriteFile("data/pic/flat.dds", SmallCube(0));
  EXPECT_EQ(GetTexture("flat.dds", D3DFMT_R5G6B5), NullTexture);

  Texture* board = GetTexture("AD9", D3DFMT_R5G6B5);
  ASSERT_NE(board, NullTexture);
  EXPECT_EQ(board->width, 64);
  Texture* dust = GetTexture("DUSTALPHA", D3DFMT_R5G6B5);
  ASSERT_NE(dust, NullTexture);
  EXPECT_EQ(dust->format, D3DFMT_A4R4G4B4);
  EXPECT_EQ(Device(dust)->Pixel16(0, 32, 32) & 0x0FFF, 0x0FFF) << "white puff";
  // The top four bits are alpha: the puff is denser in the middle than near its left edge.
  EXPECT_GT(Device(dust)->Pixel16(0, 32, 32) >> 12, Device(dust)->Pixel16(0, 2, 32) >> 12);
}

TEST_F(TextureCacheTest, SkinsFromSkinsThenSkinsX) {
  GenerateSampleData();
  // The extra skin exists only in skins_x, so finding it proves the second folder is searched.
  dir.WriteFile("data/skins_x/DR1_extra.jpg", ReadAll("data/skins/DR1_default.jpg"));
  // A broken file under the same name in skins_x: the default skin loads only if skins is tried
  // first.
  dir.WriteFile("data/skins_x/DR1_default.jpg", "not a jpeg");
  LoadingSkins = 1;
  Texture* main = GetTexture("DR1_default", D3DFMT_R5G6B5);
  Texture* extra = GetTexture("DR1_extra", D3DFMT_R5G6B5);
  Texture* none = nullptr;
  EXPECT_EQ(LoadNamedTexture("DR1_none", D3DFMT_R5G6B5, &none), -2);
  // Switched back before the ASSERTs, which can leave the test early.
  LoadingSkins = 0;
  ASSERT_NE(main, NullTexture);
  EXPECT_STREQ(main->sourcePath, "data\\skins\\DR1_default.jpg");
  EXPECT_EQ(main->width, 256);
  ASSERT_NE(extra, NullTexture);
  EXPECT_STREQ(extra->sourcePath, "data\\skins_x\\DR1_extra.jpg");
  EXPECT_EQ(none, NullTexture);
  // A failed search leaves the last path tried in the cached object.
  EXPECT_STREQ(FindTexture("DR1_none")->sourcePath, "data\\skins_x\\DR1_none.jpg");
  // Red body colour of the skin.
  uint16_t body = Device(main)->Pixel16(0, 10, 10);
  EXPECT_NEAR((body >> 11) * 8, 200, 12);
}
