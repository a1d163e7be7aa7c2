// Camera views: the in-car view adjustments kept per car model in
// "data\misc\<code>.cvw" (the model's two-character code).
//
// The file is the common header (magic "ZOVCVW", extra byte 0, version 1)
// and a 32-byte body: the custom view kind (int32) and seven floats in the
// order of the fields below. Version 0 files end after the custom view
// heading offset; the two driver view values are then 0.
#pragma once
#include <cstdint>

constexpr int CAMERA_VIEWS_VERSION = 1;

struct CameraViewSettings {
  int32_t customViewKind;         // below 2 the car is drawn normally; 2 or 3 the custom eye decides
  float customEyeX;               // m across the car (replaces the eye's x)
  float customEyeForward;         // m, added to the eye
  float customEyeHeight;          // m, added to the eye
  float customViewPitch;          // radians
  float customViewHeadingOffset;  // radians
  float driverViewPitch;          // radians
  float driverViewHeadingOffset;  // radians
};

extern CameraViewSettings CameraViews;
// The code of the car model whose views are loaded; empty = none.
extern char CameraViewsCode[3];

// 1 when a car code is loaded.
int HaveCameraViews();

// Kind 1 and every float 0 (the code stays).
void ResetCameraViews();

// Loads the views of a car model: ignored when the code has fewer than two
// characters; the first two become the loaded code. A missing, damaged or
// later-version file gives the defaults, without a message. A code with a
// path character ("/", "\", ":", ".") is not looked up (defaults).
void LoadCameraViews(const char* code);

// Writes the loaded car's views (version 1) through a temporary file
// renamed over the old one; nothing without a loaded code. 1 on success,
// 0 on failure (no message).
int SaveCameraViews();
