// The texture-stage set-up that every scene and mesh pass starts from.
#pragma once

// Stages 0 and 1 wrap U and V; stage 1 unbound; stage 0 modulates texture
// and diffuse; stage 1 colour and alpha disabled; alpha test and specular
// off. Through the state cache.
void ResetTextureStages();
