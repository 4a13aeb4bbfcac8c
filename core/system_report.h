// The start-up system check and report.
//
// QueryDirectXVersion answers the Direct3D level the program runs on; the
// shell refuses to start below 9.0c. CSystemInfoReader gathers the machine's
// system, display and sound records, and WriteSystemReport writes them to
// the debug log in the report's fixed layout, so a player's "debug.err"
// tells us what machine it came from.
//
// Here the diagnostics provider is the platform layer: it stands in for
// Direct3D 9.0c and reads the machine from Linux sources. Records keep their
// fixed text widths (texts are cut and always terminated) and code page 1252
// text, like every other game text.
//
// Main thread, at start-up. Nothing here is kept between calls.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/system_info.h"
#include "platform/win_types.h"

// 9.0c: the lowest level the program runs on.
constexpr DWORD kMinimumDirectXVersion = 0x00090003;

// (major << 16) | (minor << 8) | letter number ('a' = 1 ... 'z' = 26, blank 0).
// The letter is taken without regard to case.
DWORD PackDirectXVersion(DWORD major, DWORD minor, char letter);
// "9.0" without a letter, "9.0c" with one; cut to capacity and terminated.
void FormatDirectXVersion(DWORD major, DWORD minor, char letter, char* text, std::size_t capacity);

// Four 16-bit parts a.b.c.d of a file's version.
struct FileVersion {
  WORD part[4] = {};
};
// Answers the version of a system file by name ("ddraw.dll"); false when the
// file is missing or has none.
using FileVersionLookup = std::function<bool(const char* fileName, FileVersion& version)>;
// Answers the provider's major, minor and letter; false when it cannot.
using DirectXProvider = std::function<bool(DWORD& major, DWORD& minor, char& letter)>;

// The version from the system files' versions, each row that holds raising
// it. Always succeeds; 0.0 when no row holds.
void DirectXVersionFromFiles(const FileVersionLookup& lookup, DWORD& major, DWORD& minor, char& letter);

// Clears the outputs, asks the provider, then the files. S_OK, or E_FAIL when
// both fail. text may be null.
HRESULT QueryDirectXVersionFrom(const DirectXProvider& provider, const FileVersionLookup& files,
                                DWORD* packedVersion, char* text, std::size_t capacity);
// The running program's: the layer's level, with no system files to fall
// back on (there is no Windows system folder, which answers 0.0).
HRESULT QueryDirectXVersion(DWORD* packedVersion, char* text, std::size_t capacity);
// The layer's level as a provider.
bool LayerDirectXProvider(DWORD& major, DWORD& minor, char& letter);

struct SystemInfoRecord {
  DWORD dwOSMajorVersion = 0;
  DWORD dwOSMinorVersion = 0;
  DWORD dwOSBuildNumber = 0;
  DWORD dwDirectXVersionMajor = 0;
  DWORD dwDirectXVersionMinor = 0;
  char szDirectXVersionLetter[2] = {};
  ULONGLONG ullPhysicalMemory = 0;
  ULONGLONG ullUsedPageFile = 0;
  ULONGLONG ullAvailPageFile = 0;
  char szWindowsDir[260] = {};
  char szProcessorEnglish[200] = {};
  char szSystemManufacturerEnglish[200] = {};
  char szSystemModelEnglish[200] = {};
  char szBIOSEnglish[200] = {};
  char szPhysicalMemoryEnglish[100] = {};
  char szDirectXVersionLongEnglish[100] = {};
  char szMachineNameEnglish[200] = {};
  char szOSExLongEnglish[200] = {};
  char szLanguagesEnglish[200] = {};
  char szPageFileEnglish[100] = {};
  char szTimeEnglish[100] = {};
};

