// The drawing passes of engine meshes (Mesh::Render and
// Mesh::RenderWithShadows are declared in mesh.h).
//
// A plain draw lights every part with the light set-up and adds a second,
// additive pass (depth test EQUAL) for track-lit materials. A shadowed draw
// also darkens each group by the projected shadows that fall on it: up to
// two are taken into the base pass through texture stages, the rest are
// multiplied in by further passes (blend ZERO / SRCCOLOR, depth EQUAL), and
// the light shadows must not take away (the ambient part) is added
// afterwards. Afterwards the states are back at their defaults: blending
// off (SRCALPHA / INVSRCALPHA), depth LESSEQUAL, the stages reset.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "gfx/engine/mesh.h"

class LightSetup;

// The light set-up of the mesh being drawn.
extern LightSetup* MeshLightSetup;

// Draws one group of one part from a buffer slot. With material the part's
// material is made current and the stages and shader are set up for the
// casters a and b (NO_CASTER for none) of the k the group should get; the
// part's applied-shadow count says how many the pass took.
void DrawPartGroup(MeshPart* part, int group, int withMaterial, int slot, int a, int b, int k);
// Stages and shader of a part's base pass; returns the casters applied.
int SetupPartStages(MeshPart* part, int a, int b, int k);
// A caster's shadow texture on stage 0 or 1 with its projection in c80 or
// c84 (world x the caster's texture matrix), bordered white outside.
void SetupShadowStage(int stage, int caster);
// The ambient (kind 1) or track-lit (2 untextured, 3 textured) extra pass.
void DrawExtraPass(MeshPart* part, int group, int kind);
// Multiplies the given casters into the shadow-marked groups, two at a
// time with "Use Multi Tex"; with doubling the last pass of a
// double-modulate material doubles the result.
void ApplyShadowMultiplyPasses(Mesh* mesh, uint32_t casters, int doubling);
// Draws runs of consecutive marked groups of one part as single calls.
void DrawPartRuns(MeshPart* part, const Mesh* mesh);
