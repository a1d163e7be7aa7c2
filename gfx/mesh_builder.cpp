/*
 * Sweeps a profile of edges through successive rings and fills the bands between them with
 * triangles. Begin lays down the first ring and the phases of each edge; AddRing then adds
 * vertices through EmitRing or EmitClosingRing, and AddTriangle records its corners as variants,
 * one per edge and colour used at a vertex. Everything is held in fixed arrays and named by index,
 * and the ranges in edgeState tie one ring to the next. Export and Finish read these arrays, sort
 * the result by material and copy it out.
 */
#include "gfx/mesh_builder.h"

#include <cstring>
#include <vector>

#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/colour.h"
#include "gfx/mesh_object.h"
#include "gfx/mesh_piece.h"
#include "gfx/object_globals.h"
#include "gfx/vertex_lighting.h"
#include "gfx/shape_point.h"
#include "gfx/texture_record.h"

MeshBuilder SharedMeshBuilder;

namespace {

// Each row maps u to row[0] x u + row[1] x v + row[4] and v to row[2] x u + row[3] x v + row[5].
// Rows 0 to 3 are quarter turns, 4 to 7 the mirrored forms; every one maps the unit square onto
// itself.
constexpr float ORIENTATIONS[8][6] = {
    {1, 0, 0, 1, 0, 0},  {0, 1, -1, 0, 0, 1}, {-1, 0, 0, -1, 1, 1}, {0, -1, 1, 0, 1, 0},
    {-1, 0, 0, 1, 1, 0}, {0, 1, 1, 0, 0, 0},  {1, 0, 0, -1, 0, 1},  {0, -1, -1, 0, 1, 1},
};

// The record of an edge whose index lies outside the World's table: plain,
// untextured, no triangles.
const TextureRecord kNoRecord = {};

bool Textured(const TextureRecord* r) { return r->name[0] != 0; }

int Columns(const TextureRecord* r) { return r->columns < 1 ? 1 : r->columns; }

bool Small(const FixedVec& e) {
  auto small = [](int32_t v) { return v > -256 && v < 256; };
  return small(e.x) && small(e.y) && small(e.z);
}

bool SameColour(const Colour* a, const Colour* b) {
  return a == b || (a && b && std::memcmp(a, b, sizeof(Colour)) == 0);
}

// Split fraction j (16.16) of a record; evenly spaced when the record
// gives none.
Fixed SplitFraction(const TextureRecord* r, int j) {
  return r->splits ? r->splits[j] : static_cast<Fixed>((static_cast<int64_t>(j + 1) * 65536) / Columns(r));
}

FixedVec Lerp(const FixedVec& a, const FixedVec& b, Fixed f) {
  return {a.x + fixmul(b.x - a.x, f), a.y + fixmul(b.y - a.y, f), a.z + fixmul(b.z - a.z, f)};
}

}  // namespace

const TextureRecord* MeshBuilder::Record(int edge) const {
  const int index = edges[edge].textureRecord;
  if (!WorldTextureRecords || index < 0 || index >= WorldTextureRecordCount) return &kNoRecord;
  return &WorldTextureRecords[index];
}

// The number of rings over which the texture runs once: a length of 10 at a scale of 0.5 gives 5.
// It is a divisor in the phase arithmetic, hence the lower limit of 1.
int MeshBuilder::RepeatRings(const TextureRecord* r) const {
  const int n = SimRound(static_cast<float>(r->length) * repeatScale);
  return n < 1 ? 1 : n;
}

