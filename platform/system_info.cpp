/*
 * Describes the machine by parsing small text files under the roots in SystemSources, plus uname
 * and the locale variables, which come from the running process whatever the roots are. Helpers
 * turn a path into text, a trimmed line or a hex number and give empty or 0 when the file cannot
 * be opened, so the three readers carry on without separate error paths. Each reader works alone
 * and keeps nothing between calls.
 */
#include "platform/system_info.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/format.h"
#include "platform/safeguards.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

// Streams to the end instead of asking for the size first, because /proc files report a size of 0.
// A file that cannot be opened looks the same as an empty one.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Strips blanks and control bytes, tabs and carriage returns included. The unsigned casts keep
// bytes from 0x80 up, as in UTF-8 text, from comparing as negative and being cut.
std::string TrimmedText(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::string FirstLine(const std::string& path) {
  std::string text = ReadText(path);
  return TrimmedText(text.substr(0, text.find('\n')));
}

// "Key: value kB" lines of /proc/meminfo, in bytes.
ULONGLONG MemInfoBytes(const std::string& meminfo, const char* key) {
  std::istringstream lines(meminfo);
  std::string line;
  std::string prefix = std::string(key) + ":";
  while (std::getline(lines, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    // strtoull skips the padding and stops at the unit: "MemTotal:   16384 kB" gives 16384, then
    // 16384 * 1024 = 16777216 bytes.
    ULONGLONG value = std::strtoull(line.c_str() + prefix.size(), nullptr, 10);
    return line.find("kB") != std::string::npos ? value * 1024 : value;
  }
  return 0;
}

// os-release values may be quoted.
std::string OsReleaseValue(const std::string& text, const char* key) {
  std::istringstream lines(text);
  std::string line;
  std::string prefix = std::string(key) + "=";
  while (std::getline(lines, line)) {
    // Matching from the start of the line keeps "NAME" from picking up "PRETTY_NAME=".
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string value = TrimmedText(std::string_view(line).substr(prefix.size()));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

// Base 16 accepts the "0x" prefix, so "0x1002" gives 4098; a missing file gives 0.
DWORD HexValue(const std::string& path) {
  return static_cast<DWORD>(std::strtoul(FirstLine(path).c_str(), nullptr, 16));
}

// Accepts "card0" but not "card0-HDMI-A-1", so connector folders are not listed as adapters.
bool IsCardFolder(const std::string& name) {
  if (name.size() <= 4 || name.compare(0, 4, "card") != 0) return false;
  return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

SystemDescription ReadSystemDescription(const SystemSources& sources) {
  SystemDescription d;

  std::istringstream cpu(ReadText(sources.proc + "/cpuinfo"));
  std::string line;
  while (std::getline(cpu, line)) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = TrimmedText(std::string_view(line).substr(0, colon));
    // cpuinfo repeats this key for each logical CPU, so the count includes hardware threads; the
    // model name is taken from the first block that has one.
    if (key == "processor") ++d.processorCount;
    if (key == "model name" && d.processor.empty())
      d.processor = TrimmedText(std::string_view(line).substr(colon + 1));
  }
  if (d.processor.empty()) d.processor = "Unknown processor";
  if (d.processorCount > 0) d.processor += " (" + std::to_string(d.processorCount) + " CPUs)";

  std::string meminfo = ReadText(sources.proc + "/meminfo");
  d.physicalMemoryBytes = MemInfoBytes(meminfo, "MemTotal");
  d.swapTotalBytes = MemInfoBytes(meminfo, "SwapTotal");
  d.swapFreeBytes = MemInfoBytes(meminfo, "SwapFree");

  std::string release = ReadText(sources.etc + "/os-release");
  d.osName = OsReleaseValue(release, "PRETTY_NAME");
  if (d.osName.empty()) d.osName = OsReleaseValue(release, "NAME");
  if (d.osName.empty()) d.osName = "Linux";

  utsname names{};
  if (::uname(&names) == 0) {
    d.kernelName = names.sysname;
    d.kernelRelease = names.release;
    d.architecture = names.machine;
    d.machineName = names.nodename;
  }

  // Checked in the order the C library ranks them for messages; an empty variable counts as unset
  // and falls through to the next.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      d.language = value;
      break;
    }
  }
  if (d.language.empty()) d.language = "C";

  const std::string dmi = sources.sys + "/class/dmi/id/";
  d.manufacturer = FirstLine(dmi + "sys_vendor");
  d.model = FirstLine(dmi + "product_name");
  std::string biosParts[] = {FirstLine(dmi + "bios_vendor"), FirstLine(dmi + "bios_version"),
                             FirstLine(dmi + "bios_date")};
  for (const std::string& part : biosParts) {
    if (part.empty()) continue;
    if (!d.bios.empty()) d.bios += ' ';
    d.bios += part;
  }
  return d;
}

std::vector<DisplayAdapter> ReadDisplayAdapters(const SystemSources& sources) {
  std::vector<DisplayAdapter> adapters;
  const fs::path drm = fs::path(sources.sys) / "class" / "drm";
  std::error_code ec;
  std::vector<std::string> names;
  // With ec passed, a missing folder yields an end iterator instead of an exception, and names
  // stays empty.
  for (const auto& entry : fs::directory_iterator(drm, ec)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting makes the adapter order and the choice of output below
  // repeatable. It sorts as text, so "card10" comes before "card2".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!IsCardFolder(name)) continue;
    DisplayAdapter a;
    a.deviceName = name;
    const std::string device = (drm / name / "device").string();
    a.vendorId = HexValue(device + "/vendor");
    a.deviceId = HexValue(device + "/device");
    // The link's last path component is the driver's name. If the link cannot be read, the name
    // stays empty and the description below uses a general label.
    fs::path driver = fs::read_symlink(device + "/driver", ec);
    if (!ec) a.driverName = driver.filename().string();
    ec.clear();
    // Outputs are siblings named "<card>-<connector>".
    for (const std::string& output : names) {
      // The dash is part of the match, so "card1" does not claim "card10-DP-1".
      if (output.size() <= name.size() + 1 || output.compare(0, name.size() + 1, name + "-") != 0) continue;
      const std::string folder = (drm / output).string();
      if (FirstLine(folder + "/status") != "connected") continue;
      a.monitorName = output.substr(name.size() + 1);
      std::string mode = FirstLine(folder + "/modes");
      // "1920x1080" splits into 1920 and 1080, each parse stopping at the first non-digit. Without
      // an 'x' both sizes stay 0, yet the output is still the one reported.
      std::size_t x = mode.find('x');
      if (x != std::string::npos) {
        a.width = static_cast<DWORD>(std::strtoul(mode.c_str(), nullptr, 10));
        a.height = static_cast<DWORD>(std::strtoul(mode.c_str() + x + 1, nullptr, 10));
      }
      break;
    }
    a.description = (a.driverName.empty() ? std::string("Display adapter") : a.driverName) +
                    Format(" [%04X:%04X]", a.vendorId, a.deviceId);
    adapters.push_back(std::move(a));
  }
  return adapters;
}

std::vector<SoundCard> ReadSoundCards(const SystemSources& sources) {
  // Two lines per card:
  //  0 [PCH            ]: HDA-Intel - HDA Intel PCH
  //                       HDA Intel PCH at 0xf7f10000 irq 32
  std::vector<SoundCard> cards;
  std::istringstream lines(ReadText(sources.proc + "/asound/cards"));
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t open = line.find('[');
    std::size_t close = line.find("]:");
    // Without a '[' the length is 0, so number is empty and the line is skipped below, as are
    // lines with no card number before the bracket.
    std::string number = TrimmedText(std::string_view(line).substr(0, open == std::string::npos ? 0 : open));
    if (open == std::string::npos || close == std::string::npos || close < open || number.empty() ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    SoundCard card;
    card.index = std::atoi(number.c_str());
    card.id = TrimmedText(std::string_view(line).substr(open + 1, close - open - 1));
    std::string rest = TrimmedText(std::string_view(line).substr(close + 2));
    // The blanks around the dash matter: "HDA-Intel - HDA Intel PCH" splits at 9, not at the
    // hyphen inside the driver name. With no separator, the whole text serves as both driver and
    // description.
    std::size_t dash = rest.find(" - ");
    card.driverName = TrimmedText(std::string_view(rest).substr(0, dash));
    card.description =
        dash == std::string::npos ? rest : TrimmedText(std::string_view(rest).substr(dash + 3));
    // Remembered so that a following line which is itself a card header can be handed back to the
    // outer loop; otherwise that card would be lost.
    std::streampos after = lines.tellg();
    std::string next;
    if (std::getline(lines, next) && next.find("]:") == std::string::npos)
      card.longName = TrimmedText(next);
    else
      lines.seekg(after);
    cards.push_back(std::move(card));
  }
  return cards;
}

DirectXLevel StandInDirectXLevel() { return DirectXLevel{9, 0, 'c'}; }

}  // namespace plat
