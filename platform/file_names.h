// File names between the game and the disk. The game's names are code page
// 1252 text, as all its strings; a Linux desktop names files in UTF-8. Paths
// that come from the system (home, XDG folders, the install folder, the
// command line) are already UTF-8 and are joined with the game's names as
// they are, so each name in a path is taken by one rule: a name that is
// well-formed UTF-8 (plain ASCII included) is the system's and stays as it
// is; any other name is code page 1252 and is converted. Converting twice
// therefore changes nothing. The rule's one blind spot is code page text
// that happens to be well-formed UTF-8 ("\xC3\xA9" is taken as "\u00E9"),
// which a name in the game's languages practically never is.
//
// The file layer (platform/files.h) applies these where paths reach the
// system and listings come back; nothing else converts file names. Defined
// with the code page tables in text.cpp. Any thread may call these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

bool IsValidUtf8(std::string_view text);

// The name as it is written on disk (see above).
std::string NativeFileName(std::string_view name);

// A name read from disk as the game holds it: UTF-8 whose every character
// has a code page 1252 form is converted; any other name (one saved by an
// earlier build in code page bytes, or one with a character the code page
// cannot hold) is kept as it stands, so NativeFileName gives back the very
// bytes on disk.
std::string GameFileName(std::string_view native);

// The longest start of name, cut between characters, whose NativeFileName
// takes at most maxNativeBytes bytes: the file system's name limit counts
// the UTF-8 bytes on disk, up to three per code page byte.
std::string CutFileName(std::string_view name, std::size_t maxNativeBytes);

}  // namespace plat
