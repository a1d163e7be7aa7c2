// The centre line of a generated track: straights and arcs laid one after
// another from the start/finish line, driven in the order given, with a
// height profile of whole waves over the lap so that it closes in height
// too.
#pragma once
#include <vector>

// One piece of the centre line. A straight has radius 0; an arc turns by
// `turn` radians (positive to the left) on a circle of `radius` metres.
// A straight marked `adjust` takes whatever length closes the lap (two
// such straights, not parallel, are solved for together).
struct LineSegment {
  double length = 0.0;  // metres, straights only
  double radius = 0.0;  // metres, arcs only
  double turn = 0.0;    // radians, arcs only
  bool adjust = false;
};

LineSegment Straight(double metres, bool adjust = false);
LineSegment Arc(double radius, double degrees);

// A wave of the height profile: amplitude metres, `periods` whole waves
// per lap, phase radians.
struct HeightWave {
  double amplitude = 0.0;
  int periods = 1;
  double phase = 0.0;
};

// A point of the centre line: position (metres), heading of travel
// (radians, direction (cos, sin)), height (metres) and slope (metres per
// metre along the line).
struct LinePoint {
  double x, y, heading, z, slope;
};

class CentreLine {
 public:
  // Lays the segments from (x, y) heading `heading`. With two adjustable
  // straights their lengths are solved so that the line ends where it
  // began. ok() is false when the lap does not close (a gap above 1 mm,
  // a turn that is not one full turn, or a solved length below 10 m).
  CentreLine(std::vector<LineSegment> segments, double x, double y, double heading, double baseHeight,
             std::vector<HeightWave> hills);

  bool ok() const { return ok_; }
  double Length() const { return length_; }
  // The point at distance s from the line (any s: it wraps round the lap).
  LinePoint At(double s) const;
  // The segments as laid (adjusted lengths filled in) and where each starts.
  const std::vector<LineSegment>& Segments() const { return segments_; }
  double SegmentStart(int i) const { return starts_[i].s; }
  double SegmentLength(int i) const;

 private:
  struct Pose {
    double s, x, y, heading;
  };
  void Lay();

  std::vector<LineSegment> segments_;
  std::vector<Pose> starts_;
  double x0_, y0_, heading0_, baseHeight_;
  std::vector<HeightWave> hills_;
  double length_ = 0.0;
  bool ok_ = false;
};
