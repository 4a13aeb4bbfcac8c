/*
 * Works out a DirectX level, reads the machine's details into fixed-width records and prints them
 * to the debug log. WriteSystemReport drives it: the level is checked first, and only a sufficient
 * one leads on to the reader, which must go through Init, SetSections and Gather in that order
 * before its records hold anything. Gather hands each wanted section to a private Read method that
 * fills records from the platform layer's descriptions. The log lines are then printed from those
 * records, so they show texts already converted and cut to their fields.
 */
#include "core/system_report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/debug_log.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// Record texts are game texts: code page 1252, cut to the field.
template <std::size_t N>
void SetText(char (&field)[N], const std::string& utf8) {
  // N is deduced from the array, so the limit follows the field's declared size. Conversion comes
  // before the cut: the cut then counts single-byte characters and cannot split a multi-byte UTF-8
  // sequence.
  plat::CopyString(field, N, plat::Utf8ToCp1252(utf8).c_str());
}

bool AtLeast(const FileVersion& v, WORD a, WORD b, WORD c, WORD d) {
  const WORD want[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) {
    if (v.part[i] != want[i]) return v.part[i] > want[i];
  }
  return true;
}

// An unlisted id gives an empty text rather than null, because the caller turns the result into a
// std::string for SetText.
const char* VendorName(DWORD vendorId) {
  switch (vendorId) {
    case 0x1002:
      return "Advanced Micro Devices, Inc.";
    case 0x10DE:
      return "NVIDIA";
    case 0x8086:
      return "Intel Corporation";
    case 0x1AF4:
      return "Red Hat, Inc. (virtio)";
    case 0x15AD:
      return "VMware";
    default:
      return "";
  }
}

}  // namespace

// The major number sits in the highest bits, so packed versions can be compared with a plain <. 9,
// 0, 'c' gives 0x90000 | 0 | 3 = 0x00090003. This ordering needs a minor number below 256; a
// larger one would run into the major's bits. Any character that is not a letter counts as 0.
DWORD PackDirectXVersion(DWORD major, DWORD minor, char letter) {
  char lower = plat::ToLowerAscii(letter);
  DWORD number = lower >= 'a' && lower <= 'z' ? static_cast<DWORD>(lower - 'a' + 1) : 0;
  return (major << 16) | (minor << 8) | number;
}

void FormatDirectXVersion(DWORD major, DWORD minor, char letter, char* text, std::size_t capacity) {
  if (text == nullptr || capacity == 0) return;
  char lower = plat::ToLowerAscii(letter);
  if (lower >= 'a' && lower <= 'z')
    plat::FormatTo(text, capacity, "%u.%u%c", major, minor, lower);
  else
    plat::FormatTo(text, capacity, "%u.%u", major, minor);
}

