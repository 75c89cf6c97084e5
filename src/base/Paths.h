// Path functions over Windows-style game paths (backslash separators,
// Shift-JIS names) in 260-byte buffers, the platform's path limit.
//
// The current folder of these functions is the game folder. A full path is
// the game folder's host path written the Windows way and followed by the
// relative path: with the game in /home/u/game, "data\x.dat" is
// "\home\u\game\data\x.dat". The file-system layer takes such a full path
// only when it lies inside the game folder. A drive letter names another
// drive: MakeRelativePath fails on it.
//
// Every function reads at most kMaxPath bytes of its input and writes at most
// kMaxPath bytes (terminator included) to a buffer; a text that would not fit
// is a failure (0), never an overrun. A separator is never looked for inside
// a two-byte character, whose trail byte may be 0x5C.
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