void MeshBuilder::Begin(int buildMode, const BuilderLight* lightEntries, int count, const ShapePoint* profileEdges,
                        int points, const FixedVec* positions, const FixedVec* normals, int rings, int texturedFlag,
                        int perStep, int word, float spare, float scale, int byName) {
  mode = buildMode;
  lights = lightEntries;
  edgeCount = count < 0 ? 0 : (count > BUILDER_MAX_EDGES ? BUILDER_MAX_EDGES : count);
  edges = profileEdges;
  pointCount = points;
  ringCount = rings;
  textured = texturedFlag;
  ringsPerStep = perStep;
  spareWord = word;
  spareFloat = spare;
  repeatScale = scale;
  loadByName = byName;
  vertexCount = ringCounter = stepCounter = variantCount = materialCount = midpointCount = 0;
  triangleCount = 0;
  for (int e = 0; e < edgeCount; ++e) {
    edgeState[e] = BuilderEdge{};
    edgeState[e].patternPhase = edgeState[e].texturePhase = edges[e].phase;
  }
  PrepareEdges();
  EmitRing(positions, normals);
  for (int e = 0; e < edgeCount; ++e) {
    BuilderEdge& s = edgeState[e];
    // The first ring never has a seam, so its range can serve directly as the previous one. The
    // firstRing copy is what a closed sweep returns to.
    s.previousFirst = s.firstRingFirst = s.currentFirst;
    s.previousLast = s.firstRingLast = s.currentLast;
    s.texturePhase += 1;
  }
  triangleCount = 0;
}

void MeshBuilder::PrepareEdges() {
  verticesPerRing = 2 * edgeCount;
  trianglesPerRing = 0;
  if (!textured) {
    materialCount = 1;
    materials[0] = mode == 0 ? DefaultMaterial : nullptr;
    for (int e = 0; e < edgeCount; ++e) {
      edgeState[e].material = 0;
      if (Record(e)->flags & TEXTURE_RECORD_SOLID) trianglesPerRing += 2;
    }
    return;
  }
  for (int e = 0; e < edgeCount; ++e) {
    const TextureRecord* r = Record(e);
    Material* m;
    if (loadByName) {
      char name[17] = {};
      std::memcpy(name, r->name, 16);
      m = GetMaterial(name, 0, 0, 1, 0, nullptr);
    } else {
      m = r->material;
    }
    if (!Textured(r) && mode != 0) m = nullptr;  // builds that are never finished
    // Edges with the same material share one index and so end up in one group. Each edge adds at
    // most one entry and both limits are 256, so the table holds them all.
    int k = 0;
    while (k < materialCount && materials[k] != m) ++k;
    if (k == materialCount && materialCount < BUILDER_MAX_MATERIALS) materials[materialCount++] = m;
    edgeState[e].material = k < materialCount ? k : materialCount - 1;
    verticesPerRing += Columns(r) - 1;
    trianglesPerRing += 2 * Columns(r);
  }
}

// Stores the texture coordinates after the record's orientation; for orientation 1, (0.25, 0)
// becomes (0, 0.75). When the array is full the index of the last vertex is returned, so the
// caller still gets a valid index.
int MeshBuilder::AddVertex(const FixedVec& position, const FixedVec& normal, float u, float v,
                           const TextureRecord* r) {
  if (vertexCount >= BUILDER_MAX_VERTICES) return vertexCount - 1;
  BuilderVertex* out = &vertices[vertexCount];
  *out = BuilderVertex{};
  out->position = position;
  out->normal = normal;
  const float* o = ORIENTATIONS[r->orientation & 7];
  out->u = o[0] * u + o[1] * v + o[4];
  out->v = o[2] * u + o[3] * v + o[5];
  out->firstVariant = -1;
  out->firstOutput = -1;
  return vertexCount++;
}

