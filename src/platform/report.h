// The stand-in layer reports its refusals (a path leaving the game folder, an
// unreadable device) through one sink that the report log installs, and its
// trace lines through another that the debug log installs while it is on.
#pragma once
#include <functional>
#include <string>

namespace platform {

using tReportSink = std::function<void(const std::string& sjisLine)>;
void SetReportSink(tReportSink sink);
// Lines are Shift-JIS like every other report line; file names inside them
// are passed through as the caller gave them.
void ReportLine(const std::string& sjisLine);

using tDebugSink = void (*)(const char* szSjisLine);
// Null while the debug log is off: a trace line then costs one load.
void SetDebugSink(tDebugSink sink);
void DebugLine(const char* szSjisLine);

} // namespace platform
