/*
 * Checks the 2D and 3D batches, which gather vertices and triangles and send them as one indexed
 * triangle list when flushed. A test begins a batch with a material, passes the indices returned
 * for its vertices to AddTriangle, flushes, then looks at the recorded calls and the buffer bytes.
 * Both batches share one current batch and one current material, so beginning one draws what the
 * other holds. Refusals come back as -1, and flushing with no triangles draws nothing.
 */
#include "gfx/engine/draw_batch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/vertex_buffer.h"
#include "recording_engine.h"

class Batches_ : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    // The scene is opened and the recorded calls dropped, so the counts cover only what the test
    // does.
    Start(1024, 768);
    BeginScene();
    device->calls.clear();
  }

  // Position floats of a vertex already written into a batch's buffer.
  static void VertexAt(const DrawBatch& b, int index, float* out, int floats) {
    // The index is scaled by the batch's own stride, 28 bytes in 2D and 24 in 3D. Copying from the
    // start of the vertex works for both because the position comes first.
    const uint8_t* p = b.vertices->buffer->Bytes() + static_cast<size_t>(index) * b.vertices->stride;
    std::memcpy(out, p, sizeof(float) * floats);
  }

  // Keeps overwriting the match, so the last draw remains, or null if there was none. The result
  // points into the recorded calls and must be used before they change.
  const D3DCall* LastDraw() const {
    const D3DCall* found = nullptr;
    for (const D3DCall& c : device->calls) {
      if (std::strcmp(c.name, "DrawIndexedPrimitive") == 0) found = &c;
    }
    return found;
  }
};

TEST_F(Batches_, EmptyFlushDrawsNothing) {
  EXPECT_EQ(FlushBatch2D(), 0);
  BeginBatch2D(nullptr);
  AddVertex2D(1, 2, 0, 0, 0xFFFFFFFFu);
  EXPECT_EQ(FlushBatch2D(), 0);  // a vertex but no triangle
  EXPECT_EQ(Count("DrawIndexedPrimitive"), 0);
  // Even a flush that draws nothing ends the current batch.
  EXPECT_EQ(CurrentBatch, nullptr);
}

TEST_F(Batches_, TriangleIsDrawnWithTheBatchFormatAndStride) {
  BeginBatch2D(nullptr);
  int a = AddVertex2D(0, 0, 0, 0, 0xFF00FF00u);
  int b = AddVertex2D(10, 0, 1, 0, 0xFF00FF00u);
  int c = AddVertex2D(0, 10, 0, 1, 0xFF00FF00u);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(AddTriangle(a, b, c), 0);
  EXPECT_EQ(FlushBatch2D(), D3D_OK);
  const D3DCall* draw = LastDraw();
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->arg[0], D3DPT_TRIANGLELIST);
  EXPECT_EQ(draw->arg[1], 0u);
  EXPECT_EQ(draw->arg[2], 3u);  // vertices
  EXPECT_EQ(draw->arg[3], 0u);  // start index
  EXPECT_EQ(draw->arg[4], 1u);  // triangles
  // The format is D3DFVF_XYZRHW, D3DFVF_DIFFUSE and D3DFVF_TEX1: 0x004 + 0x040 + 0x100. That is
  // four position floats, a colour and two texture floats: 16 + 4 + 8 = 28 bytes.
  EXPECT_EQ(device->State().vertexShader, 0x144u);
  EXPECT_EQ(device->State().streamStride, 28u);
  float xyzw[4];
  VertexAt(Batch2D, 1, xyzw, 4);
  EXPECT_EQ(xyzw[0], 10.0f);
  // AddVertex2D is given only x and y; depth 0 and reciprocal w 1 are filled in for it.
  EXPECT_EQ(xyzw[2], 0.0f);
  EXPECT_EQ(xyzw[3], 1.0f);
}

