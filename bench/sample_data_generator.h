// The sample-data generator of the benchmarks: built beside them.
#pragma once
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

// The path of droventa_mkdata in the folder of the running program.
inline std::string SampleDataGenerator() {
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "droventa_mkdata";
  return (std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path() / "droventa_mkdata").string();
}