// The rows run from the oldest level to the newest and each one that holds overwrites the answer,
// so the last match wins and the order must be kept. Rows do not depend on each other: a lookup
// that knows only d3d9.dll still gives 9.0. An empty lookup leaves 0.0 with a blank letter.
void DirectXVersionFromFiles(const FileVersionLookup& lookup, DWORD& major, DWORD& minor, char& letter) {
  major = minor = 0;
  letter = ' ';
  if (!lookup) return;
  auto set = [&](DWORD ma, DWORD mi, char le) {
    major = ma;
    minor = mi;
    letter = le;
  };
  // Rows that hold for either of the two numbering schemes the files
  // shipped with (4.x and 5.x).
  auto eitherScheme = [](const FileVersion& v, const FileVersion& as4, const FileVersion& as5) {
    // The file's own first part picks the threshold to compare with. A d3d8.dll of 5.1.2600.881 is
    // measured against the 5.x row, since against the 4.x row any 5.x version would pass. A first
    // part other than 4 or 5 fails the row.
    const FileVersion& w = v.part[0] == 4 ? as4 : as5;
    return (v.part[0] == 4 || v.part[0] == 5) && AtLeast(v, w.part[0], w.part[1], w.part[2], w.part[3]);
  };
  // One variable serves all the lookups, so a file is asked for again once another name may have
  // overwritten it. The && in the rows below keeps a failed lookup's version from being compared.
  FileVersion v;
  if (lookup("ddraw.dll", v)) {
    if (AtLeast(v, 4, 2, 0, 95)) set(1, 0, ' ');
    if (AtLeast(v, 4, 3, 0, 1096)) set(2, 0, ' ');
    if (AtLeast(v, 4, 4, 0, 68)) set(3, 0, ' ');
  }
  if (lookup("d3drg8x.dll", v) && AtLeast(v, 4, 4, 0, 70)) set(3, 0, 'a');
  if (lookup("ddraw.dll", v)) {
    if (AtLeast(v, 4, 5, 0, 155)) set(5, 0, ' ');
    if (AtLeast(v, 4, 6, 0, 318)) set(6, 0, ' ');
    if (AtLeast(v, 4, 6, 0, 436)) set(6, 1, ' ');
  }
  if (lookup("dplayx.dll", v) && AtLeast(v, 4, 6, 3, 518)) set(6, 1, 'a');
  if (lookup("ddraw.dll", v) && AtLeast(v, 4, 7, 0, 700)) set(7, 0, ' ');
  if (lookup("dinput.dll", v) && AtLeast(v, 4, 7, 0, 716)) set(7, 0, 'a');
  if (lookup("ddraw.dll", v) && eitherScheme(v, {{4, 8, 0, 400}}, {{5, 1, 2258, 400}})) set(8, 0, ' ');
  if (lookup("d3d8.dll", v)) {
    if (eitherScheme(v, {{4, 8, 1, 881}}, {{5, 1, 2600, 881}})) set(8, 1, ' ');
    if (eitherScheme(v, {{4, 8, 1, 901}}, {{5, 1, 2600, 901}})) set(8, 1, 'a');
  }
  if (lookup("mpg2splt.ax", v) && AtLeast(v, 6, 3, 1, 885)) set(8, 1, 'b');
  if (lookup("dpnet.dll", v) && eitherScheme(v, {{4, 9, 0, 134}}, {{5, 2, 3677, 134}})) set(8, 2, ' ');
  // The presence of a version is enough here, whatever its number. This is the highest row and it
  // carries no letter, so the files alone reach at most 0x00090000, which is below
  // kMinimumDirectXVersion.
  if (lookup("d3d9.dll", v)) set(9, 0, ' ');
}

// Either output may be null, and each is cleared before anything is asked. If the provider fails
// after writing some of its values, the file lookup resets all three, so no half-filled answer
// gets through.
HRESULT QueryDirectXVersionFrom(const DirectXProvider& provider, const FileVersionLookup& files,
                                DWORD* packedVersion, char* text, std::size_t capacity) {
  if (packedVersion != nullptr) *packedVersion = 0;
  if (text != nullptr && capacity > 0) text[0] = '\0';
  DWORD major = 0, minor = 0;
  char letter = ' ';
  if (!provider || !provider(major, minor, letter)) {
    // Without a system folder or any file row holding, the answer is 0.0 and
    // still a success; the caller's minimum check then stops the program.
    DirectXVersionFromFiles(files, major, minor, letter);
  }
  if (packedVersion != nullptr) *packedVersion = PackDirectXVersion(major, minor, letter);
  FormatDirectXVersion(major, minor, letter, text, capacity);
  return S_OK;
}

// Always answers true, so a query that uses this provider never falls through to the file rows.
bool LayerDirectXProvider(DWORD& major, DWORD& minor, char& letter) {
  plat::DirectXLevel level = plat::StandInDirectXLevel();
  major = level.major;
  minor = level.minor;
  letter = level.letter;
  return true;
}

