// droventa: the program entry. The arguments are joined with blanks into
// one command-line text ("/host=Test Host/dedicated=invisible"), as the
// program's command line is one text.
#include <string>

#include "app/win_main.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

int main(int argc, char** argv) {
  InstallQuitSignals();
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  std::string text = Utf8ToCp1252(line);
  return WinMain(nullptr, nullptr, text.c_str(), 1);
}
