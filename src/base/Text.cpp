#include "base/Text.h"

#include "platform/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

int IsDoubleByteChar(const char* p)
{
    if (!p || !p[0]) return 0;
    return platform::IsSjisLeadByte(static_cast<uint8_t>(p[0])) && platform::IsSjisTrailByte(static_cast<uint8_t>(p[1]));
}

int32_t CountMbChars(const char* szText)
{
    int32_t n = 0;
    if (!szText) return 0;
    for (const char* p = szText; *p;) {
        if (IsDoubleByteChar(p)) {
            ++n;
            p += 2;
        } else {
            if (*p != '\n') ++n;
            ++p;
        }
    }
    return n;
}

void FormatStr(std::string& out, const char* szFormat, ...)
{
    char buf[kFormatMax + 1];
    va_list args;
    va_start(args, szFormat);
    int n = std::vsnprintf(buf, sizeof buf, szFormat, args);
    va_end(args);
    if (n < 0) n = 0;
    // Built before out changes, so out's own text may be an argument.
    out.assign(buf, std::min<size_t>(static_cast<size_t>(n), kFormatMax));
}

std::string& AppendStrF(std::string& str, const char* szFormat, ...)
{
    char buf[kFormatMax + 1];
    va_list args;
    va_start(args, szFormat);
    int n = std::vsnprintf(buf, sizeof buf, szFormat, args);
    va_end(args);
    if (n < 0) n = 0;
    str.append(buf, std::min<size_t>(static_cast<size_t>(n), kFormatMax));
    return str;
}

int32_t CountDigits(int32_t nValue)
{
    int32_t n = 1;
    while (nValue /= 10) ++n;
    return n;
}

void FormatNumber(std::string& out, int32_t nValue, int32_t nDigits, int32_t bKeepZeros, int32_t bWithPlus)
{
    int32_t n = CountDigits(nValue);
    int32_t w = (nDigits <= 0 || nDigits < n) ? n : nDigits;
    bool bNegative = nValue < 0;
    // 64-bit magnitude: the most negative int32 keeps all its digits.
    int64_t v = nValue;
    if (v < 0) v = -v;
    std::string digits(static_cast<size_t>(w), '0');
    for (int32_t i = w - 1; i >= 0; --i) {
        digits[static_cast<size_t>(i)] = char('0' + v % 10);
        v /= 10;
    }
    if (!bKeepZeros) {
        for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
    }
    if (bNegative) digits.insert(digits.begin(), '-');
    if (bWithPlus && nValue >= 0) digits.insert(digits.begin(), '+');
    out = std::move(digits);
}
