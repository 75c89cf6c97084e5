#include "base/Log.h"

#include "base/Text.h"
#include "platform/fs.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/report.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Writers do not meet in practice; the lock only keeps whole lines whole.
std::mutex g_logMutex;
std::string g_strReportPath;
int g_bDebugLog = 0;
std::string g_strDebugPath;
bool g_bDebugWritten = false;

constexpr size_t kBoxTextMax = 1023;

std::string FormatV(const char* szFormat, va_list args, size_t nMax)
{
    char buf[5120];
    int n = std::vsnprintf(buf, sizeof buf, szFormat, args);
    if (n < 0) return std::string();
    std::string s(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
    if (s.size() > nMax) s.resize(nMax);
    return s;
}

// The log is UTF-8 for the reader of this machine; the player's texts are Shift-JIS.
int AppendReport(const std::string& sjisLine)
{
    std::lock_guard lock(g_logMutex);
    if (g_strReportPath.empty()) return 0;
    FILE* fp = platform::OpenHostFile(g_strReportPath, "ab");
    if (!fp) return 0;
    std::string line = platform::SjisToUtf8(sjisLine);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), fp);
    std::fclose(fp);
    return 1;
}

} // namespace

int OpenReportLog(const char* szHostPath)
{
    if (!szHostPath || !*szHostPath) return 0;
    FILE* fp = platform::OpenHostFile(szHostPath, "wb");
    if (!fp) return 0;
    std::fclose(fp);
    {
        std::lock_guard lock(g_logMutex);
        g_strReportPath = szHostPath;
    }
    platform::SetReportSink([](const std::string& line) { AppendReport(line); });
    return 1;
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
    std::string line = FormatV(szFormat, args, kFormatMax);
    va_end(args);
    return AppendReport(line);
}

int LogBoth(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    std::string line = FormatV(szFormat, args, kBoxTextMax);
    va_end(args);
    int r = AppendReport(line);
    LogDebug(line.c_str());
    return r;
}

int LogError(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    std::string line = FormatV(szFormat, args, kBoxTextMax);
    va_end(args);
    int r = AppendReport(line);
    LogDebug(line.c_str());
    ErrorBox(line.c_str());
    return r;
}

void SetDebugLog(int bEnabled, const char* szPath)
{
    std::lock_guard lock(g_logMutex);
    g_bDebugLog = bEnabled;
    g_strDebugPath = szPath ? szPath : "";
}

bool IsDebugLogOn() { return g_bDebugLog != 0; }

void LogDebug(const char* szText)
{
    if (!g_bDebugLog) return;
    std::lock_guard lock(g_logMutex);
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
    std::string line = FormatV(szFormat, args, kFormatMax);
    va_end(args);
    LogDebug(line.c_str());
}

void LogFatal(const char* szFormat, ...)
{
    if (g_bDebugLog) {
        va_list args;
        va_start(args, szFormat);
        std::string line = FormatV(szFormat, args, kFormatMax);
        va_end(args);
        LogDebug(line.c_str());
    }
    platform::PostMainWindowMessage(platform::WM_CLOSE);
}

int ShowMesBox(const char* szText, const char* szCaption, unsigned int nType)
{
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

int WriteSystemReport()
{
    if (GetReportLogPath().empty()) return 0;
    constexpr double kMB = 1.0 / (1024.0 * 1024.0);
    platform::tCpuInfo cpu = platform::GetCpuInfo();
    platform::tMemoryInfo mem = platform::GetMemoryInfo();
    uint64_t nDisk = platform::GetDiskFreeBytes(platform::GetGameFolder());
    // The original reports at most 2 GB free (a 32-bit value); keep the figure honest here.
    LogReportText("OS : " + platform::Utf8ToSjis(platform::GetOsDescription()) + "\n");
    LogReportText("CPU : " + platform::Utf8ToSjis(cpu.strVendor) + " " + platform::Utf8ToSjis(cpu.strBrand) + " " +
                  std::to_string(static_cast<int>(cpu.dClockHz * 1e-6)) + "\n");
    LogReport("Mem Total : %.3fMB\n", mem.nTotalPhys * kMB);
    LogReport("Mem Free : %3.fMB\n", mem.nAvailPhys * kMB);
    LogReport("Vir Total : %.3fMB\n", mem.nTotalVirtual * kMB);
    LogReport("Vir Free : %3.fMB\n", mem.nAvailVirtual * kMB);
    return LogReport("HD Free : %3.fMB\n", nDisk * kMB);
}
