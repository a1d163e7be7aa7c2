// Building a car's drawable model from its body object: the model
// instance, the engine mesh "Car%d" with one group per level of detail,
// the lamp meshes "Part%d" and the wheel parts.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "base/program_mode.h"
#include "base/config.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/colour.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/material.h"
#include "gfx/engine/mesh.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/number_plate.h"
#include "gfx/object_globals.h"
#include "gfx/palette.h"
#include "vehicle/physics_body_hull.h"
#include "gfx/special_textures.h"
#include "platform/fpu.h"
#include "vehicle/car.h"
#include "vehicle/car_appearance.h"
#include "vehicle/race_link.h"

int32_t CarMeshCounter = 0;
int32_t LampMeshCounter = 0;

namespace {

const int kVertexTypes[MESH_SLOTS] = {VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL};

// The lamp table: kind and up to four colour-entry names per record.
struct LampNames {
  int kind;
  const char* names[CAR_LIGHT_KEYS];
};
const LampNames kLamps[CAR_LIGHT_COUNT] = {
    {CAR_LIGHT_LAMP, {"l_lbrk", "l_rbrk"}},
    {CAR_LIGHT_LAMP, {"l_lhead", "l_rhead"}},
    {CAR_LIGHT_LAMP, {"l_ltail", "l_rtail"}},
    {CAR_LIGHT_LAMP, {"l_lrind", "l_lfind", "l_lrsin", "l_lfsin"}},
    {CAR_LIGHT_LAMP, {"l_rrind", "l_rfind", "l_rrsin", "l_rfsin"}},
    {CAR_LIGHT_LAMP, {"l_lrfog", "l_rrfog"}},
    {CAR_LIGHT_LAMP, {"l_lffog", "l_rffog"}},
    {CAR_LIGHT_LAMP, {"l_lrev", "l_rrev"}},
    {CAR_LIGHT_GLOW, {"g_lhead", "g_rhead"}},
    {CAR_LIGHT_GLOW, {"g_lffog", "g_rffog"}},
    {CAR_LIGHT_LAMP, {}},  // record 10 is never built
    {CAR_LIGHT_SECOND, {"l_lbrk", "l_rbrk"}},
    {CAR_LIGHT_SECOND, {"l_lrind", "l_lfind"}},
    {CAR_LIGHT_SECOND, {"l_rrind", "l_rfind"}},
    {CAR_LIGHT_SECOND, {"l_lrev", "l_rrev"}},
};

// The material of the first triangle of the instance carrying one of the
// light's keys, or null.
Material* KeyedMaterial(const MeshObject* instance, const CarLight& light) {
  int first = 0;
  for (int g = 0; g < instance->groupCount; ++g) {
    const MeshGroup& group = instance->groups[g];
    for (int t = first; t < first + group.triangleCount && t < instance->triangleCount; ++t) {
      if (light.HasKey(instance->triangles[t].key)) return group.material;
    }
    first += group.triangleCount;
  }
  return nullptr;
}

bool Textured(const Material* m) { return m && m->texture && m->texture->deviceTexture; }

// The packed colour a lamp's group is drawn in.
uint32_t KeyedLampColour(const CarLight& light) {
  if (light.kind != CAR_LIGHT_LAMP) return light.textured ? 0xff000000u : 0u;
  auto channel = [](int v) { return CfgUse2XTex ? v : (v * 2 > 255 ? 255 : v * 2); };
  return PackColour(channel(light.litColour.r), channel(light.litColour.g), channel(light.litColour.b));
}

void DeleteMeshOf(Mesh** mesh) {
  if (*mesh) DeleteMesh(*mesh);
  *mesh = nullptr;
}

bool GraphicsRun() { return ProgramMode < MODE_NOGFX && EngineDevice != nullptr; }

}  // namespace

// --- Lamp records -------------------------------------------------------------

