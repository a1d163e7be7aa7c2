// The driver's body model, reduced to the start-up, shutdown and graphics
// rebuild calls until the human model is built.
#pragma once

namespace HumanModel {
// Loads "data\hmn\hmn.hmn"; 1 on success.
int Load();
void Unload();
// Rebuilds the model's meshes after the graphics were reset.
void Rebuild();
}  // namespace HumanModel
