/*
 * These tests drive the texture cache over the in-memory device of TextureCacheTest: files go into
 * the test's own folder, textures are asked for by name, and the resulting Texture and its device
 * pixels are inspected. They cover loading from .raw files, the size settings, the failure codes,
 * creation by code, release and restore around a reset, and the binding of stages. The cache, its
 * settings and RawImageOverride are globals, so the fixture sets them up anew for each test.
 * Pictures are mostly position-dependent patterns, so that a pixel read from the wrong place or
 * level gives a wrong value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/message_list.h"
#include "texture_fixture.h"

namespace {

// Expected values go through ToR5G6B5 itself, so these tests check which colour lands where; the
// packing has its own test with literal values in texture_file_test.cpp.
uint16_t Rgb565(int r, int g, int b) {
  const uint8_t p[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
  return ToR5G6B5(p);
}

}  // namespace

TEST_F(TextureCacheTest, RawColourFileBecomesA565MipChain) {
  dir.WriteFile("data/pic/board.raw", RawColours(128));
  // One byte short of 128 x 128 x 3 = 49152, so the length fits no picture.
  dir.WriteFile("data/pic/short.raw", std::string(49151, 'x'));
  Texture* t = GetTexture("board", D3DFMT_A8R8G8B8);
  ASSERT_NE(t, NullTexture);
  EXPECT_EQ(t->width, 128);
  EXPECT_EQ(t->height, 128);
  EXPECT_EQ(t->format, D3DFMT_R5G6B5) << "the requested format is ignored for .raw";
  EXPECT_EQ(t->managed, 1);
  // 128, 64, 32, 16, 8, 4, 2 and 1 make eight levels.
  EXPECT_EQ(t->mipLevels, 8);
  EXPECT_EQ(t->alphaRef, 0);
  EXPECT_STREQ(t->sourcePath, "data\\pic\\board.raw");
  MemoryDeviceTexture* d = Device(t);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->managed, 1);
  // Pixel (2, 3) of the pattern is (2 x 16, 3 x 16, 200).
  EXPECT_EQ(d->Pixel16(0, 2, 3), Rgb565(32, 48, 200));
  // Level 1 pixel (1, 0) is the mean of x 2..3, y 0..1: red 40, green 8.
  EXPECT_EQ(d->Pixel16(1, 1, 0), Rgb565(40, 8, 200));
  EXPECT_EQ(d->levels.back().size(), 2u) << "the last level is 1 x 1";
  // Red runs 0..240 over each 16 columns: mean over 128 x 128 is 120.
  EXPECT_EQ(t->averageColour.r, 120);
  EXPECT_EQ(t->averageColour.b, 200);
  // The format differs from the first request, yet the same object comes back: a name is cached
  // once, whatever format is asked for later.
  EXPECT_EQ(GetTexture("board", D3DFMT_R5G6B5), t) << "cached";

  Texture* bad = nullptr;
  // The code tells the reason for the failure, while the out pointer still receives NullTexture.
  EXPECT_EQ(LoadNamedTexture("short", D3DFMT_R5G6B5, &bad), -1);
  EXPECT_EQ(bad, NullTexture);
}

TEST_F(TextureCacheTest, AlphaAndAlphaTestTextures) {
  std::string alphas(16384, '\0');
  // Rows are 128 wide and the values wrap at 256, so in row 0 the alpha equals x.
  for (int i = 0; i < 16384; ++i) alphas[i] = static_cast<char>(i & 0xFF);
  dir.WriteFile("data/pic/DUSTALPHA.raw", alphas);
  // No DUST.raw is written beside the alpha file; the colour is then taken as white.
  Texture* dust = GetTexture("DUSTALPHA", D3DFMT_R5G6B5);
  ASSERT_NE(dust, NullTexture);
  EXPECT_EQ(dust->format, D3DFMT_A4R4G4B4);
  EXPECT_EQ(dust->width, 128);
  EXPECT_EQ(Device(dust)->Pixel16(0, 0, 0), 0x0FFF) << "white, alpha 0";
  // Four bits of alpha are kept: 127 >> 4 = 7.
  EXPECT_EQ(Device(dust)->Pixel16(0, 127, 0), 0x7FFF) << "white, alpha 127";
  EXPECT_EQ(dust->averageColour.r, 255);

  // 64 bytes are 8 x 8 alphas; pixels 1 and 2 of the top row stand on either side of the reference
  // 128.
  std::string cut(64, '\0');
  cut[1] = 127;
  cut[2] = static_cast<char>(128);
  dir.WriteFile("data/pic/fenceATEST.raw", cut);
  dir.WriteFile("data/pic/fence.raw", std::string(8 * 8 * 3, '\xF0'));
  Texture* fence = GetTexture("fenceATEST", D3DFMT_R5G6B5);
  ASSERT_NE(fence, NullTexture);
  EXPECT_EQ(fence->format, D3DFMT_A1R5G5B5);
  EXPECT_EQ(fence->alphaRef, 128);
  EXPECT_EQ(Device(fence)->Pixel16(0, 1, 0) & 0x8000, 0) << "alpha 127 is cut";
  EXPECT_EQ(Device(fence)->Pixel16(0, 2, 0) & 0x8000, 0x8000) << "alpha 128 is drawn";
  // 0xF0 >> 3 = 30 in each channel: (30 << 10) | (30 << 5) | 30 = 0x7BDE.
  EXPECT_EQ(Device(fence)->Pixel16(0, 2, 0) & 0x7FFF, 0x7BDE) << "colour from the base name's file";
  fence->Bind(0);
  EXPECT_EQ(device.alphaTestEnabled, 1);
  EXPECT_EQ(device.alphaReference, 128);
  // The alpha test is device state, so binding a texture without a reference has to switch it off
  // again.
  dust->Bind(0);
  EXPECT_EQ(device.alphaTestEnabled, 0);

  // An alpha file that does not match its colour file is refused.
  dir.WriteFile("data/pic/oddALPHA.raw", std::string(100, '\x10'));
  // 8 x 8 colours need 64 alphas, not 100.
  dir.WriteFile("data/pic/odd.raw", std::string(8 * 8 * 3, '\x10'));
  EXPECT_EQ(GetTexture("oddALPHA", D3DFMT_R5G6B5), NullTexture);
}

TEST_F(TextureCacheTest, MaxAndHalfTextureResolution) {
  dir.WriteFile("data/pic/big.raw", RawColours(1024));
  dir.WriteFile("data/pic/mid.raw", RawColours(512));
  dir.WriteFile("data/pic/tiny.raw", RawColours(4));
  // Halving and the maximum do not add up: 1024 with a maximum of 256 stays at 256 when halved,
  // not 128. A maximum below 1 gives a single pixel.
  struct Case {
    const char* name;
    int maxRes, half, size;
  } cases[] = {{"big", 256, 0, 256}, {"big", 256, 1, 256}, {"mid", 256, 1, 256}, {"mid", 4096, 1, 256},
               {"mid", 4096, 0, 512}, {"tiny", 0, 0, 1},   {"tiny", -5, 0, 1},  {"tiny", 4096, 1, 2}};
  for (const Case& c : cases) {
    // The names repeat between cases, and a texture still cached would come back at the size of
    // the earlier settings.
    FreeAllTextures(1);
    CfgMaxTexRes = c.maxRes;
    CfgHalfTexRes = c.half;
    Texture* t = GetTexture(c.name, D3DFMT_R5G6B5);
    ASSERT_NE(t, NullTexture) << c.name;
    EXPECT_EQ(t->width, c.size) << c.name << " " << c.maxRes << " " << c.half;
    EXPECT_EQ(Device(t)->width, c.size);
  }
}

// The first failed request returns NullTexture but leaves an object under the name, without a
// device texture. Later requests find that object, so callers must expect a texture that is not
// NullTexture and still has nothing to draw with.
TEST_F(TextureCacheTest, FailedLoadsStayCachedAsFailed) {
  Texture* first = GetTexture("nothere", D3DFMT_R5G6B5);
  EXPECT_EQ(first, NullTexture);
  Texture* object = FindTexture("nothere");
  ASSERT_NE(object, nullptr);
  EXPECT_NE(object, NullTexture);
  EXPECT_EQ(object->deviceTexture, nullptr);
  EXPECT_EQ(GetTexture("nothere", D3DFMT_R5G6B5), object) << "the failed object, drawn untextured";
  EXPECT_EQ(FindTexture("never"), nullptr) << "FindTexture does not load";
  // NullTexture and "nothere"; looking up "never" added nothing.
  EXPECT_EQ(CachedTextureCount(), 2);

  Texture* none = nullptr;
  // Each cause has its own code: -1 for an unusable name, -2 for a missing file, -3 for one that
  // does not decode, -4 when the device cannot create the texture.
  EXPECT_EQ(LoadNamedTexture("", D3DFMT_R5G6B5, &none), -1);
  EXPECT_EQ(none, NullTexture);
  EXPECT_EQ(LoadTextureFile("x", "data\\pic\\missing.jpg", D3DFMT_R5G6B5, &none), -2);
  dir.WriteFile("data/pic/broken.jpg", std::string("\xFF\xD8\xFF\xE0 not really", 15));
  EXPECT_EQ(LoadTextureFile("broken.jpg", "data\\pic\\broken.jpg", D3DFMT_R5G6B5, &none), -3);
  dir.WriteFile("data/pic/ok.raw", RawColours(2));
  device.failCreates = 1;
  EXPECT_EQ(LoadTextureFile("ok", "data\\pic\\ok.raw", D3DFMT_R5G6B5, &none), -4);
  EXPECT_EQ(FindTexture("ok")->deviceTexture, nullptr);
}

TEST_F(TextureCacheTest, OverlongNamesAreRefusedNotCut) {
  ClearMessages();
  // 31 characters is the longest name accepted. Both files exist, so the refusal can only come
  // from the length.
  std::string name31(31, 'n'), name32(32, 'n');
  dir.WriteFile("data/pic/" + name31 + ".raw", RawColours(2));
  dir.WriteFile("data/pic/" + name32 + ".raw", RawColours(2));
  EXPECT_NE(GetTexture(name31.c_str(), D3DFMT_R5G6B5), NullTexture);
  EXPECT_EQ(GetTexture(name32.c_str(), D3DFMT_R5G6B5), NullTexture);
  // A name cut to 31 characters would match the texture loaded just before and return the wrong
  // picture.
  EXPECT_EQ(FindTexture(name32.c_str()), nullptr);
  EXPECT_EQ(FindTexture(name31.c_str())->width, 2);
  Texture* out = nullptr;
  EXPECT_EQ(CreateTexture(name32.c_str(), 4, 4, D3DFMT_R5G6B5, &out, TEXTURE_DYNAMIC, 1, 0), -1);
  // CreateTexture leaves null here, unlike the loading calls, which hand out NullTexture.
  EXPECT_EQ(out, nullptr);
  // The name "p" is fine; the path of 64 characters is what gets refused.
  std::string path(64, 'p');
  EXPECT_EQ(LoadTextureFile("p", path.c_str(), D3DFMT_R5G6B5, &out), -1);
  EXPECT_EQ(FindTexture("p"), nullptr);
}

TEST_F(TextureCacheTest, RawImageOverride) {
  std::vector<uint8_t> pixels(4 * 4 * 4, 0);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 255, pixels[i + 3] = 255;
  // The edge length and RGBA pixels stand in for a file. The override is cleared straight after
  // the load, before an ASSERT can leave the test.
  RawImageOverride = {4, pixels.data()};
  Texture* t = GetTexture("plate", D3DFMT_R5G6B5);
  RawImageOverride = {0, nullptr};
  ASSERT_NE(t, NullTexture) << "no file needed";
  EXPECT_EQ(t->width, 4);
  EXPECT_EQ(Device(t)->Pixel16(0, 3, 3), 0xF800);
  // The pixels are red, but no average is taken from an override image.
  EXPECT_EQ(t->averageColour.r, 0);
  EXPECT_EQ(pixels[0], 255) << "the caller's image is left alone";
}

TEST_F(TextureCacheTest, UnlockableLevelKeepsTheChainInStep) {
  dir.WriteFile("data/pic/chain.raw", RawColours(8));
  // Only the lock of level 1 fails. The image must still be halved for that level, or each smaller
  // level would receive the picture of the one above it.
  device.failLockLevel = 1;
  Texture* t = GetTexture("chain", D3DFMT_R5G6B5);
  ASSERT_NE(t, NullTexture);
  MemoryDeviceTexture* d = Device(t);
  EXPECT_EQ(d->Pixel16(1, 0, 0), 0) << "not filled";
  // Level 2 (2 x 2) pixel (0, 0): the mean of x 0..3, y 0..3 is red 24, green 24.
  EXPECT_EQ(d->Pixel16(2, 0, 0), Rgb565(24, 24, 200));
}

TEST_F(TextureCacheTest, CreatedTexturesAndTheReset) {
  Texture* target = nullptr;
  Texture* plain = nullptr;
  ASSERT_EQ(CreateTexture("mirror", 64, 32, D3DFMT_R5G6B5, &target, TEXTURE_RENDER_TARGET, 1, 0), 0);
  // A level count of -1 asks for the full chain: 16, 8, 4, 2, 1.
  ASSERT_EQ(CreateTexture("clock", 16, 16, D3DFMT_A4R4G4B4, &plain, TEXTURE_PLAIN, -1, 0), 0);
  Texture* cube = nullptr;
  ASSERT_EQ(CreateTexture("cube", 32, 32, D3DFMT_R5G6B5, &cube, TEXTURE_DYNAMIC, 1, 1), 0);
  EXPECT_EQ(target->managed, 0);
  EXPECT_EQ(Device(target)->usage, D3DUSAGE_RENDERTARGET);
  EXPECT_EQ(Device(target)->managed, 0);
  EXPECT_EQ(Device(cube)->usage, D3DUSAGE_DYNAMIC);
  EXPECT_EQ(Device(cube)->faces, 6);
  EXPECT_EQ(plain->managed, 1);
  EXPECT_EQ(Device(plain)->levels.size(), 5u);
  Texture* empty = nullptr;
  // A size of 0 registers the name only; the call succeeds without a device texture.
  ASSERT_EQ(CreateTexture("later", 0, 0, D3DFMT_R5G6B5, &empty, TEXTURE_DYNAMIC, 1, 0), 0);
  EXPECT_EQ(empty->deviceTexture, nullptr);

  // Direct3D requires default-pool resources to be released before a device reset, while managed
  // ones survive it. Only the device texture goes; the Texture object stays, so pointers held by
  // its owners remain valid.
  DeviceTexture* before = plain->deviceTexture;
  ReleaseDefaultPoolTextures();
  EXPECT_EQ(target->deviceTexture, nullptr);
  EXPECT_EQ(target->lost, 1);
  EXPECT_EQ(plain->deviceTexture, before) << "managed textures are untouched";
  EXPECT_EQ(plain->lost, 0);
  EXPECT_EQ(RestoreDefaultPoolTextures(), 0);
  ASSERT_NE(target->deviceTexture, nullptr);
  EXPECT_EQ(target->lost, 0);
  EXPECT_EQ(Device(target)->width, 64);
  EXPECT_EQ(Device(target)->height, 32);
  EXPECT_EQ(FindTexture("mirror"), target) << "the same object";

  ReleaseDefaultPoolTextures();
  // Restoring now fails at the device.
  device.failCreates = 1;
  EXPECT_EQ(RestoreDefaultPoolTextures(), -1);
  // An owner's texture object is never deleted by a failed restore.
  EXPECT_EQ(FindTexture("mirror"), target);
  EXPECT_EQ(FindTexture("cube"), cube);

  Texture* failed = nullptr;
  device.failCreates = 1;
  EXPECT_EQ(CreateTexture("fresh", 8, 8, D3DFMT_R5G6B5, &failed, TEXTURE_DYNAMIC, 1, 0), -1);
  EXPECT_EQ(FindTexture("fresh"), nullptr) << "a new object is deleted on failure";

  DeleteTexture(plain);
  EXPECT_EQ(FindTexture("clock"), nullptr);
  // What remains is NullTexture, with its empty name.
  FreeAllTextures(1);
  EXPECT_EQ(CachedTextureCount(), 1);
  ASSERT_NE(NullTexture, nullptr);
  EXPECT_STREQ(NullTexture->name, "");
  EXPECT_EQ(NullTexture->deviceTexture, nullptr);
}

TEST_F(TextureCacheTest, BindingOnlyWhenTheStageChanges) {
  Texture *a = nullptr, *b = nullptr;
  CreateTexture("a", 4, 4, D3DFMT_R5G6B5, &a, TEXTURE_PLAIN, 1, 0);
  CreateTexture("b", 4, 4, D3DFMT_R5G6B5, &b, TEXTURE_PLAIN, 1, 0);
  b->lodBias = 0.5f;
  // Start the logs empty, so the counts below cover only the binds made here.
  device.setTextureCalls.clear();
  device.lodBiasCalls.clear();
  BindTexture(0, a);
  BindTexture(0, a);
  ASSERT_EQ(device.setTextureCalls.size(), 1u);
  EXPECT_FLOAT_EQ(device.lodBiasCalls.back().bias, -2.0f);
  BindTexture(1, b);
  // -2.0 + 0.5 = -1.5.
  EXPECT_FLOAT_EQ(device.lodBiasCalls.back().bias, -1.5f) << "Bias Mip plus the texture's own";
  BindTexture(2, b);
  device.setTextureCalls.clear();
  UnbindTexture(b);
  // Stages 1 and 2 held it; stage 0 still holds the other texture.
  ASSERT_EQ(device.setTextureCalls.size(), 2u) << "only the stages holding it";
  EXPECT_EQ(device.setTextureCalls[0].stage, 1);
  EXPECT_EQ(device.setTextureCalls[0].texture, nullptr);
  EXPECT_FLOAT_EQ(device.lodBiasCalls.back().bias, -2.0f);
  BindTexture(0, a);
  EXPECT_EQ(device.setTextureCalls.size(), 2u) << "stage 0 still has it";
  BindTexture(0, nullptr);
  EXPECT_EQ(device.setTextureCalls.back().texture, nullptr);
  // Stage 0 was emptied above, so stage 3 is the only one holding the texture when it is deleted.
  BindTexture(3, a);
  DeleteTexture(a);
  EXPECT_EQ(device.setTextureCalls.back().stage, 3) << "deleting unbinds";
  EXPECT_EQ(device.setTextureCalls.back().texture, nullptr);
}