void CarLight::Build(Object3D* object, MeshObject* instance, int lampKind, const char* const* names) {
  state = 0;
  kind = static_cast<uint8_t>(lampKind);
  textured = 0;
  for (const Colour*& k : keys) k = nullptr;
  material = nullptr;
  mesh = nullptr;
  bool matched = false;
  ColourTable& table = object->colours;
  if (table.rows > 0 && table.entries) {
    for (int slot = 0; slot < table.slots; ++slot) {
      ColourTableEntry* e = table.Entry(0, slot);
      char name[sizeof e->name + 1] = {};
      std::memcpy(name, e->name, sizeof e->name);
      for (int n = 0; n < CAR_LIGHT_KEYS; ++n) {
        if (!names[n] || strcasecmp(name, names[n]) != 0) continue;
        keys[n] = &e->colour;
        unlitColour = e->colour;
        unlitColour.flags &= ~1;
        matched = true;
      }
    }
  }
  if (!matched || !instance) return;
  Material* own = KeyedMaterial(instance, *this);
  if (kind == CAR_LIGHT_LAMP && Textured(own)) {
    material = CreateMaterial(own->texture, CfgUse2XTex, 0, 1, 0, nullptr);
    textured = 1;
  } else if (kind == CAR_LIGHT_GLOW && Textured(own)) {
    material = own;
    textured = 1;
  } else {
    material = kind == CAR_LIGHT_LAMP ? LampMaterial : GlowMaterial;
  }
  if (!material) material = DefaultMaterial;
  char meshName[32];
  std::snprintf(meshName, sizeof meshName, "Part%d", LampMeshCounter++);
  mesh = GetMesh(meshName);
  mesh->AllocateParts(1);
  mesh->SetPartMaterial(0, material, kVertexTypes);
}

int CarLight::HasKey(const Colour* key) const {
  if (!key) return 0;
  for (const Colour* k : keys)
    if (k == key) return 1;
  return 0;
}

void AddKeyedGroup(Mesh* mesh, MeshObject* instance, Material* material, const CarLight& light, uint32_t colour) {
  mesh->BeginGroup();
  const float k = 1.0f / 65536.0f;
  int added = 0;
  for (int i = 0; i < instance->vertexCount; ++i) {
    MeshVertex& v = instance->vertices[i];
    v.spare = 0;
    if (!light.HasKey(v.colour) || added >= 256) continue;
    const float p[3] = {v.position.x * k, v.position.y * k, v.position.z * k};
    const float n[3] = {v.normal.x * k, v.normal.y * k, v.normal.z * k};
    v.spare = static_cast<uint8_t>(mesh->AddVertex(material, p, n, v.u, v.v, colour, 0));
    ++added;
  }
  for (int t = 0; t < instance->triangleCount; ++t) {
    const MeshTriangle& tri = instance->triangles[t];
    if (!light.HasKey(tri.key)) continue;
    const MeshVertex* v = instance->vertices;
    if (!light.HasKey(v[tri.v[0]].colour) || !light.HasKey(v[tri.v[1]].colour) || !light.HasKey(v[tri.v[2]].colour))
      continue;
    mesh->AddTriangle(material, v[tri.v[0]].spare, v[tri.v[1]].spare, v[tri.v[2]].spare);
  }
  mesh->EndGroup();
}

// --- The car's model ------------------------------------------------------------

ColourConfig* Car::CheckSkin() { return CheckCarSkin(this); }

void Car::BuildLights(MeshObject* instance) {
  for (int i = 0; i < CAR_LIGHT_COUNT; ++i) {
    const Colour lit = lights[i].litColour;
    if (i == 10) {
      lights[i].Build(body, nullptr, CAR_LIGHT_LAMP, kLamps[i].names);
    } else {
      lights[i].Build(body, instance, kLamps[i].kind, kLamps[i].names);
    }
    lights[i].litColour = lit;
  }
}

void Car::FindWheelParts() {
  std::memset(wheelParts, 0, sizeof wheelParts);
  if (!meshObject) return;
  for (int c = 0; c < meshObject->childCount; ++c) {
    MeshNode* child = meshObject->children[c];
    if (!child || child->GetKind() != 1 || (child->type != 1 && child->type != 5)) continue;
    const FixedVec& p = child->transform.position;
    const int index = (p.y > 0 ? 3 : 0) + (p.x > 0 ? 2 : p.x == 0 ? 1 : 0);
    wheelParts[child->type == 5 ? 1 : 0][index] = static_cast<MeshObject*>(child);
    child->transform = IdentityTransform;
  }
}