HRESULT QueryDirectXVersion(DWORD* packedVersion, char* text, std::size_t capacity) {
  return QueryDirectXVersionFrom(&LayerDirectXProvider, nullptr, packedVersion, text, capacity);
}

// Sets the flag that Gather insists on; the argument has no effect.
HRESULT CSystemInfoReader::Init(bool /*allowWhqlChecks*/) {
  m_initialized = true;
  return S_OK;
}

// Eleven bools in a row are matched by position alone, so a swapped pair at a call compiles
// without complaint. Gather acts on the system, display and sound choices; the others are only
// stored.
void CSystemInfoReader::SetSections(bool system, bool systemDevices, bool directXFiles, bool displayDevices,
                                    bool soundDevices, bool soundCaptureDevices, bool music, bool input,
                                    bool network, bool directShowFilters, bool logicalDisks) {
  m_getSystemInfo = system;
  m_getSystemDevices = systemDevices;
  m_getDirectXFiles = directXFiles;
  m_getDisplayDevices = displayDevices;
  m_getSoundDevices = soundDevices;
  m_getSoundCaptureDevices = soundCaptureDevices;
  m_getMusic = music;
  m_getInput = input;
  m_getNetwork = network;
  m_getDirectShowFilters = directShowFilters;
  m_getLogicalDisks = logicalDisks;
}

// Each Read method replaces its own section's records, so a repeated call refreshes them instead
// of adding duplicates. A section switched off is not touched and keeps what an earlier call read.
HRESULT CSystemInfoReader::Gather() {
  if (!m_initialized) return E_INVALIDARG;
  if (m_getSystemInfo) ReadSystemInfo();
  if (m_getDisplayDevices) ReadDisplayDevices();
  if (m_getSoundDevices) ReadSoundDevices();
  // Capture devices, music ports, input, network, filters, disks and system
  // files have no counterpart the report uses; their sections stay empty.
  return S_OK;
}

void CSystemInfoReader::ReadSystemInfo() {
  m_system = SystemInfoRecord{};
  plat::SystemDescription d = plat::ReadSystemDescription(m_sources);
  // "6.1.0-18-amd64" gives 6, 1 and 0.
  const char* release = d.kernelRelease.c_str();
  char* end = nullptr;
  // Each further number is read only if the one before it stopped at a dot. "6.1" therefore gives
  // 6 and 1 and leaves the build number at the 0 set by the reset above. The pointers run through
  // d.kernelRelease, which must stay unchanged until the last number is read.
  m_system.dwOSMajorVersion = static_cast<DWORD>(std::strtoul(release, &end, 10));
  if (end && *end == '.') m_system.dwOSMinorVersion = static_cast<DWORD>(std::strtoul(end + 1, &end, 10));
  if (end && *end == '.') m_system.dwOSBuildNumber = static_cast<DWORD>(std::strtoul(end + 1, &end, 10));

  plat::DirectXLevel level = plat::StandInDirectXLevel();
  m_system.dwDirectXVersionMajor = level.major;
  m_system.dwDirectXVersionMinor = level.minor;
  // A blank letter is stored as an empty text. The second character is still zero from the
  // record's reset and ends the string.
  m_system.szDirectXVersionLetter[0] = level.letter == ' ' ? '\0' : level.letter;
  char version[16];
  FormatDirectXVersion(level.major, level.minor, level.letter, version, sizeof version);
  SetText(m_system.szDirectXVersionLongEnglish, plat::Format("DirectX %s", version));

  m_system.ullPhysicalMemory = d.physicalMemoryBytes;
  m_system.ullAvailPageFile = d.swapFreeBytes;
  // Unsigned subtraction would wrap to a huge number if the free amount were reported above the
  // total. Taking the smaller of the two first makes the result 0 in that case.
  m_system.ullUsedPageFile = d.swapTotalBytes - std::min(d.swapTotalBytes, d.swapFreeBytes);
  // The divisions below drop the remainder: 1,572,864 bytes, one and a half megabytes, are shown
  // as 1MB.
  constexpr ULONGLONG kMB = 1024ull * 1024ull;
  SetText(m_system.szPhysicalMemoryEnglish,
          plat::Format("%lluMB RAM", static_cast<unsigned long long>(d.physicalMemoryBytes / kMB)));
  SetText(m_system.szPageFileEnglish,
          plat::Format("%lluMB used, %lluMB available",
                       static_cast<unsigned long long>(m_system.ullUsedPageFile / kMB),
                       static_cast<unsigned long long>(m_system.ullAvailPageFile / kMB)));
  SetText(m_system.szProcessorEnglish, d.processor);
  SetText(m_system.szSystemManufacturerEnglish, d.manufacturer);
  SetText(m_system.szSystemModelEnglish, d.model);
  SetText(m_system.szBIOSEnglish, d.bios);
  SetText(m_system.szMachineNameEnglish, d.machineName);
  SetText(m_system.szOSExLongEnglish, plat::Format("%s (%s %s, %s)", d.osName.c_str(), d.kernelName.c_str(),
                                                   d.kernelRelease.c_str(), d.architecture.c_str()));
  SetText(m_system.szLanguagesEnglish, d.language);
  // The system's own folder: on this platform, the file-system root.
  SetText(m_system.szWindowsDir, "/");

  std::time_t now = std::time(nullptr);
  std::tm local{};
  char when[64] = {};
  // If the time cannot be converted, the zeroed buffer gives the report an empty time text.
  if (localtime_r(&now, &local) != nullptr)
    std::strftime(when, sizeof when, "%A, %B %d, %Y, %H:%M:%S", &local);
  SetText(m_system.szTimeEnglish, when);
}

