// The RAW height maps that planet surfaces are shaped from, indexed by
// planet class and habitability kind, and the player's surface-variety
// preference that decides how many of the matching maps are drawn from.
//
// File names carry their meaning: "p<class>_h<kind>...raw" serves one class
// and habitability kind, "Class<class>_...raw" one class and every kind.
// The base game indexes by class alone: any "p<class>_...raw" serves every
// kind of its class.
// The size is in the name too: the three characters after the first "_w"
// give the width and those after the second "_h" the height (the first "_h"
// is the kind's); a missing tag means 384 wide or 192 high.
//
// Process-wide: a registry of every "*.raw" under the height-map folders,
// found by file name, and for classes 0..35 and kinds 0..6 the list of
// matching file names in the order found. BuildHeightMapIndex fills both,
// once for the install folder (rebuild, which empties them first) and once
// for the active mod (adding to the install's).
//
// Threads: filled on the main thread while data loads, read by whichever
// thread generates a surface afterwards; nothing locks, so no surface may
// be generated while the index is built. Lookups return copies.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/win_types.h"

class IniFile;

constexpr LONG HEIGHT_MAP_CLASSES = 36;  // classes 0..35 are indexed
constexpr LONG HEIGHT_MAP_KINDS = 7;     // habitability kinds 0..6
// The size of a RAW height map whose name lacks a tag.
constexpr LONG HEIGHT_MAP_DEFAULT_WIDTH = 384;
constexpr LONG HEIGHT_MAP_DEFAULT_HEIGHT = 192;

// Share in percent of the matching height maps a surface draws from
// (preference "PlanetSurfaceVariety" of section "Video", 0..100). Atomic:
// the options screen may change it while a surface generates.
extern std::atomic<LONG> g_lPlanetSurfaceVariety;
constexpr LONG PLANET_SURFACE_VARIETY_DEFAULT = 50;
// Reads the preference into g_lPlanetSurfaceVariety (start-up and the
// options screen).
void ReadPlanetSurfaceVariety(IniFile& preferences);

// Registers every "*.raw" under folder (recursively) and adds the folder's
// own files to the class and kind lists.
void BuildHeightMapIndex(const char* folder, bool rebuild);
// The install's height-map folder, "<install>/Data/HeightMaps/".
std::string GetHeightMapFolder();
// File names for a class and kind; empty outside 0..35 and 0..6.
std::vector<std::string> GetHeightMapNames(LONG planetClass, LONG kind);
// The path registered for a file name, empty when none.
std::string FindHeightMapFile(const std::string& name);

// The size tags of a file name (folder and extension ignored), as read
// with the C library: a missing tag keeps the default. Either value may be
// 0 or negative for a bad tag.
void ReadHeightMapSizeTags(const std::string& fileName, LONG* width, LONG* height);
