// The report log "Report_Game.txt", the debug log "EC_Game.txt" (switched off
// for the whole run, so its functions must be cheap no-ops) and error boxes.
// Every write opens, appends and closes the file: no log stays open. Texts
// given to these functions are Shift-JIS, as the player holds them; the log
// files are written in UTF-8.
#pragma once
#include <cstdint>
#include <string>

#define TW_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Report log. The path is a game path (relative, or a full path inside the game
// folder) or a host path starting with '/'; it is kept as an absolute host path.
// Empties the file; 0 when it cannot be created. Held, the file is not emptied
// and its lines are kept back until ReleaseReportLog empties it and writes them.
int OpenReportLog(const char* szHostPath, bool bHold = false);
void ReleaseReportLog();
std::string GetReportLogPath();
int LogReport(const char* szFormat, ...) TW_PRINTF(1, 2);
int LogBoth(const char* szFormat, ...) TW_PRINTF(1, 2);
int LogError(const char* szFormat, ...) TW_PRINTF(1, 2);
// A line taken as it stands: for text that must never be read as a format.
int LogReportText(const std::string& strLine);

// Debug log (off unless switched on).
void SetDebugLog(int bEnabled, const char* szPath);
bool IsDebugLogOn();
void LogDebug(const char* szText);
void LogDebugText(const char* szText);
void LogDebugF(const char* szFormat, ...) TW_PRINTF(1, 2);
// Writes to the debug log, then asks the main window to close whether or not the log is on.
void LogFatal(const char* szFormat, ...) TW_PRINTF(1, 2);

// Boxes: modal on the calling thread, caption "エラー".
int ShowMesBox(const char* szText, const char* szCaption, unsigned int nType);
// Once the graphics library is up on a full-screen display, boxes go through
// its own (DDMesBox), which lets them show over the display with the pointer:
// it installs this route, which answers -1 for a box it leaves alone.
using tMesBoxRoute = int (*)(const char* szText, const char* szCaption, unsigned int nType);
void SetMesBoxRoute(tMesBoxRoute pfnRoute);
int ErrorBox(const char* szText);
int ErrorBoxF(const char* szFormat, ...) TW_PRINTF(1, 2);
int DebugBoxF(const char* szFormat, ...) TW_PRINTF(1, 2);
void OutOfMemoryBox();

// Machine lines for the report log: OS, processor, memory, free disk of the game folder.
int WriteSystemReport();
// Free bytes on the file system of a game path (null: the game folder), at most
// 2,147,483,647 as the report has always shown it; 0 when unknown.
int64_t GetDiskFree(const char* szPath);
// The system's description (uname) and the Windows version the player acts as:
// 6.1, as the report does for a platform it does not list.
void GetOsName(std::string* pText, int* pMajor, int* pMinor);
bool IsWindowsVersionAtLeast(int nMajor, int nMinor);
// The display driver's DDI level; the Direct3D set-up needs 9 or more.
int32_t GetDisplayDDIVersion();
