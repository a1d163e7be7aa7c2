// Per-user protection of stored passwords.
//
// A secret is sealed (authenticated encryption) under a key that belongs to
// the user running the program and written as hexadecimal text; only the
// same user's key opens it again. The key is 32 random bytes in a key file
// created on first use with mode 0600 in a folder of mode 0700. Its place:
// the environment variable DROVENTA_SECRET_KEY when set, else
// $XDG_CONFIG_HOME/droventa/secret.key, else $HOME/.config/droventa/secret.key.
#pragma once
#include <cstddef>
#include <string>

// Seals the text and returns it as hexadecimal text in hex (nonce first).
// Returns 1, or 0 (hex emptied) when the key cannot be read or created.
int ProtectSecret(const char* text, std::string* hex);

// Opens a text made by ProtectSecret under this user's key into out, cut to
// size - 1 characters and terminated. Returns 1, or 0 (out untouched) when
// the text is not a sealed secret that this key opens.
int UnprotectSecret(const char* hex, char* out, size_t size);

// The path of the key file as chosen above.
std::string SecretKeyPath();
