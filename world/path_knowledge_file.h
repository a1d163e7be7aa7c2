// The ".knw" file of an AI driver's knowledge, one per driver, car, track,
// configuration, direction and skill level:
//
//   "data\knw\<name>_<car>_<track>_<config>[_REV]_<skill>.knw"
//
// name and car with their letters and digits only, the track name with its
// letters only and the configuration name with its letters and digits,
// both without vowels (as the path rubber file), and the skill level's
// display text without the characters a file name may not hold.
//
// Layout (little-endian), written at version 246: "KVPINF", 0, version;
// s32 node count; per node f32 IdealX, speed, grip, driveGrip, camber,
// dir x, dir y (camber only from version 229 on); s32 curve count; per
// curve s32 start node, end node, length (16.16 m). The derived fields are
// rebuilt by PathInfo::SetupData, ComputeSpeeds and MarkWallMargins.
#pragma once

struct PathInfo;

constexpr int KNOWLEDGE_VERSION = 246;
constexpr int KNOWLEDGE_NAME_SIZE = 192;  // room for the whole file name
constexpr int KNOWLEDGE_PART_SIZE = 32;   // at most 31 characters of each name part

// The file name for the driver and car names at the skill level on the
// current world's selected configuration (empty without a world).
void KnowledgeFileName(char* out, int size, const char* driverName, const char* carName, int skill);

// Writes the knowledge through a temporary file renamed over the old one;
// 1 when written.
int SavePathInfo(const PathInfo* knowledge, const char* fileName);

// Reads the file into knowledge, which is allocated for the path already
// (count records). 0 when the file is missing, damaged or too new; "Obsolete
// info" (version 225 or below) and "Wrong number of nodes" (another count)
// in light red. A file shorter than its counts, a curve count above 256 or
// a curve whose end nodes are not nodes of the path answers 0 as well,
// and the knowledge is left to be built anew.
int LoadPathInfo(PathInfo* knowledge, const char* fileName);
