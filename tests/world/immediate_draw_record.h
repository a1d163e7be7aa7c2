// A mesh drawing seam for the objects drawn in immediate triangles (trees,
// crowds, flags): it submits nothing and records each batch with its
// material, camera-space vertices, texture coordinates, colours and
// triangles; the frustum test answers what the test sets. A camera that
// looks along world +y from a given eye, with world z up.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/camera.h"
#include "gfx/mesh_draw_seam.h"

namespace immediate_draw {

struct Batch {
  Material* material = nullptr;
  std::vector<std::array<float, 3>> points;
  std::vector<std::array<float, 2>> uv;
  std::vector<uint32_t> colours;
  std::vector<std::array<int, 3>> triangles;  // indices into this batch's points
};

struct Record {
  std::vector<Batch> batches;
  int frustumAnswer = 0;  // what the frustum test gives: 0 inside, 256 outside
  std::vector<int> answers;  // given first, one per test, before frustumAnswer
  int frustumTests = 0;
  int restores = 0;
  size_t Triangles() const {
    size_t n = 0;
    for (const Batch& b : batches) n += b.triangles.size();
    return n;
  }
};

inline Record Recorded;

inline MeshDrawSeam RecordingSeam() {
  MeshDrawSeam s = EngineMeshDrawSeam();
  s.beginBatch = [](Material* m) {
    Recorded.batches.emplace_back();
    Recorded.batches.back().material = m;
  };
  s.addVertex = [](float x, float y, float z, float u, float v, uint32_t colour) {
    Batch& b = Recorded.batches.back();
    b.points.push_back({x, y, z});
    b.uv.push_back({u, v});
    b.colours.push_back(colour);
    return static_cast<int>(b.points.size()) - 1;
  };
  s.addTriangle = [](int a, int b, int c) {
    Recorded.batches.back().triangles.push_back({a, b, c});
    return 1;
  };
  s.flushBatch = [] { return 1; };
  s.setViewMatrix = [](const float*) {};
  s.restoreCameraView = [] { ++Recorded.restores; };
  s.frustumTestSphere = [](const FixedVec*, Fixed) {
    const size_t n = static_cast<size_t>(Recorded.frustumTests++);
    return n < Recorded.answers.size() ? Recorded.answers[n] : Recorded.frustumAnswer;
  };
  return s;
}

// Installs the recording seam and a camera at the eye looking along +y
// (camera x = world x, camera y = world z, camera z = world y); both are
// put back afterwards.
class RecordedDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSeam_ = MeshDraw;
    savedView_ = CurrentView;
    savedAxes_ = CameraAxes;
    MeshDraw = RecordingSeam();
    Recorded = Record{};
    LookFrom({0, 0, 0});
  }
  void TearDown() override {
    MeshDraw = savedSeam_;
    CurrentView = savedView_;
    CameraAxes = savedAxes_;
  }
  void LookFrom(const FixedVec& eye) {
    camera_ = Camera{};
    camera_.position = eye;
    CurrentView = &camera_;
    CameraAxes = FixedMatrix{{65536, 0, 0, 0, 0, 65536, 0, 65536, 0}};
  }

  Camera camera_{};
  MeshDrawSeam savedSeam_{};
  Camera* savedView_ = nullptr;
  FixedMatrix savedAxes_{};
};

}  // namespace immediate_draw
