// "data\misc\fkeys.msg" and "data\misc\drv.nam" ("KVAINM", version 246):
// the twelve function-key messages of 64 characters, and the twelve AI
// drivers (count 12, then per driver a 24-character name, an 8-character
// plate, the figure 0 man / 1 woman and three zero bytes); and "data\misc\bans.ban" ("ZOVBAN",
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
  struct Driver {
    const char* name;
    const char* plate;
    char figure;
  };
  const Driver drivers[12] = {{"Ada Brenner", "ADA 01", 1},  {"Tomas Kell", "KELL 2", 0},
                              {"Rui Saldanha", "RUI 03", 0}, {"Mira Holt", "HOLT 4", 1},
                              {"Jonas Vek", "VEK 05", 0},    {"Elsa Marn", "ELSA 6", 1},
                              {"Piet Van Dorn", "PIET 7", 0}, {"Lia Castel", "LIA 08", 1},
                              {"Oskar Lind", "LIND 9", 0},   {"Nadia Roux", "ROUX10", 1},
                              {"Ivo Prenn", "IVO 11", 0},    {"Kai Ostrand", "KAI 12", 0}};
  std::string bytes = Header("KVAINM");
  bytes += std::string("\x0c\0\0\0", 4);
  for (const Driver& d : drivers) {
    bytes += Field(d.name, 24) + Field(d.plate, 8);
    bytes += d.figure;
    bytes += std::string(3, '\0');
  }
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
