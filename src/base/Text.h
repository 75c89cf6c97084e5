// Shift-JIS text helpers and printf-style formatting into strings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Log.h" // TW_PRINTF

// One formatted text is at most 5,119 bytes (a 5,120-byte buffer with its terminator).
constexpr size_t kFormatMax = 5119;

// 1 when p points at a lead byte followed by a trail byte.
int IsDoubleByteChar(const char* p);
// Characters of a Shift-JIS text: a two-byte character once, a line feed not at all.
int32_t CountMbChars(const char* szText);
// printf into out, cut at 5,119 bytes; an argument may be out's own text.
void FormatStr(std::string& out, const char* szFormat, ...) TW_PRINTF(2, 3);
// printf (cut at 5,119 bytes), appended to str; returns str. An argument may be str's own text.
std::string& AppendStrF(std::string& str, const char* szFormat, ...) TW_PRINTF(2, 3);

int32_t CountDigits(int32_t nValue);
void FormatNumber(std::string& out, int32_t nValue, int32_t nDigits, int32_t bKeepZeros, int32_t bWithPlus);
