// "data\misc\fkeys.msg" and "data\misc\drv.nam" ("KVAINM", version 246):
// the twelve function-key messages of 64 characters, and the twelve AI
// driver names of 32 characters; and "data\misc\bans.ban" ("ZOVBAN",
// version 246) with both ban lists empty.
#include <cstdint>
#include <string>

#include "sample_data.h"

namespace {

std::string Header(const char* magic) { return std::string(magic, 6) + '\0' + static_cast<char>(246); }

std::string Field(const std::string& text, size_t size) {
  std::string field = text.substr(0, size);
  field.resize(size, '\0');
  return field;
}

bool WriteFKeys(const std::string& root) {
  const char* messages[12] = {"Hello",         "Good luck",   "Sorry!",      "Thanks",
                              "Nice overtake", "Good race",   "Well driven", "Brake check!",
                              "Pit stop",      "Back soon",   "Restart?",    "Bye"};
  std::string bytes = Header("KVAINM");
  for (const char* m : messages) bytes += Field(m, 64);
  return WriteSampleFile(root, "data/misc/fkeys.msg", bytes);
}

bool WriteDriverNames(const std::string& root) {
  const char* names[12] = {"Ada Brenner", "Tomas Kell", "Rui Saldanha", "Mira Holt",   "Jonas Vek", "Elsa Marn",
                           "Piet Van Dorn", "Lia Castel", "Oskar Lind", "Nadia Roux", "Ivo Prenn", "Kai Ostrand"};
  std::string bytes = Header("KVAINM");
  for (const char* n : names) bytes += Field(n, 32);
  return WriteSampleFile(root, "data/misc/drv.nam", bytes);
}

bool WriteBans(const std::string& root) {
  std::string bytes = Header("ZOVBAN");
  bytes += std::string(8, '\0');  // no IP bans, no user bans
  return WriteSampleFile(root, "data/misc/bans.ban", bytes);
}

SampleDataWriter fkeys("misc/fkeys", WriteFKeys);
SampleDataWriter drivers("misc/drv_names", WriteDriverNames);
SampleDataWriter bans("misc/bans", WriteBans);

}  // namespace
