// The sample people: the layout of the male and the female body (box
// bones, head first, joints between them) and their poses, shared by the
// human model file and the car animations.
#pragma once
#include <cstdint>
#include <vector>

#include "base/fixed_math.h"

struct BinaryFile;

// One box of a body design, at rest (standing, feet on z = 0, facing +y).
struct DesignBox {
  const char* name;
  int mirrored;          // a right box (x > 0) with its mirrored left twin
  double half[3];        // m
  double centre[3];      // m
  int parent;            // the box it hangs from (-1 the root)
  double joint[3];       // the joint with the parent, m
  int hinge;             // the joint is a hinge
  double limits[2];      // degrees
  int colourSlot;        // 0 skin, 1 suit, 2 shoes
};

// Boxes of body 0 (male) or 1 (female), in file order.
const std::vector<DesignBox>& BodyDesign(int body);

// How a pose bends the body: a rotation about x (radians, positive turns
// +z toward -y) for every box, a turn about z of the head, and separate
// extra bends of the right and the left arm.
struct PoseBend {
  double pitch[16];        // per box index
  double headTurn;         // radians about z
  double rightArm;         // extra pitch of the right upper arm and forearm
  double leftArm;          // the same for the left
  double root[3];          // where the root box's centre lies, m
};

// The bone transforms (skeleton body order: each box, then its mirrored
// twin) of the pose: each bone maps its rest offset from the box centre
// into the figure's frame, joints staying together.
std::vector<FixedTransform> MakePose(int body, const PoseBend& bend);

// The standing rest pose, and a seated one with the head's centre at the
// figure's origin (the driver's eye point) and the hands forward on a
// wheel; steer from -1 to 1 (1 full lock to the left) turns the head and
// moves the hands.
PoseBend StandingBend(int body);
PoseBend SeatedBend(double steer);

// Writes one animation record of the frames (each a pose).
void WriteAnimRecord(BinaryFile* f, const std::vector<std::vector<FixedTransform>>& frames);
