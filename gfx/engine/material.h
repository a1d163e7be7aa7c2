// Engine materials: how a run of triangles is drawn (texture, vertex type,
// double modulation). The device layer needs the default material and the
// current one; the shared set of materials grows here with mesh drawing.
#pragma once
#include "gfx/engine/texture.h"

class Material {
 public:
  virtual ~Material();
  // DrawIndexedPrimitive on the current stream and indices.
  virtual HRESULT Draw(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                       UINT primitiveCount);
  // 10 when pre-lit, else 4.
  virtual int GetVertexType() const;
  virtual void Init(Texture* texture, int doubleModulate, int trackLit, int preLit,
                    int reflectionMapped, Texture* environment);

  int detached = 1;
  Texture* texture = nullptr;      // may be none
  Texture* environment = nullptr;  // may be none
  int trackLit = 0, preLit = 0, doubleModulate = 0, reflectionMapped = 0;
};

// The untextured pre-lit material used when none is given.
extern Material* DefaultMaterial;
// The material whose states were applied last; none after a flush, a target
// switch or a reset.
extern Material* CurrentMaterial;

// The material with these values: an existing equal one, or a new one.
Material* CreateMaterial(Texture* texture, int doubleModulate, int trackLit, int preLit,
                         int reflectionMapped, Texture* environment);
// Creates the default material and applies the default light set-up.
void InitDefaultMaterial();
// Deletes every material; with recreate a new default material is made.
void FreeAllMaterials(int recreate);
// Unbinds all eight stages and forgets the current material.
void UnbindAllTextures();
