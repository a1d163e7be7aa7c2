/*
 * Creates a file through a descriptor, so that its mode is forced to 0600 before a stream can
 * write to it.
 */
#include "platform/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

FILE* CreatePrivateFile(const char* path) {
  int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  // The mode given to open counts for new files alone, so an existing one is changed here.
  if (::fchmod(fd, 0600) != 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* f = ::fdopen(fd, "w");
  if (!f) ::close(fd);
  return f;
}
