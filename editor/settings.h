// settings.h -- zgr's own settings on the desktop, kept between runs in a small text file in the
// user's configuration directory: today only whether the status line is shown (F12). Used by
// main.cpp; a file that cannot be read or understood is ignored with a message.
//
// The file, $XDG_CONFIG_HOME/zgr/zgr.conf (~/.config/zgr/zgr.conf without that variable), holds
// lines "name=value"; "#" starts a comment line. The one name: status_line, value on or off.
#pragma once

#include <string>

namespace zgr {

struct Settings {
  bool status_line = true;
  bool operator==(const Settings&) const = default;
};

// The file's path, or "" when neither XDG_CONFIG_HOME nor HOME says where it goes.
std::string settings_path();

// The settings of the file at `path`; the defaults when it does not exist. A file that cannot be
// read or holds a line not understood gives the defaults, with `problem` saying why (Russian).
Settings read_settings(const std::string& path, std::string& problem);

// Writes the settings, making the directory if needed, through a temporary file renamed over the
// old one. False, with `problem` set (Russian), when it cannot.
bool write_settings(const std::string& path, const Settings& settings, std::string& problem);

}  // namespace zgr
