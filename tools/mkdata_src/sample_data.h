// The sample-data generator is a set of writers, one per kind of data file,
// each in a file of its own that registers itself:
//
//   static SampleDataWriter sky("pic/sky", WriteSkyPictures);
//
// The writers run in the order of their names; each gets the folder that
// holds "data" and returns false (with a message on stderr) when it fails.
#pragma once
#include <string>

using SampleDataWriteFn = bool (*)(const std::string& root);

struct SampleDataWriter {
  SampleDataWriter(const char* name, SampleDataWriteFn write);
};

// Creates every folder of the path below root ("data/misc"); false on failure.
bool MakeSampleFolder(const std::string& root, const std::string& relative);

// Writes bytes to root/relative, creating its folders; false on failure.
bool WriteSampleFile(const std::string& root, const std::string& relative, const std::string& bytes);

// Set by the option --long-greenmoor: "Greenmoor" is written four times as
// long as usual (a large track for measuring the loader).
extern bool LongGreenmoor;
