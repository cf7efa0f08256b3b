#pragma once

#include <string>

// The per-user preferences file: a JSON object of integer values, shared by every
// instance and only ever read.

// Full path of "Quasil_pref.json" in the "Oddmantle" folder of the user's
// application-data directory.
std::string getPreferencesFile();

// Reads key from the preferences file into value (numbers truncated, booleans as
// 0 or 1). Returns false, leaving value untouched, when the file is missing, empty,
// malformed, not an object, lacks the key or holds another kind of value there.
// Creates the folder and an empty file when they are missing. Never throws.
bool readIntPreference(std::string key, int& value);