void CSystemInfoReader::ReadDisplayDevices() {
  m_displays.clear();
  for (const plat::DisplayAdapter& a : plat::ReadDisplayAdapters(m_sources)) {
    // A new record for each adapter, so nothing carries over from the previous one. Fields with no
    // source here, such as the DAC type, driver version, driver date and refresh rate, keep their
    // empty or zero defaults.
    DisplayInfoRecord r;
    SetText(r.szDeviceName, a.deviceName);
    SetText(r.szDescription, a.description);
    SetText(r.szManufacturer, VendorName(a.vendorId));
    // Ids are padded to four hexadecimal digits: vendor 0x8086 with device 0x2A gives "8086:002A".
    SetText(r.szChipType, plat::Format("%04X:%04X", a.vendorId, a.deviceId));
    SetText(r.szKeyDeviceID, plat::Format("PCI\\VEN_%04X&DEV_%04X", a.vendorId, a.deviceId));
    SetText(r.szKeyDeviceKey, m_sources.sys + "/class/drm/" + a.deviceName);
    SetText(r.szDriverName, a.driverName);
    SetText(r.szMonitorName, a.monitorName);
    // Video memory is not known without the render device; the report says
    // so rather than guess a number the shell would read as megabytes.
    SetText(r.szDisplayMemoryEnglish, "n/a");
    r.dwVendorId = a.vendorId;
    r.dwDeviceId = a.deviceId;
    // Both dimensions must be known. Otherwise width, height and colour depth stay 0 and the two
    // mode texts stay empty, rather than showing something like "0 x 0".
    if (a.width > 0 && a.height > 0) {
      r.dwWidth = a.width;
      r.dwHeight = a.height;
      r.dwBpp = 32;
      SetText(r.szDisplayModeEnglish, plat::Format("%u x %u (32 bit)", a.width, a.height));
      SetText(r.szMonitorMaxRes, plat::Format("%u,%u", a.width, a.height));
    }
    // A kernel driver bound to the card means the GPU drives the display.
    bool accelerated = !a.driverName.empty();
    // All three flags come from the same test. WriteSystemReport reads only the last of them, for
    // its "Yes" or "No" line and for anyAcceleration.
    r.bDDAccelerationEnabled = accelerated;
    r.b3DAccelerationExists = accelerated;
    r.b3DAccelerationEnabled = accelerated;
    m_displays.push_back(r);
  }
}

