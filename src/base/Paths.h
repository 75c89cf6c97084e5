// Path functions over Windows-style game paths (backslash separators,
// Shift-JIS names) in 260-byte buffers, the platform's path limit.
#pragma once
#include <cstdint>
#include <string>

constexpr int kMaxPath = 260;

int MakeRelativePath(char* szPath);           // szPath: kMaxPath bytes
int MakeRelativePathStr(std::string& strPath);
int MakeFullPath(char* szPath);
void StripDirectory(char* szPath);
int ChangeExtension(char* szDst, const char* szSrc, const char* szExt); // szExt null: cut the dot
int RemoveExtension(char* szPath);
int RemoveExtensionStr(std::string& strPath);
int GetExtension(char* szDst, const char* szPath);
int MakeNumberedName(char* szDst, const char* szSrc, int32_t n);                  // "%s (%d).%s"
int FindNewestVersionFile(char* szDst, const char* szPath, const char* szExt);   // "%s_%d%d%d", 999 down
int FindNewestVersionFileStr(std::string& strDst, const std::string& strPath, const char* szExt);
