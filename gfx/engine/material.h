// Materials: how a run of triangles is drawn.
//
// A material is a texture, an optional environment texture and four
// switches that pick the vertex type, the vertex shader variant and the
// extra passes of mesh drawing. All materials live in one ordered set and
// asking twice for the same values gives the same object, so mesh parts and
// sorted draw lists compare materials by identity. Materials are made here
// only and destroyed all together; they do not own their textures (the
// texture cache does).
#pragma once
#include "gfx/engine/texture.h"

class Material {
 public:
  // A material in the set removes itself from the set (found by identity).
  virtual ~Material();

  // DrawIndexedPrimitive with these values on the current stream and
  // indices; returns the device's result (0 on success).
  virtual int Draw(int primitiveType, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                   unsigned primitiveCount);

  // 10 (pre-lit vertices) when preLit, else 4.
  virtual int GetVertexType();

  // Stores the six values and clears the detached flag.
  virtual void Init(Texture* texture, int doubleModulate, int trackLit, int preLit,
                    int reflectionMapped, Texture* environment);

  // Replaces the texture; the material stays in the set, sorted under its
  // new texture.
  virtual void SetTexture(Texture* texture);

  int detached = 1;                  // 1 while a lookup key or a discarded duplicate
  Texture* texture = nullptr;        // may be none
  Texture* environment = nullptr;    // drawn in an extra reflection pass; may be none
  int trackLit = 0;          // lit by the track's light map, ambient added in a second pass
  int preLit = 0;            // vertices carry their final colour instead of a normal
  int doubleModulate = 0;    // stage 0 modulates 2x ("Use 2X Tex")
  int reflectionMapped = 0;  // the texture is applied as a reflection map
};

// The strict order of the set: texture identity, environment identity
// (unsigned addresses), then doubleModulate, trackLit, preLit and
// reflectionMapped; materials with equal fields are the same material.
struct MaterialLess {
  bool operator()(const Material* a, const Material* b) const;
};

// The untextured pre-lit material used when none is given; made with the
// device and again after every FreeAllMaterials with recreate.
extern Material* DefaultMaterial;

// The material whose states were applied last; none after a flush, a render
// target switch, a shader change, UnbindAllTextures and FreeAllMaterials.
extern Material* CurrentMaterial;

// The material with these values: the one already in the set, else a new
// one.
Material* CreateMaterial(Texture* texture, int doubleModulate, int trackLit, int preLit,
                         int reflectionMapped, Texture* environment);

// The equal material of the set, or null.
Material* LookupMaterial(Texture* texture, int doubleModulate, int trackLit, int preLit,
                         int reflectionMapped, Texture* environment);

// The material for a texture name (empty or null: no texture), loading the
// texture in R5G6B5 when it is not cached (a failed load gives the null
// texture). Returns the existing equal material or a new one.
Material* GetMaterial(const char* textureName, int doubleModulate, int trackLit, int preLit,
                      int reflectionMapped, Texture* environment);

// Like GetMaterial but never loads and never creates: null when the name is
// not empty and no texture of that name is cached, or when no equal material
// exists.
Material* FindMaterial(const char* textureName, int doubleModulate, int trackLit, int preLit,
                       int reflectionMapped, Texture* environment);

// Forgets the current material, unbinds every stage, deletes every material
// and sets the default material to none; with recreate makes a new default
// material. Every earlier material pointer is invalid afterwards.
void FreeAllMaterials(int recreate);

// Makes the default material and resets and applies the default light
// set-up; called once when the device is made.
void InitDefaultMaterial();

// Unbinds the textures of all eight stages and forgets the current material.
void UnbindAllTextures();

// The number of materials in the set.
int MaterialCount();