TEST_F(Batches_, NineThousandVerticesDrawAsOneCall) {
  BeginBatch3D(nullptr);
  for (int i = 0; i < 9000; i++) {
    ASSERT_EQ(AddVertex3D(static_cast<float>(i), 0, 1, 0, 0, 0xFFFFFFFFu), i);
  }
  for (int i = 0; i + 2 < 9000; i += 3) AddTriangle(i, i + 1, i + 2);
  EXPECT_EQ(FlushBatch3D(), D3D_OK);
  EXPECT_EQ(Count("DrawIndexedPrimitive"), 1);
  const D3DCall* draw = LastDraw();
  EXPECT_EQ(draw->arg[2], 9000u);
  EXPECT_EQ(draw->arg[4], 3000u);
  EXPECT_EQ(device->State().streamStride, 24u);
  float xyz[3];
  VertexAt(Batch3D, 8999, xyz, 3);
  EXPECT_EQ(xyz[0], 8999.0f);
  VertexAt(Batch3D, 8192, xyz, 3);  // the first vertex of the second range
  EXPECT_EQ(xyz[0], 8192.0f);
  // Index 8999 sits where the 3000th triangle put it.
  uint16_t last;
  // Indices are 16 bits wide, hence the offset of two bytes for each one before it.
  std::memcpy(&last, Batch3D.indices->buffer->Bytes() + 2 * 8999, 2);
  EXPECT_EQ(last, 8999);
}

TEST_F(Batches_, FullBatchRefusesAndSaysSoOnce) {
  BeginBatch2D(nullptr);
  for (int i = 0; i < kBatchCapacity; i++) ASSERT_EQ(AddVertex2D(0, 0, 0, 0, 0), i);
  EXPECT_EQ(AddVertex2D(0, 0, 0, 0, 0), -1);
  // A second refusal is provoked so that the log check below can tell one message from one per
  // refusal.
  EXPECT_EQ(AddVertex2D(0, 0, 0, 0, 0), -1);
  EXPECT_EQ(AddTriangle(0, 1, -1), -1);           // uses a refused vertex
  EXPECT_EQ(AddTriangle(0, 1, kBatchCapacity), -1);  // not a vertex of the batch
  // The first accepted triangle is number 0, so the two refused ones took no room. These 5460 use
  // 16380 indices, and the next triangle is refused.
  for (int t = 0; t < 5460; t++) ASSERT_EQ(AddTriangle(t, t + 1, t + 2), t);
  EXPECT_EQ(AddTriangle(0, 1, 2), -1);
  EXPECT_EQ(FlushBatch2D(), D3D_OK);
  const D3DCall* draw = LastDraw();
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->arg[2], 16384u);
  EXPECT_EQ(draw->arg[4], 5460u);
  std::string log = folder_->ReadFile("deb.log");
  EXPECT_EQ(log, "2D batch full: vertices and triangles refused until the next flush\n");
  // After the flush the batch takes vertices again.
  BeginBatch2D(nullptr);
  EXPECT_EQ(AddVertex2D(0, 0, 0, 0, 0), 0);
}

TEST_F(Batches_, FailedMapIsNeverWritten) {
  ReleaseDynamicVertexBuffers();  // as during a reset: no device buffer
  BeginBatch2D(nullptr);
  EXPECT_EQ(AddVertex2D(0, 0, 0, 0, 0), -1);
  // The failed vertex's -1 or any index is refused alike, so callers can pass results on without
  // checking them.
  EXPECT_EQ(AddTriangle(0, 0, 0), -1);
  EXPECT_EQ(FlushBatch2D(), 0);
  EXPECT_EQ(Count("DrawIndexedPrimitive"), 0);
  RestoreDynamicVertexBuffers();
}

TEST_F(Batches_, ScreenUnitsMapToPixels) {
  struct Case {
    int width, height, wide;
    float x, y, px, py;
  };
  // A unit spans half the screen from its centre. In the wide case it spans half of the middle
  // third: centre 1536, half 512, so -1 gives 1024 and 1 gives 2048. For 801 the half is 400, so 1
  // gives 400 + 400 = 800.
  const Case cases[] = {
      {1024, 768, 0, 0.0f, 0.0f, 512.0f, 384.0f},
      {1024, 768, 0, -1.0f, -1.0f, 0.0f, 0.0f},
      {1024, 768, 0, 1.0f, 1.0f, 1024.0f, 768.0f},
      {3072, 768, 1, -1.0f, 0.0f, 1024.0f, 384.0f},
      {3072, 768, 1, 1.0f, 0.0f, 2048.0f, 384.0f},
      {801, 601, 0, 1.0f, 1.0f, 800.0f, 600.0f},  // halves are whole pixels
  };
  for (const Case& c : cases) {
    EngineWidth = c.width;
    EngineHeight = c.height;
    WideScreen = c.wide;
    BeginBatch2D(nullptr);
    int i = AddVertex2DUnit(c.x, c.y, 0, 0, 0);
    float xy[2];
    VertexAt(Batch2D, i, xy, 2);
    EXPECT_FLOAT_EQ(xy[0], c.px) << c.width << " " << c.x;
    EXPECT_FLOAT_EQ(xy[1], c.py) << c.height << " " << c.y;
    FlushBatch2D();
  }
  WideScreen = 0;
}

