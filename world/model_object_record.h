// ModelObject (type 4): one entry of the world's model table placed on the
// track (a building, a tyre wall, a start lamp, a start or pit place).
//
// Record after the 12-byte header, little-endian: f32 heading, f32 pitch,
// f32 roll (radians), f32 height (metres), s32 flags, s16 modelIndex,
// u8 placeNumber, u8 markerWidth.
#pragma once
#include "base/fixed_math.h"
#include "world/world_object_mesh.h"

struct Duplicator;
class PhysicsBody;
struct PhysicsHull;
struct Object3D;

constexpr int MODEL_RECORD_BYTES = 24;

constexpr uint32_t MF_START_LAMP = 0x20;   // a start lamp
constexpr uint32_t MF_PLACE = 0x40;        // a start place (with MF_PIT a pit place)
constexpr uint32_t MF_PIT = 0x80;
constexpr uint32_t MF_CHECKPOINT = 0x100;  // a layout checkpoint marker

class ModelObject : public MeshWorldObject {
 public:
  int16_t modelIndex = -1;   // index into the world's model table, -1 none
  uint8_t placeNumber = 0;   // start or pit place 1..16; marker bits for layouts
  uint8_t markerWidth = 0;   // layout checkpoint half width, whole metres
  float heading = 0.0f, pitch = 0.0f, roll = 0.0f;  // radians
  float height = 0.0f;       // metres, the model's base height
  uint32_t flags = 0x08;     // MF_*

  // The movable body of the physics step (a cone, a tyre ...), none until
  // made: the moved and retired flags of the settle pass, the place the
  // object returns to, and the body's contact values.
  PhysicsBody* body = nullptr;        // null when the object has no body
  uint8_t moved = 0;                  // its body has been knocked since it was placed
  uint8_t retired = 0;                // taken out of the physics until it is restored
  FixedVec placedPosition{};          // the object's place, 1/65536 m
  FloatMatrix placedOrientation{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  uint8_t movableModel = 1;           // contacts may move it
  float stiffness = 50000.0f;         // N/m
  float friction = 0.5f;
  float damping = 500.0f;             // N s/m
  float density = 40.0f;              // kg per m^2 of hull surface
  const PhysicsHull* hull = nullptr;  // hull given as points and triangles, or null
  Object3D* model = nullptr;          // the 3D object the hull is built from otherwise
  struct Pot* profile = nullptr;      // or the revolved profile it is built from
  float bodyScale = 1.0f;             // the model entry's scale: the hull is built at it

  explicit ModelObject(const FixedVec* position) { x = position->x, y = position->y; }
  ModelObject() = default;
  ~ModelObject() override;

  // Makes the body at the object's place: a world body (kind 0), asleep,
  // movable when the object is, owned by the object, with the object's
  // contact values and density, its hull from the hull record when one is
  // given, else from the 3D object or the revolved profile at bodyScale.
  // The body's position is its centre of mass: the placed point plus the
  // placed orientation times the hull's centre. Returns 0 and leaves no
  // body when the hull is refused (the model's name and the hull builder's
  // status text are shown) or gives no mass.
  int CreateBody();
  // Draws the model entry's mesh (built at the entry's scale when first
  // needed) where the body now is: the mesh's origin is the body position
  // minus its orientation times the centre of mass. Nothing without a body
  // or a model entry.
  void DrawBody();
  // Frees the body's hull and the body and clears the pointer.
  void DestroyBody();

  // Reads the record, then TakeBodyValues. While a world loads, an index at or beyond the
  // end of its model table is taken as none (-1) and reported ("Model index out of range").
  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  // Sets x, y and the heading's bits, then TakeBodyValues and ReleasePiece.
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_MODEL; }
  bool IsModel() override { return true; }
  // The bounds are the position point. Without a model entry the radius is
  // 0 and the centre the base point. A 3D object's levels of detail are
  // copied and its used points give the sphere; a revolved profile gets at
  // least 6 rings, a level of its ring count at its level distance, one of
  // half the rings at twice that from 14 rings, and a last one of 6 rings
  // at 4096 m, its sphere about the middle of its height. TakeBodyValues;
  // the centre is
  // placed by GetPlacement; the radius is scaled by the entry's scale.
  void ComputeBounds() override;
  // The current world's model table entry of modelIndex, or null (none,
  // no world, or an index outside the table).
  const Duplicator* GetModelEntry() const;
  // The placement: RotationZXY(heading, pitch, roll) in 16-bit angle units
  // (radians x 10430, truncated), each element times the entry's scale;
  // position (x, y, height).
  void GetPlacement(FixedTransform* out) const;
  // Takes the body's source from the model table entry when its flags
  // have bit 0 or 1 (else the object gets no body): the entry's 3D object,
  // movable with bit 1, its four values as stiffness, friction, damping and
  // density, and the placement Rz(heading) Rx(pitch) Ry(roll) at (x, y,
  // height). Called by Load, SetPosition and ComputeBounds.
  void TakeBodyValues();
  // 2 for a 3D object entry, 1 for a revolved profile, 3 otherwise.
  int GetBuildKind() const;
  // With a model entry index, frees the object's own drawable piece (it is
  // rebuilt when next drawn).
  void ReleasePiece() override;
  // The level's piece: a revolved profile swept under the placement with
  // the level's rings and marks, a 3D object's level built into a new
  // MeshPiece from its pre-lit materials; lit from the level's light data
  // when the selected scheme has some; transparent when a texture blends.
  void BuildLod(int level, int mode) override;
};
