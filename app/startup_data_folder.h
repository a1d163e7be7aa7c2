// The data folder checks of start-up.
#pragma once

// The ten folders below "data" that start-up makes sure of, in order.
extern const char* const DataFolders[10];

// Proves "data" writable by creating and deleting "data\file.fl"; then for
// each of the ten folders creates and deletes "data\<folder>\file.fl",
// creating the folder when that fails. Returns null when all is well, else
// the fatal text (the language table's "could not write" or "could not
// create a data folder").
const char* PrepareDataFolder();

// Moves what the older folder layout kept in the program folder into the
// data folders; a copy already there is replaced.
void MoveOlderLayoutFiles();
