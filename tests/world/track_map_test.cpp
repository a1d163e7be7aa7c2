// The track map and the rubber strip, drawn on a recording device: the
// outline's vertices, their colours and places, the car dots, and the
// strip's triangles along the slots.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../gfx/recording_engine.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/vertex_buffer.h"
#include "path_fixtures.h"
#include "race/race.h"
#include "tests/race/race_lent_cars.h"
#include "vehicle/car.h"

using namespace path_fixtures;

namespace {

struct Vertex2D {
  float x, y;      // pixels
  uint32_t colour;
};

class TrackMap_ : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    Start(800, 600);
    BeginScene();
    device->calls.clear();
  }
  void TearDown() override {
    CurrentRace = nullptr;
    RecordingEngine::TearDown();
  }

  // The last draw call's vertex and triangle counts.
  void LastDraw(unsigned* vertices, unsigned* triangles) const {
    *vertices = *triangles = 0;
    for (const D3DCall& c : device->calls)
      if (std::strcmp(c.name, "DrawIndexedPrimitive") == 0) {
        *vertices = c.arg[2];
        *triangles = c.arg[4];
      }
  }

  static Vertex2D VertexAt(const DrawBatch& b, int index) {
    const uint8_t* p = b.vertices->buffer->Bytes() + static_cast<size_t>(index) * b.vertices->stride;
    Vertex2D v;
    std::memcpy(&v.x, p, 4);
    std::memcpy(&v.y, p + 4, 4);
    std::memcpy(&v.colour, p + 16, 4);
    return v;
  }

  // Pixels of a screen-unit point on the 800 x 600 back buffer.
  static float PixelX(float x) { return (x + 1.0f) * 400.0f; }
  static float PixelY(float y) { return (y + 1.0f) * 300.0f; }
};

// A 40 x 30 m rectangle round the origin, four nodes, limits -2..2 m.
TrackPath& Rectangle(PathWorld* w, int flags) {
  TrackPath& p = w->StraightPath(4, flags);
  const float corners[4][2] = {{-20, -15}, {20, -15}, {20, 15}, {-20, 15}};
  const float dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 4; ++i) {
    p.nodes[i].centre = FixedVec{static_cast<Fixed>(corners[i][0] * M), static_cast<Fixed>(corners[i][1] * M), 0};
    p.nodes[i].direction[0] = dirs[i][0];
    p.nodes[i].direction[1] = dirs[i][1];
    p.nodes[i].outerLow = -2.0f;
    p.nodes[i].outerHigh = 2.0f;
  }
  p.radius = 20 * M;
  return p;
}

}  // namespace

TEST(MapNodeColour, FinishAndSplitNodesStandOut) {
  TrackPath p;
  p.finishNode = 3;
  p.splitNodes[0] = 7;
  p.splitNodes[2] = 9;
  struct Case {
    int node;
    uint32_t expected;
  } cases[] = {{3, 0xFFFFFF80u}, {7, 0xFFE0E0E0u}, {9, 0xFFE0E0E0u}, {4, 0x12345678u}, {-1, 0x12345678u}};
  for (const Case& c : cases) EXPECT_EQ(MapNodeColour(0x12345678u, &p, c.node), c.expected) << c.node;
}

TEST_F(TrackMap_, OutlineCountsFollowTheStrideAndWhetherThePathCloses) {
  struct Case {
    int nodes, flags, step;
    unsigned vertices, triangles;
  } cases[] = {
      {5, PATH_CLOSED, 2, 6, 6},  // nodes 0, 2, 4 and back to 0
      {5, 0, 2, 6, 4},            // nodes 0, 2, 4: ends there
      {5, 0, 3, 6, 4},            // nodes 0, 3 and the last node 4
      {5, PATH_CLOSED, 1, 10, 10},
      {1, PATH_CLOSED, 1, 2, 0},
  };
  for (const Case& c : cases) {
    PathWorld w;
    TrackPath& p = w.StraightPath(c.nodes, c.flags, 10.0f);
    device->calls.clear();
    DrawTrackMap(&p, 1.0f, 0.0f, 0.5f, 0.0f, 0.2f, 0x80FFFFFFu, c.step);
    unsigned vertices, triangles;
    LastDraw(&vertices, &triangles);
    if (c.triangles == 0) {
      EXPECT_EQ(triangles, 0u);
    } else {
      EXPECT_EQ(vertices, c.vertices) << c.nodes << " " << c.flags << " " << c.step;
      EXPECT_EQ(triangles, c.triangles) << c.nodes << " " << c.flags << " " << c.step;
    }
  }
}