namespace {

// True when some triangle of the body belongs to no level of detail (level
// byte 0xFF): the body has an interior of its own.
bool HasInteriorTriangles(const Object3D* body) {
  for (int t = 0; t < body->triangleCount; ++t)
    if (body->triangles[t].level == 0xFF) return true;
  return false;
}

// One build that notes the textures it cannot have. A tracked remote car
// takes only the textures already loaded: loading them for a car that
// joins a moving race would hold up the frame, and what it lacks is loaded
// when the race builds it again while the cars stand still.
class TrackedBuild {
 public:
  explicit TrackedBuild(Car* car)
      : car_(car), on_(car->TracksMissingTextures()), keptLoadingOff_(ObjectTextureLoadingOff) {
    if (on_ && car->remote) ObjectTextureLoadingOff = 1;
  }
  ~TrackedBuild() { ObjectTextureLoadingOff = keptLoadingOff_; }
  TrackedBuild(const TrackedBuild&) = delete;
  TrackedBuild& operator=(const TrackedBuild&) = delete;

  // Marks the car for the race's later rebuild when a texture was missing.
  void Note() {
    if (on_ && MaterialTextureMissing) car_->missingTexture = 1;
  }

 private:
  Car* car_;
  bool on_;
  int32_t keptLoadingOff_;
};

}  // namespace

bool Car::TracksMissingTextures() {
  missingTexture = 0;
  MaterialTextureMissing = 0;
  return RaceTracksMissingTextures(this);
}

void Car::BuildModelInstance(int level) {
  if (!body || !meshObject) return;
  // A body without interior triangles is seen from the seat as from
  // outside, at its nearest level; built as an interior it would draw no
  // body at all.
  if (level < 0 && !HasInteriorTriangles(body)) level = 0;
  const bool interior = level < 0;
  // The interior's build is not tracked.
  std::optional<TrackedBuild> tracked;
  if (!interior) tracked.emplace(this);
  if (interior && sideSwap) MirrorObject3D(body, 0, 1);
  // The interior is the level of the triangles that belong to no level of
  // detail (level byte 0xFF), with their own materials.
  LoadObject3DMaterials(body, interior ? 1 : 0, 0, 0, plateHandle < 0 ? 0 : plateHandle / 4);
  DestroyMeshTree(meshObject);
  meshObject->Reset();
  int built = level;
  if (built >= body->lodCount) built = body->lodCount - 1;
  if (built < 0) built = interior ? -1 : 0;
  BuildMeshObject(body, meshObject, nullptr, built, 1, 0, nullptr, nullptr, 65536, 65536, 0);
  modelRadius = meshObject->radius;
  if (tracked) tracked->Note();
  meshObject->ClearKeyedTriangles(lights[8].keys[0], lights[8].keys[1], lights[9].keys[0], lights[9].keys[1]);
  if (interior && sideSwap) MirrorObject3D(body, 0, 1);
  meshObject->transform = IdentityTransform;
  interiorInstance = interior ? 1 : 0;
  instanceLevel = built;
}

