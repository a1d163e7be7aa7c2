// The physics map squares of the world: resting bodies and solid objects.
#include "app/sim_math.h"
#include "vehicle/physics_body.h"
#include "world/model_object_record.h"
#include "world/world.h"
#include "world/world_object.h"

namespace {

// The square index of a coordinate, rounding toward minus infinity.
int32_t SquareIndex(int64_t coordinate, int64_t origin, int64_t size) {
  // Integer division truncates toward zero, so a negative remainder needs one more step down: with
  // size 100, d = -1 gives q = 0, then -1, which is outside the grid and not in its first square.
  int64_t d = coordinate - origin;
  int64_t q = d / size;
  if (d % size != 0 && d < 0) --q;
  // Limited while still 64 bits wide, so the narrowing below loses nothing; -1 and
  // MAP_SQUARES_ACROSS stay distinct as marks for outside on either side.
  if (q < -1) q = -1;
  if (q > MAP_SQUARES_ACROSS) q = MAP_SQUARES_ACROSS;
  return static_cast<int32_t>(q);
}

int32_t Clamp15(int32_t v) { return v < 0 ? 0 : (v > MAP_SQUARES_ACROSS - 1 ? MAP_SQUARES_ACROSS - 1 : v); }

}  // namespace

// The squares covered by the box lowX..highX, lowY..highY (1/65536 m).
int World::SquaresOfBox(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1, int64_t lowX, int64_t highX,
                        int64_t lowY, int64_t highY) const {
  int32_t ax = SquareIndex(lowX, gridOriginX, squareWidth);
  int32_t bx = SquareIndex(highX, gridOriginX, squareWidth);
  int32_t ay = SquareIndex(lowY, gridOriginY, squareDepth);
  int32_t by = SquareIndex(highY, gridOriginY, squareDepth);
  // A box wholly past one side returns 0 and leaves the outputs unwritten; one that overlaps the
  // grid is cut to it, so squares -1..2 become 0..2.
  if (ax > MAP_SQUARES_ACROSS - 1 || bx < 0 || ay > MAP_SQUARES_ACROSS - 1 || by < 0) return 0;
  *x0 = Clamp15(ax);
  *x1 = Clamp15(bx);
  *y0 = Clamp15(ay);
  *y1 = Clamp15(by);
  return 1;
}

int World::GetMapSquareRange(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1, Fixed cx, Fixed cy,
                             Fixed radius) const {
  // Widened before the sums, since centre plus or minus radius can leave the 32-bit range.
  return SquaresOfBox(x0, x1, y0, y1, int64_t{cx} - radius, int64_t{cx} + radius, int64_t{cy} - radius,
                      int64_t{cy} + radius);
}

void World::AddBodyToMapSquares(ModelObject* object) {
  if (!object || !object->body) return;
  PhysicsBody* body = object->body;
  int32_t x0, x1, y0, y1;
  if (!GetMapSquareRange(&x0, &x1, &y0, &y1, body->position.x, body->position.y,
                         SimRound(body->radius * 65536.0f)))
    return;
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      MapSquare& square = squares[y * MAP_SQUARES_ACROSS + x];
      bool present = false;
      // Adding the same object again is harmless: a square lists it once, and a full square stays
      // as it is.
      for (int32_t i = 0; i < square.restingCount; ++i) present = present || square.resting[i] == object;
      if (!present && square.restingCount < MAP_SQUARE_RESTING_MAX) square.resting[square.restingCount++] = object;
    }
  }
}

void World::RemoveBodyFromMapSquares(ModelObject* object) {
  // Every square is searched, so the object leaves even the squares of a
  // place its body has since left.
  for (MapSquare& square : squares) {
    for (int32_t i = 0; i < square.restingCount; ++i) {
      if (square.resting[i] != object) continue;
      // Closing the gap keeps the others in order; one removal per square is enough because adding
      // refuses duplicates.
      for (int32_t j = i + 1; j < square.restingCount; ++j) square.resting[j - 1] = square.resting[j];
      --square.restingCount;
      break;
    }
  }
}

void World::AddSolidObject(WorldObject* object) {
  int32_t x0, x1, y0, y1;
  // Goes by the object's bounds, so they must be set beforehand. Solid lists are not checked for
  // duplicates, so add each object once.
  if (!SquaresOfBox(&x0, &x1, &y0, &y1, object->minX, object->maxX, object->minY, object->maxY)) return;
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) squares[y * MAP_SQUARES_ACROSS + x].solid.push_back(object);
}
