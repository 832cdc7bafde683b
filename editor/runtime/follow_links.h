// follow_links.h -- resolves the symbolic links of a name a save is about to write, with the
// kernel's protected_symlinks rule applied whatever the system's setting. Used by the byte
// sink that replaces files (byte_sink.cpp).
#pragma once

#include <string>

namespace zgr::rt {

// Sets `resolved` to the name with every symbolic link on its way followed, so that the file
// a link names is replaced where it lives. A link in a sticky directory that anybody may write
// (as /tmp) is followed only when it belongs to this (effective) user or to the directory's
// owner: another user's is refused with kRefusedLink (byte_sink.h). A name whose last link
// leads nowhere resolves to that link itself, which a save then replaces. Returns 0 or an
// errno of the way there (ENOENT, ENOTDIR, ELOOP, EACCES, ...).
int follow_links(const std::string& name, std::string& resolved);

}  // namespace zgr::rt