// Adds one row across the edge as consecutive vertices: the start, the inner splits and the end.
// Neighbouring edges do not share vertices, even at a common profile point. setRange is false for
// the second row of a seam, which AdvanceRing finds by its distance from the first.
void MeshBuilder::EmitEdge(int e, const FixedVec* positions, const FixedVec* normals, float v, bool setRange) {
  const TextureRecord* r = Record(e);
  const ShapePoint& edge = edges[e];
  const FixedVec zero = {0, 0, 0};
  const FixedVec& n0 = normals ? normals[2 * e] : zero;
  const FixedVec& n1 = normals ? normals[2 * e + 1] : zero;
  const FixedVec& p0 = positions[edge.start];
  const FixedVec& p1 = positions[edge.end];
  const int first = AddVertex(p0, n0, r->offsetU / 64.0f, v, r);
  if (textured)
    for (int j = 0; j < Columns(r) - 1; ++j) {
      const Fixed f = SplitFraction(r, j);
      AddVertex(Lerp(p0, p1, f), Lerp(n0, n1, f), (f / 65536.0f) * (r->scaleU / 64.0f) + r->offsetU / 64.0f, v, r);
    }
  const int last = AddVertex(p1, n1, (r->scaleU + r->offsetU) / 64.0f, v, r);
  if (setRange) {
    edgeState[e].currentFirst = first;
    edgeState[e].currentLast = last;
  }
}

// While a ring is made ringCounter is its number, from 0 for the one in Begin up to ringCount, so
// a sweep of ringCount bands has ringCount + 1 rings.
void MeshBuilder::EmitRing(const FixedVec* positions, const FixedVec* normals) {
  for (int e = 0; e < edgeCount; ++e) {
    const TextureRecord* r = Record(e);
    BuilderEdge& s = edgeState[e];
    const int n = RepeatRings(r);
    // The second modulo keeps negative phases in range: -1 with n = 4 gives 3.
    const int w = ((s.texturePhase % n) + n) % n;
    s.seam = false;
    const float end = 1.0f - (r->offsetV + r->scaleV) / 64.0f;
    const float start = 1.0f - r->offsetV / 64.0f;
    if (Textured(r) && textured && w == 0) {
      if (ringCounter == 0) {
        EmitEdge(e, positions, normals, start, true);
      } else if (ringCounter == ringCount) {
        EmitEdge(e, positions, normals, end, true);
      } else {
        // Between two repeats the ring needs both values of v at the same positions. The end row
        // closes the band behind and is the current range; the start row follows it for the band
        // ahead.
        EmitEdge(e, positions, normals, end, true);
        EmitEdge(e, positions, normals, start, false);
        s.seam = true;
      }
    } else {
      const float v = 1.0f - (r->offsetV / 64.0f + (r->scaleV / 64.0f) * static_cast<float>(w) / n);
      EmitEdge(e, positions, normals, v, true);
    }
  }
  ++ringCounter;
}

// Ends a closed sweep at the first ring's positions. The first ring's own vertices are used when
// their v suits the last band; otherwise they are copied with a new v.
void MeshBuilder::EmitClosingRing() {
  for (int e = 0; e < edgeCount; ++e) {
    const TextureRecord* r = Record(e);
    BuilderEdge& s = edgeState[e];
    s.seam = false;
    const int n = RepeatRings(r);
    const int w = ((s.texturePhase % n) + n) % n;
    const int startPhase = ((edges[e].phase % n) + n) % n;
    // At w = 0 the first ring may carry the start of the repeat, while this band needs its end, so
    // a textured edge then gets copies.
    if (!Textured(r) || !textured || (w != 0 && w == startPhase)) {
      s.currentFirst = s.firstRingFirst;
      s.currentLast = s.firstRingLast;
      continue;
    }
    const float v = 1.0f - (r->offsetV / 64.0f + (r->scaleV / 64.0f) * (w == 0 ? 1.0f : static_cast<float>(w) / n));
    const int columns = Columns(r);
    int first = -1;
    int last = -1;
    for (int j = 0; j <= columns && s.firstRingFirst + j <= s.firstRingLast; ++j) {
      const BuilderVertex source = vertices[s.firstRingFirst + j];
      // u is worked out afresh, since the stored one has already been through the orientation and
      // AddVertex would apply it twice.
      float u;
      if (j == 0)
        u = r->offsetU / 64.0f;
      else if (j == columns || s.firstRingFirst + j == s.firstRingLast)
        u = (r->scaleU + r->offsetU) / 64.0f;
      else
        u = (SplitFraction(r, j - 1) / 65536.0f) * (r->scaleU / 64.0f) + r->offsetU / 64.0f;
      last = AddVertex(source.position, source.normal, u, v, r);
      if (first < 0) first = last;
    }
    s.currentFirst = first;
    s.currentLast = last;
  }
  ++ringCounter;
}

