#include "base/Log.h"

#include "platform/fs.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/report.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/video.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Writers do not meet in practice; the lock only keeps whole lines whole.
std::mutex g_logMutex;
std::string g_strReportPath;
// Lines of a log opened held: kept here until the log may be emptied.
bool g_bReportHeld = false;
std::string g_strHeld;
// The debug log has its own lock: opening it may report a refused path to the report log.
std::mutex g_debugMutex;
std::atomic<int> g_bDebugLog{0}; // read on every frame without the lock
std::string g_strDebugPath;
bool g_bDebugWritten = false;

constexpr size_t kBoxTextMax = 1023;
constexpr size_t kNoCut = static_cast<size_t>(-1);
constexpr int64_t kDiskFreeMax = 2147483647;

// The printf-formatted text, cut to nMax bytes (a box's 1,023 may end inside
// a two-byte character, as a fixed buffer of that size ends it).
std::string FormatV(const char* szFormat, va_list args, size_t nMax)
{
    if (!szFormat) szFormat = "";
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, szFormat, copy);
    va_end(copy);
    if (n < 0) return std::string();
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), szFormat, args);
    s.resize(std::min(static_cast<size_t>(n), nMax));
    return s;
}

// Appends text as it stands; the log file is UTF-8. A line that cannot be
// appended is dropped: the log must never stop the player.
int AppendReportUtf8(const std::string& utf8)
{
    std::lock_guard lock(g_logMutex);
    if (g_strReportPath.empty()) return 0;
    if (g_bReportHeld) {
        g_strHeld += utf8;
        return 1;
    }
    // A log removed meanwhile is not made anew; one that became a hard link is not written through.
    FILE* fp = platform::OpenLogFile(g_strReportPath, false);
    if (!fp) return 0;
    bool bOk = std::fwrite(utf8.data(), 1, utf8.size(), fp) == utf8.size();
    bOk = std::fclose(fp) == 0 && bOk;
    return bOk ? 1 : 0;
}

// The player's texts are Shift-JIS.
int AppendReport(const std::string& sjisLine) { return AppendReportUtf8(platform::SjisToUtf8(sjisLine) + "\n"); }

} // namespace

int OpenReportLog(const char* szHostPath, bool bHold)
{
    if (!szHostPath || !*szHostPath) return 0;
    std::string host;
    if (szHostPath[0] == '/') host = szHostPath;
    else if (!platform::ResolvePath(szHostPath, host)) return 0;
    // Held, a log there already is opened for appending only: it may be
    // another player's, which must keep its lines.
    FILE* fp = bHold ? platform::OpenLogFile(host, false) : nullptr;
    if (!fp) fp = platform::OpenLogFile(host, true); // none there yet (appending makes none)
    if (!fp) return 0; // errno says why
    std::fclose(fp);
    {
        std::lock_guard lock(g_logMutex);
        g_strReportPath = host;
        g_bReportHeld = bHold;
        g_strHeld.clear();
    }
    platform::SetReportSink([](const std::string& line) { AppendReport(line); });
    return 1;
}

void ReleaseReportLog()
{
    std::lock_guard lock(g_logMutex);
    if (!g_bReportHeld) return;
    g_bReportHeld = false;
    // Lines that cannot be written are dropped: the log must never stop the player.
    if (FILE* fp = platform::OpenLogFile(g_strReportPath, true)) {
        std::fwrite(g_strHeld.data(), 1, g_strHeld.size(), fp);
        std::fclose(fp);
    }
    g_strHeld.clear();
}

std::string GetReportLogPath()
{
    std::lock_guard lock(g_logMutex);
    return g_strReportPath;
}

int LogReportText(const std::string& strLine) { return AppendReport(strLine); }

int LogReport(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    std::string line = FormatV(szFormat, args, kNoCut);
    va_end(args);
    return AppendReport(line);
}

namespace {
// LogBoth's work: the text as it stands, to the report and the debug log.
int AppendBoth(const std::string& line)
{
    int r = AppendReport(line);
    LogDebug(line.c_str());
    return r;
}
} // namespace

int LogBoth(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    std::string line = FormatV(szFormat, args, kBoxTextMax);
    va_end(args);
    return AppendBoth(line);
}

int LogError(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    std::string line = FormatV(szFormat, args, kBoxTextMax);
    va_end(args);
    int r = AppendBoth(line);
    ErrorBox(line.c_str());
    return r;
}

void SetDebugLog(int bEnabled, const char* szPath)
{
    std::lock_guard lock(g_debugMutex);
    g_strDebugPath = szPath ? szPath : "";
    g_bDebugLog = bEnabled;
    platform::SetDebugSink(bEnabled ? LogDebug : nullptr);
}

bool IsDebugLogOn() { return g_bDebugLog != 0; }

void LogDebug(const char* szText)
{
    if (!g_bDebugLog) return;
    std::lock_guard lock(g_debugMutex);
    FILE* fp = platform::OpenFile(g_strDebugPath, g_bDebugWritten ? "ab" : "wb");
    if (!fp) return;
    g_bDebugWritten = true;
    std::string line = platform::SjisToUtf8(szText ? szText : "");
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), fp);
    std::fclose(fp);
}

