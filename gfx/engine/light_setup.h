// The transforms and the default light set-up that the device layer resets
// at creation and after a reset. The camera's projection and the lighting of
// meshes build on these.
#pragma once

// Projection for a view plane of the given half-width at distance 1, with
// near and far planes in metres; the height follows the back buffer's aspect.
void SetProjection(float viewWidth, float nearPlane, float farPlane);
// World matrix and its inverse back to identity.
void ResetWorldView();
// The world matrix (none: identity).
struct D3DMATRIX;
void SetWorldMatrix(const D3DMATRIX* matrix);
// The default light set-up to its start values, and applied to the device.
void ResetDefaultLightSetup();
void ApplyDefaultLightSetup();