void Car::BuildModelMeshes() {
  // The helmet first, in the driver's colour (0x00BBGGRR plus flags) and skin.
  if (!helmet.object && GraphicsRun()) helmet.Load();
  const Colour helmetPaint = {static_cast<uint8_t>(helmetColour), static_cast<uint8_t>(helmetColour >> 8),
                              static_cast<uint8_t>(helmetColour >> 16), static_cast<uint8_t>(helmetColour >> 24)};
  char skin[CAR_HELMET_SKIN_SIZE + 1] = {};
  std::memcpy(skin, helmetSkin, CAR_HELMET_SKIN_SIZE);
  helmet.Build(&helmetPaint, skin, 1);
  std::memset(wheelParts, 0, sizeof wheelParts);
  if (!body || !meshObject) return;
  TrackedBuild tracked(this);
  EnvMappedMaterialCount = 0;
  const int plateTexture = plateHandle < 0 ? 0 : plateHandle / 4;
  LoadObject3DMaterials(body, 0, 0, 1, plateTexture);
  DestroyMeshTree(meshObject);
  meshObject->Reset();
  BuildMeshObject(body, meshObject, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
  modelRadius = meshObject->radius;
  tracked.Note();

  if (GraphicsRun()) {
    shinyCount = EnvMappedMaterialCount < 8 ? EnvMappedMaterialCount : 8;
    for (int i = 0; i < shinyCount; ++i) shinyMaterials[i] = EnvMappedMaterials[i];
    // One part per distinct material of the instance's groups.
    Material* materials[256];
    int count = 0;
    for (int g = 0; g < meshObject->groupCount && count < 256; ++g) {
      Material* m = meshObject->groups[g].material;
      int id = 0;
      while (id < count && materials[id] != m) ++id;
      if (id == count) materials[count++] = m;
    }
    char name[32];
    std::snprintf(name, sizeof name, "Car%d", CarMeshCounter++);
    carMesh = GetMesh(name);
    carMesh->AllocateParts(count);
    for (int i = 0; i < count; ++i) carMesh->SetPartMaterial(i, materials[i], kVertexTypes);
  }

  BuildLights(meshObject);
  const Colour* glow[4] = {lights[8].keys[0], lights[8].keys[1], lights[9].keys[0], lights[9].keys[1]};

  if (carMesh) {
    const int levels = body->lodCount > 0 ? body->lodCount : 1;
    for (int level = 0; level < levels; ++level) {
      for (CarLight& light : lights) {
        if (light.mesh) AddKeyedGroup(light.mesh, meshObject, light.material, light, KeyedLampColour(light));
      }
      meshObject->AddToMesh(carMesh, glow[0], glow[1], glow[2], glow[3]);
      if (level + 1 < levels) {
        DestroyMeshTree(meshObject);
        meshObject->Reset();
        BuildMeshObject(body, meshObject, nullptr, level + 1, 1, 0, nullptr, nullptr, 65536, 65536, 0);
      }
    }
    for (CarLight& light : lights)
      if (light.mesh) light.mesh->Finish();
    carMesh->Finish();
  }

  // The drawable instance, without environment mapping.
  LoadObject3DMaterials(body, 0, 0, 0, plateTexture);
  DestroyMeshTree(meshObject);
  meshObject->Reset();
  BuildMeshObject(body, meshObject, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 1);
  modelRadius = meshObject->radius;
  tracked.Note();
  meshObject->ClearKeyedTriangles(glow[0], glow[1], glow[2], glow[3]);
  meshObject->transform = IdentityTransform;
  interiorInstance = 0;
  instanceLevel = 0;
  FindWheelParts();
}

void Car::FreeModelMeshes() {
  for (CarLight& light : lights) {
    DeleteMeshOf(&light.mesh);
    light.material = nullptr;
  }
  DeleteMeshOf(&carMesh);
  helmet.FreeMeshes();
  for (int i = 0; i < wheelCount; ++i) DeleteMeshOf(&wheels[i].mesh);
  std::memset(wheelParts, 0, sizeof wheelParts);
}

void Car::AttachModel(Object3D* object) {
  if (body && body != object) {
    FreeObject3D(body);
    delete body;
  }
  body = object;
  if (!body) return;
  if (body->lodCount == 4) {
    body->lodDistance[1] = 180 * 65536;
    body->lodDistance[2] = 400 * 65536;
  }
  if (body->colours.rows > 1 && !CarSelectionQuiet) AddMessage(TXT_3a_carmorec, &Palette[9], -1);
  ColourConfig* fallback = CheckSkin();
  // The skin only matters where the car is drawn.
  if (fallback && colours && GraphicsRun()) {
    char skin[COLOUR_CONFIG_NAME_SIZE + 1] = {};
    std::memcpy(skin, colours->name, COLOUR_CONFIG_NAME_SIZE);
    AddMessagePair(TXT_3a_noloadsk, skin, &Palette[18]);
  }
  SetPlateTexCoords(body, plateHandle);
  ApplyCarColours(body, colours, fallback);
  FreeModelMeshes();
  BuildModelMeshes();
  if (meshObject) meshObject->transform = IdentityTransform;
  FpuReset();
  BuildObject3DHull(body, this, 1.0f);
}

void Car::BuildModel() {
  // A car built again keeps one plate slot: the old one is given back first.
  if (plateHandle >= 0) ReleasePlateHandle(plateHandle);
  plateHandle = GetPlateHandle(plateText);
  FreeModelMeshes();
  if (!body) return;
  ColourConfig* fallback = CheckSkin();
  SetPlateTexCoords(body, plateHandle);
  ApplyCarColours(body, colours, fallback);
  BuildModelMeshes();
  FreeOccupantAnims();
  if (hasSetup) ApplyWheelGeometry();
}

void Car::FreeModel() {
  if (meshObject) DestroyMeshTree(meshObject);
  FreeModelMeshes();
  if (plateHandle != -1) ReleasePlateHandle(plateHandle);
  plateHandle = -1;
}

void Car::SetReflectionTexture() {
  UpdateEnvMapMaterial();
  Texture* env = GetEnvMapTexture();
  for (int i = 0; i < shinyCount; ++i)
    SetMaterialEnvironment(shinyMaterials[i], env);
  helmet.UpdateEnvMaps();
}
