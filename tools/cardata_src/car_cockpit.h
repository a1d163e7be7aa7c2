// The cockpit of a car body: the triangles that belong to no level of
// detail (the interior the driver's view draws instead of the body), laid
// out from the driver's eye so that the dashboard and the bonnet fill the
// lower view and the road ahead shows over them.
#pragma once

struct Object3D;

// Where the cockpit goes in the body (m, the body's frame).
struct CockpitValues {
  float eye[3];          // the driver's eye point (the definition's driver position)
  float floorZ;          // where the cockpit's floor goes: over the frame's rails
  float bodyFloorZ;      // the body's own floor, below which no cockpit floor goes
  float innerHalfWidth;  // half width inside the doors
  float noseY;           // front end of the bonnet
  bool closed;           // a roof over the seats: pillars run up to its front edge
  float roofFrontY, roofFrontZ, roofHalfWidth;
};

// Adds the cockpit to a body that AddBodyDetails has finished: its points
// and level-less triangles, all facing the eye; the clocks panel on the
// dashboard on "s_clock" and a rear-view mirror above it on "s_mirr", each
// with its own surface and mapping (named "u_..." so that a car mirrored
// for the other driving side keeps them readable), and an untextured trim
// surface. The cockpit's floor lies at least 0.1 m below the eye, so that
// the near plane of the view does not cut it away; where that would take
// it below the body's floor, the floor, the dashboard with its clocks, the
// door panels and the bonnet are left out. The mirror always comes.
void AddCockpit(Object3D* body, const CockpitValues& values);
