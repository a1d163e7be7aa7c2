// The particle ring, reduced to start-up's reset until particles are built.
#pragma once

// Empties the particle ring.
void ClearPuffs();
