// The start-up check of the machine: stops on a device layer below 9.0c,
// writes the machine report to the debug log, and warns about a small or
// shallow desktop, little video memory, an old video driver and a display
// without acceleration (the memory and driver warnings once per machine,
// remembered in the registry).
//
// Main thread, before the window exists.
#pragma once

#include <string>

#include "core/system_report.h"

// 0 when the program must stop, 1 else. Sources and provider default to the
// machine's own.
int ProbeSystemInfo(const plat::SystemSources& sources = {}, const DirectXProvider& provider = nullptr);
// The warnings of a written report (message boxes; the memory and driver
// ones once per machine). systemManufacturer names the machine's maker in
// the driver warning.
void WarnAboutSystem(const SystemReportResult& report, const std::string& systemManufacturer);
// What WinMain runs: ProbeSystemInfo with the machine's sources.
int RunSystemProbe();
// Set from the processor text: AMD processors transform mesh vertices one
// at a time when Video/TransformCoordArrayFix is on.
extern bool g_bAMDProcessor;
