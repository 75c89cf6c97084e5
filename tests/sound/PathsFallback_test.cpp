// Weak stand-ins for the two base path functions the music manager uses, so
// these tests link before base/Paths.cpp lands; the real ones win once linked.
#include "base/Paths.h"

#include <cstring>

__attribute__((weak)) int GetExtension(char* szDst, const char* szPath)
{
    const char* pDot = std::strrchr(szPath, '.');
    if (!pDot) return 0;
    std::memmove(szDst, pDot + 1, std::strlen(pDot + 1) + 1);
    return 1;
}

__attribute__((weak)) int ChangeExtension(char* szDst, const char* szSrc, const char* szExt)
{
    std::memmove(szDst, szSrc, std::strlen(szSrc) + 1);
    char* pDot = std::strrchr(szDst, '.');
    if (!pDot) return 0;
    if (szExt) std::strcpy(pDot + 1, szExt);
    else *pDot = '\0';
    return 1;
}
