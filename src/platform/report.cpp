#include "platform/report.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
tReportSink g_sink;
std::atomic<tDebugSink> g_debugSink{nullptr};
} // namespace

void SetReportSink(tReportSink sink)
{
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

void ReportLine(const std::string& sjisLine)
{
    tReportSink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    if (sink) sink(sjisLine);
    else std::fprintf(stderr, "%s\n", sjisLine.c_str());
}

void SetDebugSink(tDebugSink sink) { g_debugSink = sink; }

void DebugLine(const char* szSjisLine)
{
    if (tDebugSink sink = g_debugSink.load(std::memory_order_relaxed)) sink(szSjisLine);
}

} // namespace platform