TEST_F(TrackMap_, StrideOneOnADrivingPathHighlightsTheFinishAndSplits) {
  PathWorld w;
  TrackPath& p = Rectangle(&w, PATH_CLOSED | PATH_DRIVING);
  p.finishNode = 0;
  p.splitNodes[0] = 2;
  DrawTrackMap(&p, 1.0f, 0.0f, 0.5f, 0.0f, 0.2f, 0x80FFFFFFu, 1);
  EXPECT_EQ(VertexAt(Batch2D, 0).colour, 0xFFFFFF80u);
  EXPECT_EQ(VertexAt(Batch2D, 1).colour, 0xFFFFFF80u);
  EXPECT_EQ(VertexAt(Batch2D, 2).colour, 0x80FFFFFFu);
  EXPECT_EQ(VertexAt(Batch2D, 4).colour, 0xFFE0E0E0u);
  EXPECT_EQ(VertexAt(Batch2D, 5).colour, 0xFFE0E0E0u);
  // A stride of 2 draws every vertex in the given colour.
  device->calls.clear();
  BeginScene();
  DrawTrackMap(&p, 1.0f, 0.0f, 0.5f, 0.0f, 0.2f, 0x80FFFFFFu, 2);
  unsigned vertices, triangles;
  LastDraw(&vertices, &triangles);
  EXPECT_EQ(vertices, 4u);
}

TEST_F(TrackMap_, PointsArePlacedByTheTurnTheScaleAndTheAspect) {
  PathWorld w;
  TrackPath& p = Rectangle(&w, PATH_CLOSED);
  // Node 0 at (-20, -15) with limits along (0, -1): its outer low point is
  // (-20, -13). Radius 20 m, size 0.2, aspect 4 / 3: the map's centre is
  // (0.5 + 0.2, 0 + 0.2 x 4 / 3); x scales by 0.2 / 20 and y by -0.2 x 4 / 3 / 20.
  const float k = 4.0f / 3.0f;
  struct Case {
    float r, s;           // the turn
    float mx, my;         // map point of (-20, -13) before scaling
  } cases[] = {{1.0f, 0.0f, -20.0f, -13.0f}, {0.0f, 1.0f, 13.0f, -20.0f}};
  for (const Case& c : cases) {
    device->calls.clear();
    DrawTrackMap(&p, c.r, c.s, 0.5f, 0.0f, 0.2f, 0xFFFFFFFFu, 1);
    Vertex2D v = VertexAt(Batch2D, 0);
    EXPECT_NEAR(v.x, PixelX(0.7f + c.mx * 0.01f), 0.01f) << c.s;
    EXPECT_NEAR(v.y, PixelY(0.2f * k - c.my * 0.01f * k), 0.01f) << c.s;
  }
  // A path under 10 m is drawn as if it were 10 m.
  p.radius = 2 * M;
  device->calls.clear();
  DrawTrackMap(&p, 1.0f, 0.0f, 0.5f, 0.0f, 0.2f, 0xFFFFFFFFu, 1);
  EXPECT_NEAR(VertexAt(Batch2D, 0).x, PixelX(0.7f - 20.0f * 0.02f), 0.01f);
}

