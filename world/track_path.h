// The path of a track configuration: a chain of nodes laid along the road,
// the light map of each light scheme and the starting visibility lists.
// From the nodes come the lap timing (which node is the finish line and
// which the split points), the distances along the lap, the road and outer
// limits, the three lateral slots that hold the path rubber, the track
// camera of each stretch and the per-node visibility changes.
//
// Here is what needs the world: the ground probe, the drawing, the
// checkpoint set-up and the reading; the records themselves are in
// world/path/path_records.h.
#pragma once
#include <cstdint>

#include "world/path/path_records.h"

struct WorldReader;

// Probes the ground under the node: returns the checkpoint index of the
// surface 2 m below the centre (0 none), and fills the slots' positions
// (on the ground, 1/32 m above it) and shades ("Rubber Dark" x 255 x the
// rubber, scaled down when the slots lie more than 2 m apart); a slot
// over a surface of kind 2, 3 or 5 gets shade 0, and when the middle slot
// is, *onRoad becomes 0 (else 1). surfaceKind becomes the middle slot's
// surface kind (0 when nothing is under it). Without a current world
// the slots stay at the node's height and the result is 0.
int ProbePathNodeGround(PathNode* node, int* onRoad);

// Draws the flat track map through the 2D batch: the outline between the
// outer limits of node 0 and every step-th node (a closed circuit joined
// back to node 0), then a dot for every race car. axesR and axesS turn
// the map (cos-like and sin-like), x and y place it and size is its half
// width, in screen units (-1..1); colour is the outline's 0xAARRGGBB.
// With step 1 on a world with a driving path the finish and split nodes
// take MapNodeColour. Alpha blending is on while it draws.
void DrawTrackMap(const TrackPath* path, float axesR, float axesS, float x, float y, float size, uint32_t colour,
                  int step);

// How far the outline DrawTrackMap draws with the same turn and step reaches
// from the map's centre, in map half widths: the largest offset across or
// down of any outer limit drawn. The outer limits lie beyond the node
// centres that set the scale, and a turned map reaches into the corners,
// so the reach can pass 1; 0 without nodes.
float TrackMapReach(const TrackPath* path, float axesR, float axesS, int step);

// Draws the rubber strip from node start to node end (wrapping after the
// last node) through the 3D batch: three vertices per node at its slots'
// positions, coloured by their shade, four triangles between two nodes.
void DrawRubberStrip(const TrackPath* path, int start, int end);

// The outline colour of a node on the map: 0xFFFFFF80 for the finish node,
// 0xFFE0E0E0 for a split node, else the given colour.
uint32_t MapNodeColour(uint32_t colour, const TrackPath* path, int node);

// The checkpoint set-up of a path after a load or a configuration change:
// probes every node's ground when the current world has a driving path
// (giving the finish and split nodes and the on-road fraction), measures
// the distances along the path (on a closed circuit from the finish node,
// 0 when it is unknown, so that the walk's start node holds the lap
// length; on an open path from node 0), and sets the centre and radius of
// the square that holds every node centre and the point (0, 0). Each
// missing checkpoint of the world's count gives "Checkpoint %d path node
// not found", then "Lap timing error" once. A surface checkpoint index
// outside 1..4, or one whose split would fall outside the three splits, is
// ignored with a message. Returns the radius (16.16 m).
int32_t SetupCheckpoints(TrackPath* path);

// Reads one node record; its slots start at lateral -1, 0, +1 with no rubber.
void ReadPathNode(PathNode* node, WorldReader* file, int version);

// Reads one path record in place of the present one. Counts outside their
// limits or beyond the file's remaining bytes, and damaged object lists,
// fail the reader and leave the path empty; returns false then.
bool ReadPath(TrackPath* path, WorldReader* file, int version);

// Reverses a node array in place: node order, directions, limits (low and
// high swapped and negated), IdealX and the masks of the change lists.
// Slots, distances and cameras stay as they are. Doing it twice restores
// every node.
void ReversePath(PathNode* nodes, int count);

// Reverses the order of a light map's texels and extra values, then turns
// both left by r entries (r taken modulo the entry count).
void ReverseLightMap(PathLightMap* map, int r);

