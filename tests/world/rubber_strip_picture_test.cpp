// The rubber strip of a path drawn on the OpenGL device with the sample
// data's race-line alpha picture: a band of rubber 12 m across, laid over a
// grey ground 20 m ahead of the camera, saved as
// build/pictures/rubber_strip.png for a look. The picture is dense in the
// middle of the band, fades towards its edges and carries the picture's
// lighter grooves; drawn untextured the band would be one flat black.
#include <algorithm>

#include "gfx/engine/transforms.h"
#include "gfx/puff_picture_fixture.h"
#include "gfx/special_textures.h"
#include "world/path_drawing_state.h"
#include "world/track_path.h"

namespace {

constexpr Fixed M = 65536;

using RubberStripPicture = EffectPicture;

TEST_F(RubberStripPicture, TheBandTakesTheRaceLinePictureAcrossTheRoad) {
  ASSERT_EQ(CreateSpecialTextures(), 1);
  ASSERT_NE(GetRubberMaterial(), nullptr) << "the strip's material is made with the special textures";
  // Clearing the render targets ended the scene.
  BeginScene();
  ClearTarget(0xFFB0B0B0u, 1, 1);
  SetViewMatrix(nullptr);  // the slots are placed in view space here
  // An open path of nodes 1 m apart from 10 m left of the centre to 10 m
  // right of it; its slots 6 m above, on and below the centre line, with
  // all the rubber they can hold.
  TrackPath path;
  path.nodeCount = 21;
  path.nodes = new PathNode[path.nodeCount];
  for (int i = 0; i < path.nodeCount; ++i) {
    for (int k = 0; k < 3; ++k) {
      path.nodes[i].slots[k].position = FixedVec{(i - 10) * M, (k - 1) * 6 * M, 20 * M};
      path.nodes[i].slots[k].shade = 0xFF000000u;
    }
  }
  DrawRubberStrip(&path, 0, path.nodeCount - 1);
  const std::vector<uint8_t> picture = ReadBack();
  Save(picture, "rubber_strip");

  // One column down the middle of the picture crosses the band from one
  // edge to the other.
  const int x = kW / 2;
  int top = 0, bottom = kH - 1;
  while (top < kH && At(picture, x, top).r == 0xB0) ++top;
  while (bottom >= 0 && At(picture, x, bottom).r == 0xB0) --bottom;
  ASSERT_LT(top + 8, bottom) << "the band crosses the middle column";
  int darkest = 255;
  for (int y = top + 1; y < bottom; ++y) {
    darkest = std::min(darkest, At(picture, x, y).r);
  }
  const int middle = At(picture, x, (top + bottom) / 2).r;
  EXPECT_LT(darkest, 80) << "black rubber in the band";
  EXPECT_GT(At(picture, x, top).r, middle + 40) << "the band fades towards its edge";
  EXPECT_GT(At(picture, x, bottom).r, middle + 40) << "and towards the other";
  // Inside the band, away from its edges, the grooves of the picture show
  // as lighter rows between dark ones.
  int rises = 0;
  for (int y = top + (bottom - top) / 5; y < bottom - (bottom - top) / 5; ++y)
    if (At(picture, x, y + 1).r > At(picture, x, y).r + 10) ++rises;
  EXPECT_GE(rises, 1) << "the grooves of the race-line picture";
  // Along the band the picture is the same in every column.
  EXPECT_EQ(At(picture, kW / 4, (top + bottom) / 2).r, middle);
}

}  // namespace
