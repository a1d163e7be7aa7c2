// A mesh drawing seam that submits nothing to the engine and records what
// the 3D batch is given: the vertices (camera-space metres) with their
// colours, the triangles, and the batch begins, flushes and view restores.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "gfx/mesh_draw_seam.h"

struct BatchRecord {
  std::vector<std::array<float, 3>> points;
  std::vector<uint32_t> colours;
  std::vector<int> triangles;  // three vertex indices each
  int begins = 0, flushes = 0, restores = 0;
};

// What the seam has recorded since the test last reset it.
inline BatchRecord Recorded;

// The engine's seam with the batch calls and the view restore replaced by
// the recorder; the view matrix is ignored.
inline MeshDrawSeam BatchRecordingSeam() {
  MeshDrawSeam s = EngineMeshDrawSeam();
  s.beginBatch = [](Material*) { ++Recorded.begins; };
  s.addVertex = [](float x, float y, float z, float, float, uint32_t colour) {
    Recorded.points.push_back({x, y, z});
    Recorded.colours.push_back(colour);
    return static_cast<int>(Recorded.points.size()) - 1;
  };
  s.addTriangle = [](int a, int b, int c) {
    Recorded.triangles.insert(Recorded.triangles.end(), {a, b, c});
    return 1;
  };
  s.flushBatch = [] {
    ++Recorded.flushes;
    return 1;
  };
  s.setViewMatrix = [](const float*) {};
  s.restoreCameraView = [] { ++Recorded.restores; };
  return s;
}
