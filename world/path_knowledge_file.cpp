/*
 * Keeps a driver's learned line on disk: it builds the file name, writes the learned fields and
 * curves, and reads them back. Writer and reader share one field order and must change together.
 * LoadPathInfo needs a PathInfo already allocated for the path, as the file must have the same
 * node count. Points, curvature, surface grip and steering gains are not stored, so they have to
 * be worked out again for a loaded line.
 */
#include "world/path_knowledge_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "base/replacing_file.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "world/curve_segment.h"
#include "world/path_knowledge.h"
#include "world/path_rubber.h"
#include "world/racing_line.h"
#include "world/world.h"

namespace {

constexpr int OLDEST_VERSION = 226;       // 225 and below are obsolete
constexpr int CAMBER_VERSION = 229;       // camber stored from this version on
constexpr int CURVE_BYTES = 12;

// Numbers outside 0..3, negative ones included, get the last text.
const char* SkillText(int skill) {
  switch (skill) {
    case 0: return TXT_3a_rsk_noob;
    case 1: return TXT_3a_rsk_lrnr;
    case 2: return TXT_3a_rsk_okok;
    case 3: return TXT_3a_rsk_quik;
    default: return TXT_3a_rsk_prof;
  }
}

}  // namespace

void KnowledgeFileName(char* out, int size, const char* driverName, const char* carName, int skill) {
  if (size <= 0) return;
  // Emptied first, so that without a world the caller gets an empty name.
  out[0] = 0;
  World* w = CurrentWorld;
  if (!w) return;
  char name[KNOWLEDGE_PART_SIZE], car[KNOWLEDGE_PART_SIZE], track[KNOWLEDGE_PART_SIZE],
      config[KNOWLEDGE_PART_SIZE], level[KNOWLEDGE_PART_SIZE];
  StripName(name, sizeof name, driverName, 0, 0);
  StripName(car, sizeof car, carName, 0, 0);
  StripName(track, sizeof track, w->trackName, 1, 1);
  StripName(config, sizeof config, w->GetConfigName(), 1, 0);
  // The level is a displayed text, so a copy is made fit for a file name before it is used as part
  // of one.
  CopyBounded(level, SkillText(skill), sizeof level);
  SanitiseFileName(level);
  std::snprintf(out, static_cast<size_t>(size), "data\\knw\\%s_%s_%s_%s%s_%s.knw", name, car, track, config,
                w->reversed ? "_REV" : "", level);
}

int SavePathInfo(const PathInfo* k, const char* fileName) {
  ReplacingFile r;
  if (!BeginReplacingFile(&r, nullptr, fileName, "KVPINF", 0, KNOWLEDGE_VERSION)) return 0;
  BinaryFile* f = &r.file;
  WriteInt(f, k->count);
  for (int i = 0; i < k->count; ++i) {
    const PathInfoNode& n = k->nodes[i];
    WriteFloat(f, n.IdealX);
    WriteFloat(f, n.speed);
    WriteFloat(f, n.grip);
    WriteFloat(f, n.driveGrip);
    WriteFloat(f, n.camber);
    WriteFloat(f, n.dir[0]);
    WriteFloat(f, n.dir[1]);
  }
  WriteInt(f, k->curveCount);
  for (int c = 0; c < k->curveCount; ++c) k->curves[c].Write(f);
  return FinishReplacingFile(&r);
}

int LoadPathInfo(PathInfo* k, const char* fileName) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, fileName, "KVPINF", &extra, &version, KNOWLEDGE_VERSION);
  if (!f.file) return 0;
  const Colour* red = &Palette[9];
  if (version < OLDEST_VERSION) {
    AddMessage(TXT_3a_knwobsol, red, MESSAGE_LOCAL);
    CloseBinaryFile(&f);
    return 0;
  }
  const int32_t count = ReadInt(&f);
  // Records and path nodes must match one to one. Testing this before the vector is sized also
  // keeps a damaged count from asking for huge memory.
  if (count != k->count) {
    AddMessage(TXT_3a_knwnodes, red, MESSAGE_LOCAL);
    CloseBinaryFile(&f);
    return 0;
  }
  // Seven floats of 4 bytes, or six without camber; the 4 added below are the curve count. For 100
  // nodes with camber 2804 bytes must remain, so a cut file is refused before its records are
  // read.
  const int perNode = version >= CAMBER_VERSION ? 28 : 24;
  if (BytesLeft(&f) < static_cast<long>(count) * perNode + 4) {
    CloseBinaryFile(&f);
    return 0;
  }
  // Read aside: the knowledge changes only when the whole file fits.
  std::vector<PathInfoNode> read(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    PathInfoNode& n = read[static_cast<size_t>(i)];
    // Starts from the present record, so that fields the file does not hold keep their values.
    n = k->nodes[i];
    n.IdealX = ReadFloat(&f);
    n.speed = ReadFloat(&f);
    n.grip = ReadFloat(&f);
    n.driveGrip = ReadFloat(&f);
    n.camber = version >= CAMBER_VERSION ? ReadFloat(&f) : 0.0f;
    n.dir[0] = ReadFloat(&f);
    n.dir[1] = ReadFloat(&f);
    n.dir[2] = 0.0f;
    const float values[7] = {n.IdealX, n.speed, n.grip, n.driveGrip, n.camber, n.dir[0], n.dir[1]};
    for (float v : values) {
      if (!std::isfinite(v)) {  // a damaged record: the line is built anew
        CloseBinaryFile(&f);
        return 0;
      }
    }
  }
  const int32_t curves = ReadInt(&f);
  // The count comes from the file, so it is held to the size of the fixed array before that is
  // filled.
  if (curves < 0 || curves > RACING_CURVE_MAX || BytesLeft(&f) < static_cast<long>(curves) * CURVE_BYTES) {
    CloseBinaryFile(&f);
    return 0;
  }
  RacingCurve list[RACING_CURVE_MAX];
  for (int c = 0; c < curves; ++c) {
    list[c].Read(&f);
    // These are used as node indices later, so one outside the path refuses the whole file.
    if (list[c].start < 0 || list[c].start >= count || list[c].end < 0 || list[c].end >= count) {
      CloseBinaryFile(&f);
      return 0;
    }
  }
  CloseBinaryFile(&f);
  for (int i = 0; i < count; ++i) k->nodes[i] = read[static_cast<size_t>(i)];
  k->SetCurves(list, curves);
  return 1;
}