TEST_F(Batches_, BeginningTheOtherBatchDrawsWhatThisOneHolds) {
  BeginBatch2D(nullptr);
  // C++ does not fix the order in which these three vertices are added, so the triangle's winding
  // may vary; only its count is checked.
  AddTriangle(AddVertex2D(0, 0, 0, 0, 0), AddVertex2D(1, 0, 0, 0, 0), AddVertex2D(0, 1, 0, 0, 0));
  Material* textured = CreateMaterial(nullptr, 1, 0, 0, 0, nullptr);
  device->calls.clear();
  BeginBatch3D(textured);
  ASSERT_GE(device->calls.size(), 1u);
  // The 2D triangles are drawn before the new material's states go out.
  const D3DCall* draw = LastDraw();
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->arg[4], 1u);
  // The device still lacks the new stage state while the cache already holds it: beginning a batch
  // only requests states, and they go out later.
  EXPECT_NE(DeviceStageState(0, D3DTSS_COLOROP), D3DTOP_MODULATE2X);
  EXPECT_EQ(CurrentBatch, &Batch3D);
  EXPECT_EQ(GetTextureStageStateCached(0, D3DTSS_COLOROP), D3DTOP_MODULATE2X);
  EXPECT_EQ(CurrentMaterial, textured);
}

TEST_F(Batches_, AddTriangleWithoutABatchAddsNothing) {
  BeginBatch2D(nullptr);
  AddVertex2D(0, 0, 0, 0, 0);
  FlushBatches();
  EXPECT_EQ(CurrentMaterial, nullptr);
  // The 0 alone could be mistaken for a first triangle's index, so the counts of both batches are
  // checked too.
  EXPECT_EQ(AddTriangle(0, 0, 0), 0);
  EXPECT_EQ(Batch2D.triangleCount, 0);
  EXPECT_EQ(Batch3D.triangleCount, 0);
}

TEST_F(Batches_, HazeTurnsFogOffFor2DAndOnFor3D) {
  EngineHaze = 1;
  FogColour = 0x00405060u;
  EnableFog(1);
  BeginBatch2D(nullptr);
  // The cached value is read because nothing is drawn here, so the device need not have received
  // the request.
  EXPECT_EQ(GetRenderStateCached(D3DRS_FOGENABLE), 0u);
  FlushBatch2D();
  BeginBatch3D(nullptr);
  EXPECT_EQ(GetRenderStateCached(D3DRS_FOGENABLE), 1u);
  EXPECT_EQ(GetRenderStateCached(D3DRS_FOGCOLOR), 0x405060u);
  FlushBatch3D();
  EngineHaze = 0;
}

TEST_F(Batches_, EndSceneDrawsAndUnmapsTheBatches) {
  BeginBatch3D(nullptr);
  AddTriangle(AddVertex3D(0, 0, 1, 0, 0, 0), AddVertex3D(1, 0, 1, 0, 0, 0),
              AddVertex3D(0, 1, 1, 0, 0, 0));
  // This lone vertex has no triangle, so the end of the scene unmaps its batch without a draw and
  // the total stays at one.
  AddVertex2D(0, 0, 0, 0, 0);  // maps the 2D batch too
  EXPECT_EQ(Batch2D.mapped, 1);
  EndScene();
  EXPECT_EQ(Count("DrawIndexedPrimitive"), 1);
  EXPECT_EQ(Batch2D.mapped, 0);
  EXPECT_EQ(Batch3D.mapped, 0);
  EXPECT_EQ(CurrentBatch, nullptr);
}
