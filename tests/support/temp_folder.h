// A fresh temporary folder that becomes the working folder for one test and
// is removed with everything in it afterwards.
#pragma once
#include <string>

class TempFolder {
 public:
  TempFolder();   // creates the folder and changes into it
  ~TempFolder();  // changes back and removes the folder
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }

  // Writes bytes to a file below the folder (a relative path).
  void WriteFile(const std::string& name, const std::string& bytes) const;
  // The whole content of a file below the folder; empty when missing.
  std::string ReadFile(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
};