void MeshBuilder::AdvanceRing() {
  for (int e = 0; e < edgeCount; ++e) {
    BuilderEdge& s = edgeState[e];
    s.previousFirst = s.currentFirst;
    s.previousLast = s.currentLast;
    // The next band must start from the second row of the seam, columns + 1 vertices further on:
    // with 3 columns a current range of 20 to 23 gives a previous range of 24 to 27.
    if (s.seam) {
      const int shift = textured ? Columns(Record(e)) + 1 : 2;
      s.previousFirst += shift;
      s.previousLast += shift;
    }
  }
}

// The vertices the next ring adds: each edge once, a texture seam twice.
int MeshBuilder::RingNeed() const {
  int need = 0;
  for (int e = 0; e < edgeCount; ++e) {
    const TextureRecord* r = Record(e);
    const int n = RepeatRings(r);
    const int w = ((edgeState[e].texturePhase % n) + n) % n;
    // Must agree with the seam case in EmitRing, or the vertex check in AddRing would be wrong.
    // For a closing ring the result is an upper bound, as first-ring vertices may be reused.
    const bool seam = textured && Textured(r) && w == 0 && ringCounter != ringCount;
    need += (seam ? 2 : 1) * (textured ? Columns(r) + 1 : 2);
  }
  return need;
}

// Joins the new ring to the last one that was accepted. A refused ring changes nothing, neither
// the counters nor the phases, so the next ring is joined across the gap.
void MeshBuilder::AddRing(const FixedVec* positions, const FixedVec* normals) {
  if (vertexCount + verticesPerRing > BUILDER_MAX_VERTICES || triangleCount + trianglesPerRing > BUILDER_MAX_TRIANGLES)
    return;
  // The estimate does not count seams; the exact need keeps the arrays whole.
  if (vertexCount + RingNeed() > BUILDER_MAX_VERTICES) return;
  const bool closing = positions == nullptr;
  if (closing)
    EmitClosingRing();
  else
    EmitRing(positions, normals);
  const bool last = closing || ringCounter - 1 >= ringCount;
  ++stepCounter;
  for (int e = 0; e < edgeCount; ++e) {
    const TextureRecord* r = Record(e);
    BuilderEdge& s = edgeState[e];
    if (textured) {
      const int columns = Columns(r);
      // The pattern repeats every period steps and holds four bytes per column: phase 2 and column
      // 1 of 3 start at byte 2 x 3 x 4 + 1 x 4 = 28.
      if (r->pattern && r->period > 0) {
        const int phase = ((s.patternPhase % r->period) + r->period) % r->period;
        for (int j = 0; j < columns; ++j) {
          const uint8_t* bytes = &r->pattern[phase * columns * 4 + j * 4];
          const int q[4] = {s.previousFirst + j, s.currentFirst + j, s.previousFirst + j + 1, s.currentFirst + j + 1};
          // The corners of q run round the cell as 0, 2, 3, 1, and every row follows that
          // direction, so all four triangles face the same way. Rows 0 and 2 fill the cell along
          // the diagonal 0-3, rows 1 and 3 along 1-2.
          static const int CORNERS[4][3] = {{0, 2, 3}, {2, 3, 1}, {3, 1, 0}, {1, 0, 2}};
          for (int k = 0; k < 4; ++k) {
            if (bytes[k] == 255) continue;
            const Colour* colour = r->patternColours ? &r->patternColours[bytes[k]] : &r->colour;
            AddTriangle(q[CORNERS[k][0]], q[CORNERS[k][1]], q[CORNERS[k][2]], colour, e, r);
          }
        }
      }
      // The phases move once every ringsPerStep rings, so the rings within a step share a pattern
      // row and a texture phase. A ringsPerStep below 1 never matches and keeps the phases still.
      if (stepCounter == ringsPerStep) {
        s.patternPhase += 1;
        s.texturePhase += 1;
      }
    } else if (r->flags & TEXTURE_RECORD_SOLID) {
      AddTriangle(s.previousFirst, s.previousLast, s.currentFirst, &r->colour, e, r);
      AddTriangle(s.previousLast, s.currentLast, s.currentFirst, &r->colour, e, r);
    }
  }
  if (!last) AdvanceRing();
  if (stepCounter == ringsPerStep) stepCounter = 0;
}

