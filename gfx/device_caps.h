// Lowering the graphics settings to what the device can do.
#pragma once

// Reads the device's capabilities, logs "maxtexsize %d, candoshadows %d,
// cando2x %d, candomultitex %d" and lowers "Max Tex Res", "Use 2X Tex", "Use
// Multi Tex" and "Shadow Mode" (and the shadow texture size) to them. Called
// once after the graphics start.
void ApplyDeviceCaps();
