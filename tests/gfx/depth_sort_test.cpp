// The depth sort: buckets by key, the order of drawing, and its limit.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/depth_sort.h"
#include "gfx/engine/render_state_cache.h"
#include "recording_engine.h"

namespace {

std::vector<int32_t> DrawnKeys() {
  std::vector<int32_t> keys;
  VisitDepthSorted([](DepthSortNode* n, void* c) { static_cast<std::vector<int32_t>*>(c)->push_back(n->key); },
                   &keys);
  return keys;
}

class DepthSortTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearDepthSort(); }
  void TearDown() override { ClearDepthSort(); }
};

TEST_F(DepthSortTest, Buckets) {
  struct Case {
    int32_t key;
    int bucket;
  } cases[] = {
      {-1, 0},          {INT32_MIN, 0},   {0, 0},           {0x00FFFFFF, 0},  {0x01000000, 1},
      {0x0FFFFFFF, 15}, {0x10000000, 15}, {INT32_MAX, 15},  {0x07123456, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(DepthSortBucket(c.key), c.bucket) << std::hex << c.key;
}

TEST_F(DepthSortTest, FarToNearAndEqualKeysInInsertionOrder) {
  const int32_t keys[] = {0x02000000, 0x0FFFFFFF, -1, 0x10000000, 0x02000005, 0x02000000, 0x00000010, 0x02000003};
  for (int32_t k : keys) ASSERT_NE(AddDepthSortNode(k), nullptr);
  EXPECT_EQ(GetDepthSortCount(), 8);
  // Bucket 15 first (0x10000000 above 0x0FFFFFFF), then bucket 2 larger keys
  // first, then bucket 0 (0x10 before -1).
  const std::vector<int32_t> want = {0x10000000, 0x0FFFFFFF, 0x02000005, 0x02000003,
                                     0x02000000, 0x02000000, 0x00000010, -1};
  EXPECT_EQ(DrawnKeys(), want);
  // The two equal keys come out in the order they were added.
  std::vector<DepthSortNode*> order;
  VisitDepthSorted([](DepthSortNode* n, void* c) { static_cast<std::vector<DepthSortNode*>*>(c)->push_back(n); },
                   &order);
  EXPECT_EQ(order[4], &DepthSortNodes[0]);
  EXPECT_EQ(order[5], &DepthSortNodes[5]);
}

TEST_F(DepthSortTest, FullSortReturnsNullAndClearEmptiesIt) {
  // Rising keys in one bucket: a tree as deep as it can get still draws
  // every node, in order.
  for (int i = 0; i < kDepthSortNodes; i++) ASSERT_NE(AddDepthSortNode(0x03000000 + i), nullptr);
  EXPECT_EQ(AddDepthSortNode(5), nullptr);
  EXPECT_EQ(GetDepthSortCount(), kDepthSortNodes);
  std::vector<int32_t> keys = DrawnKeys();
  ASSERT_EQ(keys.size(), static_cast<size_t>(kDepthSortNodes));
  for (int i = 0; i < kDepthSortNodes; i++) EXPECT_EQ(keys[i], 0x03000000 + kDepthSortNodes - 1 - i);
  ClearDepthSort();
  EXPECT_EQ(GetDepthSortCount(), 0);
  EXPECT_TRUE(DrawnKeys().empty());
  DepthSortNode* n = AddDepthSortNode(7);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->left, nullptr);
  EXPECT_EQ(n->right, nullptr);
  EXPECT_EQ(n->object, nullptr);
}

using DepthSortDrawTest = RecordingEngine;

// Each transparent object is drawn blended with depth test and writes on,
// and the states reach the device before its draw.
TEST_F(DepthSortDrawTest, StatesAreAppliedAtOnce) {
  Start();
  BeginScene();
  ClearDepthSort();
  SetRenderStateCached(D3DRS_ALPHATESTENABLE, 1);
  SetRenderStateCached(D3DRS_ZWRITEENABLE, 0);
  FlushStates();
  AddDepthSortNode(0x05000000);
  DrawDepthSorted(2);
  EXPECT_EQ(DeviceState(D3DRS_ALPHATESTENABLE), 0u);
  EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(DeviceState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(DeviceState(D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(DeviceState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_LESSEQUAL));
  ClearDepthSort();
}

}  // namespace
