// What the machine is: processor, memory, operating system, display adapters
// and sound cards, read from the usual Linux sources (/proc/cpuinfo,
// /proc/meminfo, /proc/asound, /sys/class/drm, /sys/class/dmi, /etc/os-release,
// uname and the locale variables). The start-up report writes these to the
// debug log; nothing else depends on them.
//
// Headless machines and containers often lack /sys/class/drm, /proc/asound
// or the DMI tables: what cannot be read stays empty and the lists come back
// empty, never an error. Tests point SystemSources at a tree of their own.
//
// Any thread may call these; every call reads afresh.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace plat {

// Where the readers look; the defaults are the running system's.
struct SystemSources {
  std::string proc = "/proc";
  std::string sys = "/sys";
  std::string etc = "/etc";
};

struct SystemDescription {
  std::string processor;  // "AMD Ryzen 7 5800X 8-Core Processor (16 CPUs)"
  unsigned processorCount = 0;
  ULONGLONG physicalMemoryBytes = 0;
  ULONGLONG swapTotalBytes = 0;
  ULONGLONG swapFreeBytes = 0;
  std::string osName;         // PRETTY_NAME of os-release, else "Linux"
  std::string kernelName;     // "Linux"
  std::string kernelRelease;  // "6.1.0-18-amd64"
  std::string architecture;   // "x86_64"
  std::string machineName;
  std::string language;      // the message locale's name, "C" when unset
  std::string manufacturer;  // DMI system vendor
  std::string model;         // DMI product name
  std::string bios;          // DMI BIOS vendor, version and date
};

struct DisplayAdapter {
  std::string deviceName;   // "card0"
  std::string description;  // driver and ids when nothing better is known
  std::string driverName;   // kernel driver ("amdgpu", "i915", ...)
  DWORD vendorId = 0;
  DWORD deviceId = 0;
  std::string monitorName;  // first connected output ("HDMI-A-1"), empty when none
  DWORD width = 0;          // preferred mode of that output
  DWORD height = 0;
};

struct SoundCard {
  int index = 0;
  std::string id;           // short id ("PCH")
  std::string driverName;   // "HDA-Intel"
  std::string description;  // "HDA Intel PCH"
  std::string longName;     // "HDA Intel PCH at 0xf7f10000 irq 32"
};

SystemDescription ReadSystemDescription(const SystemSources& sources = {});
std::vector<DisplayAdapter> ReadDisplayAdapters(const SystemSources& sources = {});
std::vector<SoundCard> ReadSoundCards(const SystemSources& sources = {});

// The Direct3D level the render layer stands in for. The game refuses to
// start below 9.0c; the layer implements that level over OpenGL, so that is
// what it reports.
struct DirectXLevel {
  DWORD major = 0;
  DWORD minor = 0;
  char letter = ' ';  // ' ' or 'a'..'z'
};
DirectXLevel StandInDirectXLevel();

}  // namespace plat
