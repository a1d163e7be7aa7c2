// Axle: the tyre and rim of one axle (a car has two: rear, then front).
//
// The axle keeps the tyre and rim dimensions of the car definition, the tyre
// type and pressure of the current setup, the tyre values derived from them
// (outer radius, tread width, stiffness terms) with a validity code, and the
// wheel's cross-section profile: 2D points (lateral position across the
// tyre, radius from the wheel axis) joined by segments, which the wheel
// drawing revolves about the axis. When the dimensions do not fit together
// the profile takes warning colours (a light red tyre, a light yellow rim).
//
// Profile of half a tyre, lateral to the right, radius up (points 0..15):
//
//        3 ---- 4           tread at R, shoulders 2 and 5 at R - 0.02 W
//      2          5
//    8/14        9/15       sidewall bulge B = 0.3 S
//     1            6
//      0/10 .. 7/11         bead top A = rim radius + 0.015
//      12 ...... 13         rim barrel at rim radius - 0.005
//
// Points 12 and 13 carry the rim pattern of the car's coloured shape.
#pragma once
#include <cstdint>

#include "gfx/colour.h"

struct BinaryFile;
struct ColouredShape;
struct MeshObject;

constexpr int PROFILE_POINT_SLOTS = 64;
constexpr int PROFILE_SEGMENT_SLOTS = 32;
constexpr int PROFILE_FIXED_POINTS = 16;
constexpr int PROFILE_FIXED_SEGMENTS = 11;
// The rim pattern's share of the slots.
constexpr int RIM_PATTERN_MAX_ELEMENTS = PROFILE_SEGMENT_SLOTS - PROFILE_FIXED_SEGMENTS;  // 21
constexpr int RIM_PATTERN_MAX_POINTS = 32;

constexpr int AXLE_CONTACT_STEPS = 64;

// Kinds of profile point.
constexpr uint8_t PROFILE_RIM = 0;
constexpr uint8_t PROFILE_BEAD = 1;
constexpr uint8_t PROFILE_SIDEWALL = 2;
constexpr uint8_t PROFILE_TREAD = 3;

// Validity codes of the tyre and rim dimensions.
constexpr int32_t AXLE_VALID = 0;
constexpr int32_t AXLE_SHOULDER_BELOW_BEAD = 1;  // no sidewall (S <= 0)
constexpr int32_t AXLE_RIM_TOO_WIDE = 2;         // rim wider than the tyre
constexpr int32_t AXLE_RIM_TOO_NARROW = 3;       // rim narrower than the tread
constexpr int32_t AXLE_RIM_SHAPE_UNUSABLE = 4;   // rim pattern points 2 and 3 share x, or are missing

// Wheel detail modes.
constexpr int32_t AXLE_DETAILED = 1;  // rim pattern added
constexpr int32_t AXLE_SIMPLE = 2;    // closed rim barrel

struct ProfilePoint {
  float lateral;         // m across the tyre, 0 = tyre centre plane
  float radius;          // m from the wheel axis
  float normalLateral;   // unit normal, lateral part
  float normalRadial;    // unit normal, radial part
  float texture;         // coordinate across the tyre texture
  Colour colour;         // packed colour bytes
  uint8_t kind;          // PROFILE_RIM, _BEAD, _SIDEWALL or _TREAD
  uint8_t spare;         // 0
  uint8_t neighbour[2];  // points a deformed sidewall's normal is re-aimed by
  float one;             // 1.0
};

struct ProfileSegment {
  int32_t first;          // point index
  int32_t second;         // point index
  float normalLateral;    // unit normal, lateral part
  float normalRadial;     // unit normal, radial part
  float coneCrossing;     // lateral position where the line meets radius 0, m (0: no cone)
  float coneSlope;        // radius change per lateral metre (0: no cone)
};

struct Axle {
  int32_t detailMode = 0;         // AXLE_DETAILED or AXLE_SIMPLE, set by BuildGeometry
  int32_t tyreType = 0;           // 0..7, from the setup
  int32_t unrestrictedClass = 0;  // 1 for class index 0, set by BuildGeometry
  int32_t kind = 0;               // axle kind 0..4 (4: suspension along the steering axis)
  float tyreWidth = 0.0f;         // W, m
  float aspectRatio = 0.0f;       // sidewall height / width
  float rimRadius = 0.0f;         // m
  float rimWidth = 0.0f;          // m
  float suspensionTop = 0.0f;     // m
  float tyrePressure = 0.0f;      // from the setup
  int32_t validityCode = 0;       // AXLE_VALID or the first misfit found (see BuildGeometry)
  float tyreRadius = 0.0f;        // R, m
  float treadWidth = 0.0f;        // m
  int32_t boundingRadius = 0;     // 16.16 m
  float sidewallStiffness = 0.0f; // sqrt(W / S) x pressure x 0.5; 0 without a sidewall
  float sizeTerm = 0.0f;          // sqrt(R W) x 10000
  float radiusStep = 0.0f;        // R / 64, m: the deflection step of the contact tables
  float contactArea[AXLE_CONTACT_STEPS]{};      // at deflections 1..64 steps
  float contactPressure[AXLE_CONTACT_STEPS]{};  // at the same deflections
  MeshObject* hubMesh = nullptr;  // owned; built from the car's wheel object
  int32_t pointCount = 0;         // 16 fixed + the rim pattern's
  int32_t segmentCount = 0;       // 11 or 12 fixed + one per rim-pattern element
  ProfilePoint points[PROFILE_POINT_SLOTS]{};
  ProfileSegment segments[PROFILE_SEGMENT_SLOTS]{};

  // Everything zero.
  Axle() = default;
  // Frees the hub mesh tree when present.
  ~Axle();
  Axle(const Axle&) = delete;
  Axle& operator=(const Axle&) = delete;

  // From the car definition: f32 tyre width, aspect ratio, rim radius, rim
  // width, suspension top, then s32 kind. The hub mesh pointer is cleared,
  // not freed (the car rebuilds it).
  void Read(BinaryFile* file);

  // Derives the tyre values, the validity code and the profile (rebuilt
  // from scratch). pivotOffset (m) widens the bounding radius of a steered
  // axle; colourRow picks the shape's colour row (the last row when beyond
  // the table); mode AXLE_SIMPLE closes the rim barrel, any other adds the
  // shape's rim pattern (at most 21 elements and 32 added points; the rest
  // is left out). Validity codes, a later one overriding an earlier:
  // 1 without a sidewall, 2 rim wider than the tyre, 3 rim narrower than the
  // tread, and 4 when the rim pattern's two reference points (2 and 3) are
  // missing or share their x. A code other than 0 colours the profile as a
  // warning; nothing is ever infinite or undefined.
  void BuildGeometry(float pivotOffset, int colourRow, const ColouredShape* shape, int mode,
                     int unrestricted);
};
