// A small human model file for the tests, written field by field the way
// the model file holds it: one part (a box of eight points, two colour
// rows) over one body of two boxes (box 0 at the centre, box 1 a mirrored
// pair at x = 0.2 m turned 0.3 rad about z) joined by one mirrored joint,
// with animations and a blended crowd pose. Each knob below changes one
// thing, so a test can make exactly the fault it checks.
#pragma once
#include <string>

struct HumanFixture {
  int version = 247;
  int partCount = 1;
  int partKind = 1;
  int partBody = 0;
  int colourRows = 2;       // before version 242 the object is empty
  int lodCount = 1;
  int pointPart = 1;        // the part byte of the points
  int bodyCount = 1;
  int boxCount = 2;         // as written; the boxes written are always two
  int jointBoxB = 1;
  int animCount = 1;
  int frameCount = 2;
  int crowdPoseCount = 1;
  bool cutShort = false;    // the file ends inside the last body

  // Writes the file at the path (a relative path in the working folder).
  void Write(const std::string& path) const;
};

// Bones of the fixture's body: two boxes, one of them mirrored.
constexpr int FIXTURE_BONES = 3;

// Writes an animation file ("KVANIM") of the frames at the bone count;
// frame f holds positions (f, bone, 0) metres and the identity matrix.
void WriteFixtureAnim(const std::string& path, int frames, int bones);
