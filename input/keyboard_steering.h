// Keyboard-steering profiles: the rates and multipliers the race uses when
// steering with keys, saved under a name as "data\misc\<name>.kbs".
//
//   0   6   magic "ZOVKBS"
//   6   1   0
//   7   1   version 0
//   8   32  eight f32, each clamped on reading:
//           "Thr Brk Rate" 2..6, "KB Steer Rate" 0..1, "KB Return Rate" 0..1,
//           "KB Fast Mul" 1..3, "KB Slow Mul" 0..1, "KB Limit Mul" 0.4..1.2,
//           "Speed Steer Reduction KB" 0..1, "Half Reduce Speed m/s KB" 10..200
#pragma once

// Writes the eight settings to "data\misc\<name>.kbs", replacing the file
// whole. Returns 1, or 0 when the file cannot be written or the name is
// not a plain file name (empty, or holding a folder separator, ':' or "..").
int SaveKbs(const char* name);

// Reads "data\misc\<name>.kbs" into the eight settings, each clamped into
// its range. Returns 1, or 0 (settings unchanged) when the name is not a
// plain file name, the file cannot be opened, fails its header check or is
// too short to hold the eight values.
int LoadKbs(const char* name);
