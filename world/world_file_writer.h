// Writing a World in the world file's form (version 247), the form the
// staged loader reads back unchanged. The sample-data generator builds its
// track as a World record and writes it with these.
//
// With a light file the paths and the mesh lighting go to
// "data\wld\<code>.lgh" ("KVLGHT") and the world file only says so;
// without one they are in the world file itself.
#pragma once

class World;
class WorldObject;
struct BinaryFile;
struct TrackPath;

// Writes the world file at worldPath and, when lightPath is given, the
// light file there. Each file is written beside its path and renamed over
// it. Returns 1, or 0 when a file cannot be created or written.
int WriteWorldFile(const World* world, const char* worldPath, const char* lightPath);

// The parts of the files, for fixtures that write files of their own.
void WriteTrackPath(BinaryFile* file, const TrackPath* path);
// The common header and the type's own record.
void WriteWorldObject(BinaryFile* file, WorldObject* object);
// The body of the world file after its header.
void WriteWorldBody(BinaryFile* file, const World* world, bool withLightFile);
// The body of the light file: every configuration's path, then the mesh
// lighting.
void WriteLightBody(BinaryFile* file, const World* world);
