/*
 * Builds the credits text by copying the language text by hand around a number formatted apart, so
 * that text never serves as a printf format.
 */
#include "base/credits_text.h"

#include <cstdio>

#include "base/language_texts.h"

void FormatCredits(char* destination, int credits, int size) {
  if (size <= 0) return;
  const char* format = credits == 0 ? TXT_3a_no_creds : credits == 1 ? TXT_3a_one_cred : TXT_3a_xx_creds;
  char number[16];
  std::snprintf(number, sizeof number, "%d", credits);
  int n = 0;
  auto put = [&](char c) {
    // Keeps the last byte for the terminator: n stops at size - 1.
    if (n < size - 1) destination[n++] = c;
  };
  bool numberPlaced = false;
  for (const char* c = format; *c; ++c) {
    if (c[0] == '%' && c[1] == 'd' && !numberPlaced) {
      for (const char* d = number; *d; ++d) put(*d);
      numberPlaced = true;
      ++c;
    } else if (c[0] == '%' && c[1] == '%') {
      put('%');
      ++c;
    } else {
      put(*c);
    }
  }
  destination[n] = 0;
}
