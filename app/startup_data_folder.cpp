/*
 * Makes sure the data folders can be written and sorts files of the older flat layout into them.
 * PrepareDataFolder has to succeed first, because MoveOlderLayoutFiles relies on folders it
 * creates, such as "language".
 */
#include "app/startup_data_folder.h"

#include <cstdio>
#include <string>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "platform/files.h"

const char* const DataFolders[10] = {"drv", "spr", "knw", "mpr", "raf", "smx", "settings", "layout", "skins_x",
                                     "language"};

namespace {

// Creates the file for writing, closes and deletes it; true when it could
// be created.
bool ProbeWritable(const std::string& path) {
  // Opening with "wb" empties an existing file and the probe then deletes it, so the path must be
  // a name nothing else uses.
  FILE* f = OpenFile(path.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  DeleteFileA(path.c_str());
  return true;
}

// The ten language names of the older layout's language and help files,
// as Windows-1252 text.
const char* const kLanguageNames[10] = {"Deutsch", "Portugu\xEAs", "Fran\xE7" "ais", "Suomi", "Norsk",
                                        "Nederlands", "Catal\xE0", "T\xFCrk\xE7" "e", "Castellano", "Italiano"};

}  // namespace

const char* PrepareDataFolder() {
  if (!ProbeWritable("data\\file.fl")) return TXT_3a_nowrtdat;
  for (const char* folder : DataFolders) {
    std::string folderPath = std::string("data\\") + folder;
    // A failed probe is taken to mean that the folder is missing. A folder created here is not
    // probed again.
    if (ProbeWritable(folderPath + "\\file.fl")) continue;
    if (!CreateFolder(folderPath.c_str())) return TXT_3a_nocrdatf;
  }
  return nullptr;
}

void MoveOlderLayoutFiles() {
  for (const char* language : kLanguageNames) {
    // For "Deutsch" this moves "Deutsch.txt" to "language" and then "help_Deutsch.txt" to "misc".
    MoveIntoDataFolder((std::string(language) + ".txt").c_str(), "language");
    MoveIntoDataFolder((std::string("help_") + language + ".txt").c_str(), "misc");
  }
  MoveIntoDataFolder("help.txt", "misc");
  MoveIntoDataFolder("abc.abc", "abc");
  MoveIntoDataFolder("hmn.hmn", "hmn");
  MoveIntoDataFolder("helmet.kve", "hmn");
  for (int i = 1; i <= 7; ++i) MoveIntoDataFolder(("small_" + std::to_string(i) + ".jpg").c_str(), "pic");
  MoveIntoDataFolder("DUSTALPHA.raw", "pic");
  MoveIntoDataFolder("AD9.raw", "pic");
  MoveIntoDataFolder("SKY_semisun_E.raw", "pic");
}
