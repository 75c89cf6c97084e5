// The stand-in layer reports its refusals (a path leaving the game folder, an
// unreadable device) through one sink that the report log installs.
#pragma once
#include <functional>
#include <string>

namespace platform {

using tReportSink = std::function<void(const std::string& sjisLine)>;
void SetReportSink(tReportSink sink);
// Lines are Shift-JIS like every other report line; file names inside them
// are passed through as the caller gave them.
void ReportLine(const std::string& sjisLine);

} // namespace platform
