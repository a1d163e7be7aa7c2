// Keeping the paths' visibility lists in step with the world's object
// array when a layout object is added, deleted or renumbered.
#include "world/race_reader.h"
#include "world/path_drawing_state.h"
#include "world/world.h"

void World::AddObjectToPaths(int index) {
  ReportPathsChanging();
  for (int c = 0; c < configCount; ++c)
    for (ObjectIdList& l : configs[c].path.visibilityBase) l.Add(index);
}

void World::RemoveObjectFromPaths(int index) {
  ReportPathsChanging();
  for (int c = 0; c < configCount; ++c) {
    TrackPath& p = configs[c].path;
    for (ObjectIdList& l : p.visibilityBase) l.Remove(index);
    for (int n = 0; n < p.nodeCount; ++n)
      for (ObjectIdList& l : p.nodes[n].visibilityChanges) l.Remove(index);
  }
}

void World::RenumberObjectInPaths(int a, int b) {
  for (int c = 0; c < configCount; ++c) {
    TrackPath& p = configs[c].path;
    for (ObjectIdList& l : p.visibilityBase) l.SwapIds(a, b);
    for (int n = 0; n < p.nodeCount; ++n)
      for (ObjectIdList& l : p.nodes[n].visibilityChanges) l.SwapIds(a, b);
  }
}