void LogDebugText(const char* szText) { LogDebug(szText); }

void LogDebugF(const char* szFormat, ...)
{
    if (!g_bDebugLog) return;
    va_list args;
    va_start(args, szFormat);
    std::string line = FormatV(szFormat, args, kNoCut);
    va_end(args);
    LogDebug(line.c_str());
}

void LogFatal(const char* szFormat, ...)
{
    if (g_bDebugLog) {
        va_list args;
        va_start(args, szFormat);
        std::string line = FormatV(szFormat, args, kNoCut);
        va_end(args);
        LogDebug(line.c_str());
    }
    platform::PostMainWindowMessage(platform::WM_CLOSE);
}

namespace {
std::atomic<tMesBoxRoute> g_pfnMesBoxRoute{nullptr}; // boxes come from any thread
} // namespace

void SetMesBoxRoute(tMesBoxRoute pfnRoute) { g_pfnMesBoxRoute = pfnRoute; }

int ShowMesBox(const char* szText, const char* szCaption, unsigned int nType)
{
    if (tMesBoxRoute pfnRoute = g_pfnMesBoxRoute.load()) {
        const int nResult = pfnRoute(szText, szCaption, nType);
        if (nResult >= 0) return nResult;
    }
    return platform::ShowMessageBox(szText ? szText : "", szCaption ? szCaption : "", nType);
}

int ErrorBox(const char* szText) { return ShowMesBox(szText, "\x83\x47\x83\x89\x81\x5B", platform::MB_OK); } // エラー

int ErrorBoxF(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    std::string text = FormatV(szFormat, args, kBoxTextMax);
    va_end(args);
    return ErrorBox(text.c_str());
}

int DebugBoxF(const char* szFormat, ...)
{
    if (!g_bDebugLog) return 0;
    va_list args;
    va_start(args, szFormat);
    std::string text = FormatV(szFormat, args, kBoxTextMax);
    va_end(args);
    return ErrorBox(text.c_str());
}

void OutOfMemoryBox()
{
    ErrorBox("\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49"); // メモリが不足しています！
    platform::PostMainWindowMessage(platform::WM_CLOSE);
}

int64_t GetDiskFree(const char* szPath)
{
    std::string host;
    if (!szPath) host = platform::GetGameFolder();
    else if (!platform::ResolvePath(szPath, host)) return 0;
    uint64_t n = platform::GetDiskFreeBytes(host);
    return n > static_cast<uint64_t>(kDiskFreeMax) ? kDiskFreeMax : static_cast<int64_t>(n);
}

void GetOsName(std::string* pText, int* pMajor, int* pMinor)
{
    if (pText) *pText = platform::GetOsDescription();
    if (pMajor) *pMajor = 6;
    if (pMinor) *pMinor = 1;
}

bool IsWindowsVersionAtLeast(int nMajor, int nMinor)
{
    int nOsMajor, nOsMinor;
    GetOsName(nullptr, &nOsMajor, &nOsMinor);
    return nOsMajor > nMajor || (nOsMajor == nMajor && nOsMinor >= nMinor);
}

int32_t GetDisplayDDIVersion()
{
    // Windows 6.0 and later answer 9 at once; here the stand-in device knows
    // its own level (tests lower it to refuse Direct3D). 0 reads as unknown.
    int32_t nLevel = platform::VideoFacts().nDdiLevel;
    return nLevel == 0 ? 99999 : nLevel;
}

int WriteSystemReport()
{
    if (GetReportLogPath().empty()) return 0;
    constexpr double kMB = 1.0 / (1024.0 * 1024.0);
    platform::tCpuInfo cpu = platform::GetCpuInfo();
    platform::tMemoryInfo mem = platform::GetMemoryInfo();
    std::string os;
    GetOsName(&os, nullptr, nullptr);
    // Each line carries its own "\n"; the machine's texts are UTF-8 already.
    char buf[1024];
    int r = AppendReportUtf8("OS : " + os + "\n");
    AppendReportUtf8("CPU : " + cpu.strVendor + " " + cpu.strBrand + " " +
                     std::to_string(static_cast<int64_t>(cpu.dClockHz * 1e-6)) + "\n");
    std::snprintf(buf, sizeof buf, "Mem Total : %.3fMB\n", static_cast<double>(mem.nTotalPhys) * kMB);
    AppendReportUtf8(buf);
    std::snprintf(buf, sizeof buf, "Mem Free : %3.fMB\n", static_cast<double>(mem.nAvailPhys) * kMB);
    AppendReportUtf8(buf);
    std::snprintf(buf, sizeof buf, "Vir Total : %.3fMB\n", static_cast<double>(mem.nTotalVirtual) * kMB);
    AppendReportUtf8(buf);
    std::snprintf(buf, sizeof buf, "Vir Free : %3.fMB\n", static_cast<double>(mem.nAvailVirtual) * kMB);
    AppendReportUtf8(buf);
    std::snprintf(buf, sizeof buf, "HD Free : %3.fMB\n", static_cast<double>(GetDiskFree(nullptr)) * kMB);
    AppendReportUtf8(buf);
    return r;
}
