/*
 * Seals short texts with libsodium's secretbox and opens them again. Both directions fetch the key
 * through GetKey, which reads the key file or creates it, and wipe their copy of the key right
 * after use. The sealed bytes are nonce, authentication code and ciphertext in that order, written
 * as hexadecimal, so the text carries all that opening needs except the key.
 */
#include "platform/secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t KEY_BYTES = crypto_secretbox_KEYBYTES;
constexpr size_t NONCE_BYTES = crypto_secretbox_NONCEBYTES;
constexpr size_t MAC_BYTES = crypto_secretbox_MACBYTES;
constexpr size_t MAX_SECRET = 256;  // longest text sealed or opened

// Creates each missing folder of the path's parent with mode 0700.
bool MakeParentFolders(const std::string& path) {
  // Starts behind the root slash and stops before the last part: /a/b/key makes /a and /a/b.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool ReadKey(const std::string& path, unsigned char* key) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char extra;
  // The file must hold exactly KEY_BYTES: the second read has to meet the end of the file, so
  // shorter and longer files are refused.
  bool ok = ::read(fd, key, KEY_BYTES) == static_cast<ssize_t>(KEY_BYTES) && ::read(fd, &extra, 1) == 0;
  ::close(fd);
  return ok;
}

// Reads this user's key, making it on first use.
bool GetKey(unsigned char* key) {
  if (sodium_init() < 0) return false;
  std::string path = SecretKeyPath();
  if (path.empty()) return false;
  if (ReadKey(path, key)) return true;
  if (!MakeParentFolders(path)) return false;
  // O_EXCL keeps an existing key from being overwritten, which would make everything sealed under
  // it unreadable.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST && ReadKey(path, key);  // made meanwhile by another copy
  randombytes_buf(key, KEY_BYTES);
  // fsync comes before success is returned, so nothing is sealed under a key that a crash could
  // still lose.
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, key, KEY_BYTES) == static_cast<ssize_t>(KEY_BYTES) &&
            ::fsync(fd) == 0;
  ::close(fd);
  // A partly written key left behind would be refused on every later run.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

}  // namespace

std::string SecretKeyPath() {
  const char* chosen = std::getenv("DROVENTA_SECRET_KEY");
  if (chosen && *chosen) return chosen;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return std::string(config) + "/droventa/secret.key";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.config/droventa/secret.key";
  return "";
}

int ProtectSecret(const char* text, std::string* hex) {
  hex->clear();
  size_t length = std::strlen(text);
  if (length > MAX_SECRET) return 0;
  unsigned char key[KEY_BYTES];
  if (!GetKey(key)) return 0;
  // The text abc takes 24 + 16 + 3 = 43 bytes, or 86 hexadecimal digits.
  std::vector<unsigned char> sealed(NONCE_BYTES + MAC_BYTES + length);
  // A fresh random nonce for each call, so sealing the same text twice gives different results.
  randombytes_buf(sealed.data(), NONCE_BYTES);
  crypto_secretbox_easy(sealed.data() + NONCE_BYTES, reinterpret_cast<const unsigned char*>(text), length,
                        sealed.data(), key);
  sodium_memzero(key, sizeof key);
  std::vector<char> out(sealed.size() * 2 + 1);
  sodium_bin2hex(out.data(), out.size(), sealed.data(), sealed.size());
  hex->assign(out.data());
  return 1;
}

int UnprotectSecret(const char* hex, char* out, size_t size) {
  if (size == 0) return 0;
  size_t hexLength = std::strlen(hex);
  // At least nonce and authentication code, 40 bytes or 80 digits; at most 296 bytes or 592
  // digits.
  if (hexLength % 2 != 0 || hexLength / 2 < NONCE_BYTES + MAC_BYTES ||
      hexLength / 2 > NONCE_BYTES + MAC_BYTES + MAX_SECRET)
    return 0;
  std::vector<unsigned char> sealed(hexLength / 2);
  size_t got = 0;
  if (sodium_init() < 0 ||
      sodium_hex2bin(sealed.data(), sealed.size(), hex, hexLength, nullptr, &got, nullptr) != 0 ||
      got != sealed.size())
    return 0;
  unsigned char key[KEY_BYTES];
  if (!GetKey(key)) return 0;
  size_t length = sealed.size() - NONCE_BYTES - MAC_BYTES;
  // The spare byte keeps the buffer from being empty for an empty secret.
  std::vector<unsigned char> text(length + 1);
  int opened = crypto_secretbox_open_easy(text.data(), sealed.data() + NONCE_BYTES, sealed.size() - NONCE_BYTES,
                                          sealed.data(), key);
  sodium_memzero(key, sizeof key);
  if (opened != 0) return 0;
  // With a size of 4, a text of 6 characters is cut to 3 and the terminator.
  size_t n = length < size - 1 ? length : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  sodium_memzero(text.data(), text.size());
  return 1;
}