struct DisplayInfoRecord {
  char szDeviceName[100] = {};
  char szDescription[200] = {};
  char szKeyDeviceID[200] = {};
  char szKeyDeviceKey[200] = {};
  char szManufacturer[200] = {};
  char szChipType[100] = {};
  char szDACType[100] = {};
  char szDisplayMemoryEnglish[100] = {};
  char szDisplayModeEnglish[100] = {};
  DWORD dwWidth = 0;
  DWORD dwHeight = 0;
  DWORD dwBpp = 0;
  DWORD dwRefreshRate = 0;
  char szMonitorName[100] = {};
  char szMonitorMaxRes[100] = {};
  char szDriverName[100] = {};
  char szDriverVersion[100] = {};
  char szDriverDateEnglish[100] = {};
  DWORD dwVendorId = 0;
  DWORD dwDeviceId = 0;
  bool bDDAccelerationEnabled = false;
  bool b3DAccelerationExists = false;
  bool b3DAccelerationEnabled = false;
};

struct SoundInfoRecord {
  DWORD dwDevnode = 0;
  char szDescription[200] = {};
  char szHardwareID[200] = {};
  char szManufacturerID[100] = {};
  char szProductID[100] = {};
  char szDriverName[100] = {};
  char szProvider[100] = {};
  char szDriverVersion[100] = {};
  char szDriverDateEnglish[100] = {};
  char szType[100] = {};
  char szOtherDrivers[200] = {};
  LONG lAccelerationLevel = 0;
  bool bDefaultSoundPlayback = false;
  bool bDefaultVoicePlayback = false;
  DWORD dwFlags = 0;
  DWORD dwMinSecondarySampleRate = 0;
  DWORD dwMaxSecondarySampleRate = 0;
};

class CSystemInfoReader {
 public:
  CSystemInfoReader() = default;
  // Tests read a machine of their own making.
  explicit CSystemInfoReader(const plat::SystemSources& sources) : m_sources(sources) {}

  // Readies the provider. The layer's provider always starts: S_OK.
  HRESULT Init(bool allowWhqlChecks);
  // Which sections Gather reads, in the provider's order.
  void SetSections(bool system, bool systemDevices, bool directXFiles, bool displayDevices, bool soundDevices,
                   bool soundCaptureDevices, bool music, bool input, bool network, bool directShowFilters,
                   bool logicalDisks);
  // E_INVALIDARG before Init, else S_OK. Sections the machine has nothing
  // for (capture devices, DirectShow filters and the like) stay empty.
  HRESULT Gather();

  const SystemInfoRecord& GetSystemInfo() const { return m_system; }
  const std::vector<DisplayInfoRecord>& GetDisplayDevices() const { return m_displays; }
  const std::vector<SoundInfoRecord>& GetSoundDevices() const { return m_sounds; }

 private:
  void ReadSystemInfo();
  void ReadDisplayDevices();
  void ReadSoundDevices();

  plat::SystemSources m_sources;
  bool m_initialized = false;
  bool m_getSystemInfo = false;
  bool m_getSystemDevices = false;
  bool m_getDirectXFiles = false;
  bool m_getDisplayDevices = false;
  bool m_getSoundDevices = false;
  bool m_getSoundCaptureDevices = false;
  bool m_getMusic = false;
  bool m_getInput = false;
  bool m_getNetwork = false;
  bool m_getDirectShowFilters = false;
  bool m_getLogicalDisks = false;
  SystemInfoRecord m_system;
  std::vector<DisplayInfoRecord> m_displays;
  std::vector<SoundInfoRecord> m_sounds;
};

// What the shell needs from the start-up check to decide what to tell the
// player (its message boxes and one-time warnings are its own).
struct SystemReportResult {
  bool directXOk = false;      // the level is 9.0c or above
  char directXText[32] = {};   // "9.0c"
  bool reportWritten = false;  // the provider started and gathered
  bool amdProcessor = false;   // the processor text names "AMD"
  bool anyAcceleration = false;
  std::vector<DisplayInfoRecord> displays;
};

// Checks the level (logging "DirectX version: %s" and stopping there when it
// is below 9.0c), then gathers the system, display and sound sections and
// writes the report to the debug log. A null provider is the layer's.
SystemReportResult WriteSystemReport(const plat::SystemSources& sources = {},
                                     const DirectXProvider& provider = nullptr);