// Returns the position in the vertex's chain, not the index in variants. New variants go on the
// end of the chain, so positions already stored in triangles stay right. The result is -1 when the
// table is full.
int MeshBuilder::FindVariant(int vertex, int edge, const Colour* colour, const FixedVec& triangleNormal) {
  BuilderVertex& v = vertices[vertex];
  int position = 0;
  int* link = &v.firstVariant;
  while (*link >= 0) {
    const BuilderVariant& existing = variants[*link];
    if (existing.edge == edge && SameColour(existing.colour, colour)) return position;
    link = &variants[*link].next;
    ++position;
  }
  if (variantCount >= BUILDER_MAX_VARIANTS) return -1;
  BuilderVariant* made = &variants[variantCount];
  *made = BuilderVariant{};
  made->edge = edge;
  // Only the pointer is kept, so the colour must outlive Export or Finish; Export passes it on to
  // the mesh vertex.
  made->colour = colour;
  made->next = -1;
  if (colour->flags & 4)
    made->normal = {0, 0, 65536};
  else if (v.normal.x || v.normal.y || v.normal.z)
    made->normal = v.normal;
  else
    made->normal = triangleNormal;
  *link = variantCount++;
  return position;
}

void MeshBuilder::AddTriangle(int a, int b, int c, const Colour* colour, int edge, const TextureRecord*) {
  if (triangleCount >= BUILDER_MAX_TRIANGLES) return;
  FixedVec e1, e2, e3;
  SubVec(&vertices[b].position, &vertices[a].position, &e1);
  SubVec(&vertices[c].position, &vertices[a].position, &e2);
  SubVec(&e1, &e2, &e3);
  if (Small(e1) || Small(e2) || Small(e3)) return;
  BuilderTriangle* t = &triangles[triangleCount];
  UnitCrossProduct(&e1, &e2, &t->normal);
  const int corners[3] = {a, b, c};
  for (int n = 0; n < 3; ++n) {
    t->v[n] = corners[n];
    t->variant[n] = FindVariant(corners[n], edge, colour, t->normal);
    if (t->variant[n] < 0) return;  // the variant table is full: the triangle is left out
  }
  t->material = edgeState[edge].material;
  t->colour = *colour;
  // The count rises only once all three corners are settled; a triangle given up above leaves its
  // slot for the next one.
  ++triangleCount;
}

namespace {

// The output index of a triangle corner's variant.
int VariantIndex(const MeshBuilder& b, const BuilderTriangle& t, int n, const std::vector<int>& outputOf) {
  int k = b.vertices[t.v[n]].firstVariant;
  for (int i = 0; i < t.variant[n] && k >= 0; ++i) k = b.variants[k].next;
  return k >= 0 ? outputOf[k] : 0;
}

}  // namespace

// Gives every variant its output index, material by material in list
// order; materialOf gets each variant's material. Returns the count.
int MeshBuilder::OrderOutput(int* materialOf) {
  // materialOf needs room for variantCount entries. Only the materials are filled in here; the
  // callers number the variants in their own passes over the materials.
  for (int v = 0; v < vertexCount; ++v)
    for (int k = vertices[v].firstVariant; k >= 0; k = variants[k].next)
      materialOf[k] = edgeState[variants[k].edge].material;
  return variantCount;
}

