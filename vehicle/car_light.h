// CarLight: one lamp record of a car (brake, head, tail, indicator, fog and
// reverse lamps, two glows and a second lamp set).
//
// A lamp is found by the names of the body object's colour entries that
// carry its surfaces; those entries become the lamp's keys. Its surfaces
// are copied into an engine mesh "Part%d" of their own, one group per level
// of detail, drawn over the body while the lamp is on (glows always).
#pragma once
#include "gfx/colour.h"

struct BinaryFile;
struct Mesh;
struct MeshObject;
struct Object3D;
class Material;

constexpr int CAR_LIGHT_KEYS = 4;
// Kinds of lamp record.
constexpr int CAR_LIGHT_LAMP = 0;
constexpr int CAR_LIGHT_GLOW = 1;
constexpr int CAR_LIGHT_SECOND = 2;  // the second set drawn blended over a lit lamp

struct CarLight {
  uint8_t state;        // 0 off, 1 on (set by the car's light switching)
  uint8_t kind;         // CAR_LIGHT_*
  uint8_t textured;     // 1 when the lamp's material has a texture
  Colour unlitColour;   // the last matched entry's colour, flags bit 0 cleared
  Colour litColour;     // colour of the lamp when lit; flags bit 0 = self-lit
  const Colour* keys[CAR_LIGHT_KEYS];  // the colour entries of its surfaces, null when not matched
  Material* material;
  Mesh* mesh;           // "Part%d"; null when no name matched

  // Reads a Colour into the lit colour.
  void ReadLitColour(BinaryFile* file);

  // Finds the lamp in row 0 of the object's colour table: an entry whose
  // name equals names[n] (without regard to case, null names skipped)
  // becomes key n; the last match gives the unlit colour. Without a match,
  // or without an instance, the record stays without a mesh. Otherwise the
  // material: a lamp takes a new pre-lit material on the texture of its
  // surfaces (textured), else the default lamp material; a glow its
  // surfaces' own textured material, else the default glow material; the
  // second set the default glow material. Then the mesh "Part%d" (a
  // global counter) with one part of that material. State 0.
  void Build(Object3D* object, MeshObject* instance, int lampKind, const char* const* names);

  // 1 when the colour entry is one of the lamp's keys (null never is).
  int HasKey(const Colour* key) const;
};

// Opens one group in the mesh, adds every vertex of the instance whose
// colour entry is a key of the lamp (metres, the unit normal, u, v, the
// given packed colour; at most 256, the index kept in the vertex's spare
// byte) and every triangle whose key is one of them, and closes the group.
void AddKeyedGroup(Mesh* mesh, MeshObject* instance, Material* material, const CarLight& light, uint32_t colour);

// The numbers the next "Car%d" and "Part%d" meshes take.
extern int32_t CarMeshCounter;
extern int32_t LampMeshCounter;
