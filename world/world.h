// The loaded track, reduced to what the window's keys ask of it until the
// track world is built: whether a load is under way.
#pragma once

struct World {
  int loadPhase;  // 0 idle, 1 to 16 loading, 17 rebuilding

  // True while the staged loader is in phases 1 to 16.
  bool IsLoading() const { return loadPhase >= 1 && loadPhase <= 16; }
};

// The current world; null when none is loaded.
extern World* CurrentWorld;