TEST_F(TrackMap_, CarsAreDotsColouredByKindWithLocalPlayersLast) {
  PathWorld w;
  TrackPath& p = Rectangle(&w, PATH_CLOSED);
  auto local = std::make_unique<Car>();
  auto ai = std::make_unique<Car>();
  local->position = FixedVec{0, 0, 0};
  ai->position = FixedVec{10 * M, 0, 0};
  auto race = std::make_unique<Race>();
  race->playerCount = 3;
  RaceLentCars lent(*race);
  race->slots[0].car = local.get();
  race->slots[0].info.kind = PK_LOCAL;
  race->slots[1].car = ai.get();
  race->slots[1].info.kind = PK_AI_LOCAL;
  race->slots[2].info.kind = PK_REMOTE;  // no car: no dot
  CurrentRace = race.get();
  DrawTrackMap(&p, 1.0f, 0.0f, 0.5f, 0.0f, 0.2f, 0xFFFFFFFFu, 2);
  unsigned vertices, triangles;
  LastDraw(&vertices, &triangles);
  EXPECT_EQ(vertices, 4u + 8u);
  EXPECT_EQ(triangles, 4u + 4u);
  EXPECT_EQ(VertexAt(Batch2D, 4).colour, 0xFFF08000u) << "the AI car first";
  EXPECT_EQ(VertexAt(Batch2D, 8).colour, 0xFF40FF40u) << "the local car last";
  // The local car's dot: 0.006 across and 0.006 x 4 / 3 down about the centre.
  Vertex2D corner = VertexAt(Batch2D, 8);
  EXPECT_NEAR(corner.x, PixelX(0.7f - 0.006f), 0.01f);
  EXPECT_NEAR(corner.y, PixelY(0.2f * 4.0f / 3.0f - 0.008f), 0.01f);
}

TEST_F(TrackMap_, TheMapIsDrawnWithAlphaBlendingSwitchedOnAndOffAgain) {
  PathWorld w;
  TrackPath& p = Rectangle(&w, PATH_CLOSED);
  DrawTrackMap(&p, 1.0f, 0.0f, 0.5f, 0.0f, 0.2f, 0xFFFFFFFFu, 1);
  std::vector<DWORD> sent;
  for (const D3DCall& c : device->calls)
    if (std::strcmp(c.name, "SetRenderState") == 0 && c.arg[0] == D3DRS_ALPHABLENDENABLE) sent.push_back(c.arg[1]);
  FlushStates();
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), 1u);
  EXPECT_EQ(GetRenderStateCached(D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(TrackMap_, TheRubberStripJoinsTheSlotsOfEveryNodeFromStartToEnd) {
  PathWorld w;
  TrackPath& p = w.StraightPath(6, PATH_CLOSED | PATH_DRIVING, 5.0f);
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 3; ++k) p.nodes[i].slots[k].shade = 0x40000000u;
  struct Case {
    int start, end;
    unsigned vertices, triangles;
  } cases[] = {
      {1, 3, 9, 8},     // nodes 1, 2, 3
      {4, 1, 12, 12},   // 4, 5, 0, 1: wraps after the last node
      {2, 2, 18, 24},   // a whole lap back to the start's own vertices
  };
  for (const Case& c : cases) {
    device->calls.clear();
    DrawRubberStrip(&p, c.start, c.end);
    unsigned vertices, triangles;
    LastDraw(&vertices, &triangles);
    EXPECT_EQ(vertices, c.vertices) << c.start << " " << c.end;
    EXPECT_EQ(triangles, c.triangles) << c.start << " " << c.end;
  }
  TrackPath empty;
  device->calls.clear();
  DrawRubberStrip(&empty, 0, 0);
  unsigned vertices, triangles;
  LastDraw(&vertices, &triangles);
  EXPECT_EQ(triangles, 0u);
}

TEST(TrackMapReach, TheOutlinePassesTheSquareByItsLimitsAndMoreWhenTurned) {
  PathWorld w;
  struct Case {
    float r, s;     // the map's turn
    int step;
    int32_t radius; // 16.16 m
    float reach;    // in map half widths
  } cases[] = {
      {1.0f, 0.0f, 1, 20 * M, 22.0f / 20.0f},            // a node 20 m out, its limit 2 m further
      {0.0f, 1.0f, 1, 20 * M, 22.0f / 20.0f},            // a quarter turn keeps the square
      {0.70710677f, 0.70710677f, 1, 20 * M, 37.0f * 0.70710677f / 20.0f},  // into the corners
      {1.0f, 0.0f, 2, 20 * M, 20.0f / 20.0f},            // nodes 0 and 2 only
      {1.0f, 0.0f, 1, 40 * M, 22.0f / 40.0f},            // well inside a larger square
  };
  for (const Case& c : cases) {
    TrackPath& p = Rectangle(&w, PATH_CLOSED);
    p.radius = c.radius;
    EXPECT_NEAR(TrackMapReach(&p, c.r, c.s, c.step), c.reach, 1e-4f) << c.r << " " << c.s << " step " << c.step;
  }
  TrackPath empty;
  EXPECT_EQ(TrackMapReach(&empty, 1.0f, 0.0f, 1), 0.0f);
}
