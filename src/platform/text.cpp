#include "platform/text.h"

#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

// One converter per direction and thread: iconv_t is not thread-safe.
class cConverter {
public:
    cConverter(const char* szTo, const char* szFrom) : m_cd(iconv_open(szTo, szFrom)) {}
    ~cConverter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    cConverter(const cConverter&) = delete;
    cConverter& operator=(const cConverter&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts one unit (a character's bytes); false when it has no form.
    bool ConvertUnit(const char* pIn, size_t nIn, std::string& out)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buf[32];
        char* pSrc = const_cast<char*>(pIn);
        char* pDst = buf;
        size_t nLeft = sizeof buf;
        size_t r = iconv(m_cd, &pSrc, &nIn, &pDst, &nLeft);
        if (r == static_cast<size_t>(-1) || nIn != 0) return false;
        size_t nFlush = iconv(m_cd, nullptr, nullptr, &pDst, &nLeft);
        if (nFlush == static_cast<size_t>(-1)) return false;
        out.append(buf, pDst - buf);
        return true;
    }

private:
    iconv_t m_cd;
};

cConverter& FromSjis()
{
    thread_local cConverter conv("UTF-8", "CP932");
    return conv;
}

cConverter& ToSjis()
{
    thread_local cConverter conv("CP932", "UTF-8");
    return conv;
}

// Length of the UTF-8 sequence starting at p, 1 for a stray byte.
size_t Utf8Length(const unsigned char* p, size_t nLeft)
{
    size_t n = 1;
    if (p[0] >= 0xF0 && p[0] <= 0xF4) n = 4;
    else if (p[0] >= 0xE0) n = 3;
    else if (p[0] >= 0xC2 && p[0] < 0xE0) n = 2;
    if (n > nLeft) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 1;
    return n;
}

const char kReplacementUtf8[] = "\xEF\xBF\xBD";

} // namespace

std::string SjisToUtf8(std::string_view sjis)
{
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    cConverter& conv = FromSjis();
    for (size_t i = 0; i < sjis.size();) {
        uint8_t c = static_cast<uint8_t>(sjis[i]);
        if (c < 0x80) { // ASCII (0x5C stays a backslash) needs no converter
            out += char(c);
            ++i;
            continue;
        }
        size_t n = 1;
        if (IsSjisLeadByte(c) && i + 1 < sjis.size() && IsSjisTrailByte(static_cast<uint8_t>(sjis[i + 1]))) n = 2;
        if (!conv.Valid() || !conv.ConvertUnit(sjis.data() + i, n, out)) out += kReplacementUtf8;
        i += n;
    }
    return out;
}

bool Utf8ToSjis(std::string_view utf8, std::string& out)
{
    out.clear();
    out.reserve(utf8.size());
    bool bExact = true;
    cConverter& conv = ToSjis();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        if (p[i] < 0x80) {
            out += char(p[i]);
            ++i;
            continue;
        }
        size_t n = Utf8Length(p + i, utf8.size() - i);
        if (n == 1 || !conv.Valid() || !conv.ConvertUnit(utf8.data() + i, n, out)) {
            out += '?';
            bExact = false;
        }
        i += n;
    }
    return bExact;
}

std::string Utf8ToSjis(std::string_view utf8)
{
    std::string out;
    Utf8ToSjis(utf8, out);
    return out;
}

std::u32string SjisToCodePoints(std::string_view sjis)
{
    std::string utf8 = SjisToUtf8(sjis);
    std::u32string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        size_t n = Utf8Length(p + i, utf8.size() - i);
        char32_t c = p[i];
        if (n == 2) c = ((p[i] & 0x1F) << 6) | (p[i + 1] & 0x3F);
        else if (n == 3) c = ((p[i] & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
        else if (n == 4) c = ((p[i] & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
        else if (c >= 0x80) c = 0xFFFD;
        out += c;
        i += n;
    }
    return out;
}

} // namespace platform