void MeshBuilder::Export(MeshObject* node) {
  node->Reset();
  if (variantCount == 0) return;
  std::vector<int> materialOf(variantCount, 0);
  std::vector<int> vertexOf(variantCount, 0);
  for (int v = 0; v < vertexCount; ++v)
    for (int k = vertices[v].firstVariant; k >= 0; k = variants[k].next) vertexOf[k] = v;
  OrderOutput(materialOf.data());
  std::vector<int> outputOf(variantCount, 0);
  node->vertexCount = variantCount;
  node->vertices = new MeshVertex[variantCount]();
  node->triangleCount = triangleCount;
  node->triangles = triangleCount ? new MeshTriangle[triangleCount]() : nullptr;
  std::vector<MeshGroup> groups;
  int nv = 0;
  int nt = 0;
  // Each material's vertices come before its triangles because outputOf must be filled first. That
  // is enough, as a triangle and its three variants belong to the same edge and so to the same
  // material.
  for (int m = 0; m < materialCount; ++m) {
    MeshGroup g{};
    g.material = materials[m];
    for (int v = 0; v < vertexCount; ++v)
      for (int k = vertices[v].firstVariant; k >= 0; k = variants[k].next) {
        if (materialOf[k] != m) continue;
        outputOf[k] = nv;
        MeshVertex* out = &node->vertices[nv++];
        out->position = vertices[v].position;
        out->normal = variants[k].normal;
        out->u = vertices[v].u;
        out->v = vertices[v].v;
        out->colour = variants[k].colour;
        ++g.vertexCount;
      }
    for (int t = 0; t < triangleCount; ++t) {
      if (triangles[t].material != m) continue;
      MeshTriangle* out = &node->triangles[nt++];
      for (int n = 0; n < 3; ++n) out->v[n] = VariantIndex(*this, triangles[t], n, outputOf);
      out->normal = triangles[t].normal;
      out->key = nullptr;
      ++g.triangleCount;
    }
    if (g.vertexCount || g.triangleCount) groups.push_back(g);
  }
  node->groupCount = static_cast<int32_t>(groups.size());
  node->groups = groups.empty() ? nullptr : new MeshGroup[groups.size()];
  for (size_t i = 0; i < groups.size(); ++i) node->groups[i] = groups[i];
}

namespace {

// Lights a piece vertex from the next light entry, or generically.
void LightBuiltVertex(PieceVertex* out, const Colour* colour, const FixedVec& normal, const BuilderLight** light) {
  if (!*light) {
    LightPieceVertex(out, colour, &normal);
    return;
  }
  // Each call uses up one entry, so the entries must be in the order in which Finish makes its
  // vertices, midpoints last.
  const BuilderLight& l = *(*light)++;
  const Fixed d = CurrentView ? DotProduct(&normal, &CurrentView->sunDirection) : 0;
  if ((l.flags & 1) && d > 0) {
    const int sun[3] = {CurrentView->sunRed, CurrentView->sunGreen, CurrentView->sunBlue};
    int t[3];
    // Half the sun's strength: d = 32768 with a sun channel of 200 gives 100, then 50.
    for (int k = 0; k < 3; ++k) t[k] = static_cast<int>(((static_cast<int64_t>(d) * sun[k]) >> 16) >> 1);
    LightWithSun(out, colour, l.r, l.g, l.b, t[0], t[1], t[2]);
  } else {
    LightWithoutSun(out, colour, l.r, l.g, l.b);
  }
}

FixedVec UnitNormalOr(const FixedVec& a, const FixedVec& b, const FixedVec& c) {
  FixedVec e1, e2, e3, n;
  SubVec(&b, &a, &e1);
  SubVec(&c, &a, &e2);
  SubVec(&e1, &e2, &e3);
  if (Small(e1) || Small(e2) || Small(e3)) return {0, 0, 65536};
  UnitCrossProduct(&e1, &e2, &n);
  if (n.x == 0 && n.y == 0 && n.z == 0) return {0, 0, 65536};
  return n;
}

}  // namespace