void CSystemInfoReader::ReadSoundDevices() {
  // Emptied first so that a second Gather does not list the cards twice.
  m_sounds.clear();
  for (const plat::SoundCard& card : plat::ReadSoundCards(m_sources)) {
    SoundInfoRecord r;
    r.dwDevnode = static_cast<DWORD>(card.index);
    SetText(r.szDescription, card.description);
    SetText(r.szHardwareID, card.longName);
    SetText(r.szProductID, card.id);
    SetText(r.szDriverName, card.driverName);
    SetText(r.szProvider, "ALSA");
    SetText(r.szType, plat::Format("ALSA card %d", card.index));
    // ALSA's first card is the default output.
    r.bDefaultSoundPlayback = card.index == 0;
    // Playback and voice share one rule, so both marks land on the same card. If no card has index
    // 0, none is marked as default.
    r.bDefaultVoicePlayback = card.index == 0;
    m_sounds.push_back(r);
  }
}

// The result's flags tell how far the check got. With directXOk false the level was too low or
// could not be found; with directXOk true and reportWritten false the reader failed. In both cases
// the remaining fields keep their defaults.
SystemReportResult WriteSystemReport(const plat::SystemSources& sources, const DirectXProvider& provider) {
  SystemReportResult result;
  DWORD packed = 0;
  // No file lookup is passed, so a provider that fails leaves the level at 0.0, packed as 0, and
  // the test below ends the check.
  HRESULT hr = QueryDirectXVersionFrom(provider ? provider : DirectXProvider(&LayerDirectXProvider), nullptr,
                                       &packed, result.directXText, sizeof result.directXText);
  // 9.0b packs to 0x00090002 and is turned down; 9.0c equals the minimum and passes, as does 10.0
  // with 0x000A0000.
  if (FAILED(hr) || packed < kMinimumDirectXVersion) {
    DebugMessage("DirectX version: %s", result.directXText);
    return result;
  }
  result.directXOk = true;

  CSystemInfoReader reader(sources);
  if (FAILED(reader.Init(false))) {
    DebugMessage("Error initializing dxdiag info.");
    return result;
  }
  // By position, the true values select the system, display and sound sections.
  reader.SetSections(true, false, false, true, true, false, false, false, false, false, false);
  if (FAILED(reader.Gather())) {
    DebugMessage("Error gathering dxdiag info.");
    return result;
  }
  result.reportWritten = true;

  // A reference into the reader, valid because the reader lives until this function returns.
  const SystemInfoRecord& s = reader.GetSystemInfo();
  DebugMessage("*********DXDiag info follows.*********");
  RawDebugMessage("System Info");
  RawDebugMessage("Time: %s", s.szTimeEnglish);
  RawDebugMessage("DirectX Version: %s", s.szDirectXVersionLongEnglish);
  RawDebugMessage("Machine Name: %s", s.szMachineNameEnglish);
  RawDebugMessage("Operating System: %s", s.szOSExLongEnglish);
  RawDebugMessage("Languages: %s", s.szLanguagesEnglish);
  RawDebugMessage("System Manufacturer: %s", s.szSystemManufacturerEnglish);
  RawDebugMessage("System Model: %s", s.szSystemModelEnglish);
  RawDebugMessage("BIOS: %s", s.szBIOSEnglish);
  RawDebugMessage("Processor: %s", s.szProcessorEnglish);
  RawDebugMessage("Physical Memory: %s", s.szPhysicalMemoryEnglish);
  RawDebugMessage("Page File: %s", s.szPageFileEnglish);
  RawDebugMessage("Windows Dir: %s", s.szWindowsDir);
  RawDebugMessage("%s", "");
  // The search is case-sensitive and sees the record's text, so a name beyond the field's 199
  // characters would not be found.
  result.amdProcessor = std::strstr(s.szProcessorEnglish, "AMD") != nullptr;

  RawDebugMessage("Display Info");
  DWORD n = 0;
  // Every record prints the same set of lines, including fields the reader leaves empty, so the
  // layout does not vary from one machine to another. Numbering starts at 1 because n is raised
  // before it is printed.
  for (const DisplayInfoRecord& d : reader.GetDisplayDevices()) {
    RawDebugMessage("Display device %u:", ++n);
    RawDebugMessage("Device Name: %s", d.szDeviceName);
    RawDebugMessage("Card Name: %s", d.szDescription);
    RawDebugMessage("Manufacturer: %s", d.szManufacturer);
    RawDebugMessage("Chip Type: %s", d.szChipType);
    RawDebugMessage("DAC Type: %s", d.szDACType);
    RawDebugMessage("Key Device: %s", d.szKeyDeviceKey);
    RawDebugMessage("Display Memory: %s", d.szDisplayMemoryEnglish);
    RawDebugMessage("Current Display Mode: %s", d.szDisplayModeEnglish);
    RawDebugMessage("Monitor Name: %s", d.szMonitorName);
    RawDebugMessage("Monitor Max Resolution: %s", d.szMonitorMaxRes);
    RawDebugMessage("Driver Name: %s", d.szDriverName);
    RawDebugMessage("Driver Version: %s", d.szDriverVersion);
    RawDebugMessage("Driver Date: %s", d.szDriverDateEnglish);
    RawDebugMessage("DirectX Acceleration Enabled: %s", d.b3DAccelerationEnabled ? "Yes" : "No");
    RawDebugMessage(" ");
    // One accelerated adapter is enough; with no adapters at all the flag stays false.
    if (d.b3DAccelerationEnabled) result.anyAcceleration = true;
  }
  // Copied, because the reader and its records are gone once this function returns.
  result.displays = reader.GetDisplayDevices();

  RawDebugMessage("%s", "");
  RawDebugMessage("Sound info");
  // The counter is shared with the display list, so it must go back to 0 for the sound devices to
  // start at 1.
  n = 0;
  for (const SoundInfoRecord& d : reader.GetSoundDevices()) {
    RawDebugMessage("Sound device %u:", ++n);
    RawDebugMessage("Description: %s", d.szDescription);
    if (d.bDefaultSoundPlayback) RawDebugMessage("Default Sound Playback");
    if (d.bDefaultVoicePlayback) RawDebugMessage("Default Voice Playback");
    RawDebugMessage("Hardware ID: %s", d.szHardwareID);
    // ReadSoundDevices does not fill this field, nor the driver version and date, other drivers,
    // acceleration level, flags or sample rates below. Their lines show empty texts and zeros.
    RawDebugMessage("Manufacturer ID: %s", d.szManufacturerID);
    RawDebugMessage("Product ID: %s", d.szProductID);
    RawDebugMessage("Driver Name: %s", d.szDriverName);
    RawDebugMessage("Provider: %s", d.szProvider);
    RawDebugMessage("Driver Version: %s", d.szDriverVersion);
    RawDebugMessage("Driver Date: %s", d.szDriverDateEnglish);
    RawDebugMessage("Type: %s", d.szType);
    RawDebugMessage("Other Drivers: %s", d.szOtherDrivers);
    RawDebugMessage("Acceleration Level: %d", d.lAccelerationLevel);
    RawDebugMessage("Cap Flags: %X", d.dwFlags);
    RawDebugMessage("Min/Max Sample Rate: %u, %u", d.dwMinSecondarySampleRate, d.dwMaxSecondarySampleRate);
    RawDebugMessage(" ");
  }
  RawDebugMessage("%s", "");
  DebugMessage("*********END dxdiag info.*********");
  return result;
}