void MeshBuilder::Finish(MeshPiece** out, const BuilderSplit* splits, int splitCount, int extraVertexRoom) {
  MeshPiece* piece = new MeshPiece;
  *out = piece;
  if (splitCount < 0) splitCount = 0;
  if (extraVertexRoom < 0) extraVertexRoom = 0;
  std::vector<int> materialOf(variantCount > 0 ? variantCount : 1, 0);
  OrderOutput(materialOf.data());

  // Every variant and triangle in build order, then the splits; the groups
  // are made by material at the end.
  struct Made {
    PieceVertex vertex;
    int material;
  };
  std::vector<Made> made;
  std::vector<int> outputOf(variantCount > 0 ? variantCount : 1, 0);
  // The light entries are consumed in the order of the loops below: by material, then vertex, then
  // chain position. Changing the loops would give the lights to other vertices.
  const BuilderLight* light = lights;
  for (int m = 0; m < materialCount; ++m)
    for (int v = 0; v < vertexCount; ++v)
      for (int k = vertices[v].firstVariant; k >= 0; k = variants[k].next) {
        if (materialOf[k] != m) continue;
        outputOf[k] = static_cast<int>(made.size());
        Made x{};
        x.material = m;
        x.vertex.position = vertices[v].position;
        x.vertex.normal[0] = variants[k].normal.x / 65536.0f;
        x.vertex.normal[1] = variants[k].normal.y / 65536.0f;
        x.vertex.normal[2] = variants[k].normal.z / 65536.0f;
        x.vertex.u = vertices[v].u;
        x.vertex.v = vertices[v].v;
        LightBuiltVertex(&x.vertex, variants[k].colour, variants[k].normal, &light);
        made.push_back(x);
      }
  struct Tri {
    int v[3];
    FixedVec normal;
    int material;
    const Colour* colour;
  };
  std::vector<Tri> tris;
  // Splits name triangles by their number in this list, which is grouped by material and so can
  // differ from the order of the AddTriangle calls.
  for (int m = 0; m < materialCount; ++m)
    for (int t = 0; t < triangleCount; ++t) {
      if (triangles[t].material != m) continue;
      Tri x{};
      for (int n = 0; n < 3; ++n) x.v[n] = VariantIndex(*this, triangles[t], n, outputOf);
      x.normal = triangles[t].normal;
      x.material = m;
      int k = vertices[triangles[t].v[0]].firstVariant;
      for (int i = 0; i < triangles[t].variant[0] && k >= 0; ++i) k = variants[k].next;
      x.colour = k >= 0 ? variants[k].colour : nullptr;
      tris.push_back(x);
    }

  // Splits: the named edge's midpoint, made once per pair of variants; the
  // triangle becomes the two halves on either side of it.
  const int vertexLimit = static_cast<int>(made.size()) + extraVertexRoom;
  midpointCount = 0;
  for (int i = 0; i < splitCount; ++i) {
    const int t = splits[i].triangle;
    const int edge = splits[i].edge;
    if (t >= static_cast<int>(tris.size()) || edge < 1 || edge > 3 || !tris[t].colour) continue;
    // Edge 1 runs from corner 0 to 1, edge 2 from 1 to 2, edge 3 from 2 to 0; c is the corner
    // opposite. For edge 3: a = v[2], b = v[0], c = v[1].
    const int a = tris[t].v[edge - 1];
    const int b = tris[t].v[edge % 3];
    const int c = tris[t].v[(edge + 1) % 3];
    int mid = -1;
    // A neighbour with the same winding runs along the shared edge the other way, so both
    // directions are compared. Reusing the midpoint keeps the two triangles joined and takes no
    // second light entry.
    for (int j = 0; j < midpointCount; ++j)
      if ((midpoints[j].first == a && midpoints[j].second == b) || (midpoints[j].first == b && midpoints[j].second == a))
        mid = midpoints[j].variant;
    if (mid < 0) {
      if (static_cast<int>(made.size()) >= vertexLimit || midpointCount >= BUILDER_MAX_MIDPOINTS) continue;
      const PieceVertex& pa = made[a].vertex;
      const PieceVertex& pb = made[b].vertex;
      Made x{};
      x.material = made[a].material;
      x.vertex.position = {static_cast<int32_t>((static_cast<int64_t>(pa.position.x) + pb.position.x) >> 1),
                           static_cast<int32_t>((static_cast<int64_t>(pa.position.y) + pb.position.y) >> 1),
                           static_cast<int32_t>((static_cast<int64_t>(pa.position.z) + pb.position.z) >> 1)};
      FixedVec n = {SimRound((pa.normal[0] + pb.normal[0]) * 65536.0f), SimRound((pa.normal[1] + pb.normal[1]) * 65536.0f),
                    SimRound((pa.normal[2] + pb.normal[2]) * 65536.0f)};
      if (!NormaliseVec(&n)) n = {0, 0, 65536};
      x.vertex.normal[0] = n.x / 65536.0f;
      x.vertex.normal[1] = n.y / 65536.0f;
      x.vertex.normal[2] = n.z / 65536.0f;
      x.vertex.u = (pa.u + pb.u) / 2.0f;
      x.vertex.v = (pa.v + pb.v) / 2.0f;
      LightBuiltVertex(&x.vertex, tris[t].colour, n, &light);
      mid = static_cast<int>(made.size());
      made.push_back(x);
      midpoints[midpointCount++] = {a, b, -1, mid};
    }
    // Copied before the first half overwrites the triangle. The halves a, mid, c and mid, b, c
    // keep the winding of a, b, c.
    Tri second = tris[t];
    tris[t].v[0] = a;
    tris[t].v[1] = mid;
    tris[t].v[2] = c;
    tris[t].normal = UnitNormalOr(made[a].vertex.position, made[mid].vertex.position, made[c].vertex.position);
    second.v[0] = mid;
    second.v[1] = b;
    second.v[2] = c;
    second.normal = UnitNormalOr(made[mid].vertex.position, made[b].vertex.position, made[c].vertex.position);
    // The second half goes to the end of the list, so existing numbers stay valid and a later
    // split can name it.
    tris.push_back(second);
  }

  // Ordered by material into groups.
  std::vector<int> finalIndex(made.size(), 0);
  piece->vertexCount = static_cast<int32_t>(made.size());
  piece->vertices = made.empty() ? nullptr : new PieceVertex[made.size()];
  piece->triangleCount = static_cast<int32_t>(tris.size());
  piece->triangles = tris.empty() ? nullptr : new PieceTriangle[tris.size()];
  std::vector<MeshGroup> groups;
  int nv = 0;
  int nt = 0;
  for (int m = 0; m < materialCount; ++m) {
    MeshGroup g{};
    g.material = materials[m];
    for (size_t i = 0; i < made.size(); ++i) {
      if (made[i].material != m) continue;
      // Midpoints stand at the end of made whatever their material, so vertices are renumbered
      // here to lie together by group; triangle corners are translated through finalIndex.
      finalIndex[i] = nv;
      piece->vertices[nv++] = made[i].vertex;
      ++g.vertexCount;
    }
    for (const Tri& x : tris) {
      if (x.material != m) continue;
      PieceTriangle* out = &piece->triangles[nt++];
      for (int n = 0; n < 3; ++n) out->v[n] = finalIndex[x.v[n]];
      out->normal = x.normal;
      ++g.triangleCount;
    }
    if (g.vertexCount || g.triangleCount) groups.push_back(g);
  }
  piece->groupCount = static_cast<int32_t>(groups.size());
  piece->groups = groups.empty() ? nullptr : new MeshGroup[groups.size()];
  for (size_t i = 0; i < groups.size(); ++i) piece->groups[i] = groups[i];
}
