#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <iconv.h>
#include <map>
#include <vector>

namespace platform {

namespace {

// The code page as two tables built once from glibc's "CP932" converter:
// bytes to code points, and code points back to the byte code iconv prefers
// (the NEC-selected IBM rows decode like the IBM rows and encode as those).
// iconv's one-way extras that give an ASCII byte (U+00A5 to 0x5C, U+203E to
// 0x7E) are refused, so no name can turn into a separator.
class cCodePage {
public:
    cCodePage()
    {
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (int c = 0x80; c <= 0xFF; ++c) {
            if (IsSjisLeadByte(static_cast<uint8_t>(c))) continue;
            char in[1] = {char(c)};
            m_single[c - 0x80] = Decode(cd, in, 1);
        }
        m_double.assign(kLeadCount * kTrailCount, 0);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsSjisLeadByte(static_cast<uint8_t>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsSjisTrailByte(static_cast<uint8_t>(trail))) continue;
                char in[2] = {char(lead), char(trail)};
                m_double[Index(uint8_t(lead), uint8_t(trail))] = Decode(cd, in, 2);
            }
        }
        iconv_close(cd);
        BuildReverse();
    }

    // 0 when the bytes are not a character of the code page.
    char32_t DecodeSingle(uint8_t c) const { return c < 0x80 ? c : m_single[c - 0x80]; }
    char32_t DecodeDouble(uint8_t lead, uint8_t trail) const
    {
        if (m_double.empty() || !IsSjisLeadByte(lead) || !IsSjisTrailByte(trail)) return 0;
        return m_double[Index(lead, trail)];
    }
    // 0 when the code point has no CP932 form; single bytes come back below 0x100.
    uint16_t Encode(char32_t cp) const
    {
        if (cp < 0x80) return static_cast<uint16_t>(cp);
        auto it = std::lower_bound(m_reverse.begin(), m_reverse.end(), std::make_pair(cp, uint16_t(0)));
        if (it != m_reverse.end() && it->first == cp) return it->second;
        return EncodeOneWay(cp);
    }

private:
    // iconv's one-way forms (U+301C wave dash, U+2212 minus) are what input
    // methods here write; they are taken unless they would give an ASCII byte.
    static uint16_t EncodeOneWay(char32_t cp)
    {
        struct tConv {
            iconv_t cd = iconv_open("CP932", "UTF-32LE");
            ~tConv()
            {
                if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
            }
        };
        thread_local tConv conv;
        if (conv.cd == reinterpret_cast<iconv_t>(-1) || cp > 0x10FFFF) return 0;
        unsigned char in[4] = {uint8_t(cp), uint8_t(cp >> 8), uint8_t(cp >> 16), uint8_t(cp >> 24)};
        unsigned char out[4];
        char* pSrc = reinterpret_cast<char*>(in);
        char* pDst = reinterpret_cast<char*>(out);
        size_t nIn = 4, nLeft = sizeof out;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(conv.cd, &pSrc, &nIn, &pDst, &nLeft) == static_cast<size_t>(-1)) return 0;
        size_t n = sizeof out - nLeft;
        if (n == 1 && out[0] >= 0x80) return out[0];
        if (n == 2 && IsSjisLeadByte(out[0])) return uint16_t(out[0] << 8 | out[1]);
        return 0;
    }

    static constexpr int kLeadCount = 0xFC - 0x81 + 1;
    static constexpr int kTrailCount = 0xFC - 0x40 + 1;
    static size_t Index(uint8_t lead, uint8_t trail) { return size_t(lead - 0x81) * kTrailCount + (trail - 0x40); }

    static char32_t Decode(iconv_t cd, const char* pIn, size_t nIn)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        unsigned char out[8];
        char* pSrc = const_cast<char*>(pIn);
        char* pDst = reinterpret_cast<char*>(out);
        size_t nLeft = sizeof out;
        if (iconv(cd, &pSrc, &nIn, &pDst, &nLeft) == static_cast<size_t>(-1) || nIn != 0) return 0;
        if (sizeof out - nLeft != 4) return 0; // one byte unit must give one code point
        return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
    }

    void BuildReverse()
    {
        std::map<char32_t, std::vector<uint16_t>> all;
        for (int c = 0x80; c <= 0xFF; ++c)
            if (char32_t cp = m_single[c - 0x80]) all[cp].push_back(uint16_t(c));
        for (int lead = 0x81; lead <= 0xFC; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (char32_t cp = DecodeDouble(uint8_t(lead), uint8_t(trail)))
                    all[cp].push_back(uint16_t(lead << 8 | trail));
        iconv_t cd = iconv_open("CP932", "UTF-32LE");
        for (auto& [cp, codes] : all) {
            uint16_t code = codes.front();
            if (codes.size() > 1 && cd != reinterpret_cast<iconv_t>(-1)) {
                // Duplicates: take the code iconv itself writes for this character.
                unsigned char in[4] = {uint8_t(cp), uint8_t(cp >> 8), uint8_t(cp >> 16), uint8_t(cp >> 24)};
                unsigned char out[4];
                char* pSrc = reinterpret_cast<char*>(in);
                char* pDst = reinterpret_cast<char*>(out);
                size_t nIn = 4, nLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &pSrc, &nIn, &pDst, &nLeft) != static_cast<size_t>(-1)) {
                    size_t n = sizeof out - nLeft;
                    uint16_t got = n == 1 ? out[0] : (n == 2 ? uint16_t(out[0] << 8 | out[1]) : 0);
                    if (std::find(codes.begin(), codes.end(), got) != codes.end()) code = got;
                }
            }
            m_reverse.emplace_back(cp, code);
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }

    char32_t m_single[128] = {};
    std::vector<char32_t> m_double;
    std::vector<std::pair<char32_t, uint16_t>> m_reverse; // sorted by code point
};

const cCodePage& CodePage()
{
    static const cCodePage page;
    return page;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at p; returns its length, or 0 when it is not
// well-formed (overlong forms, surrogates and stray bytes included).
size_t DecodeUtf8(const unsigned char* p, size_t nLeft, char32_t& c)
{
    unsigned char b = p[0];
    size_t n;
    char32_t min;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (n > nLeft) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

template <class tSink>
void WalkSjis(std::string_view sjis, tSink sink)
{
    const cCodePage& page = CodePage();
    for (size_t i = 0; i < sjis.size();) {
        auto c = static_cast<uint8_t>(sjis[i]);
        if (c < 0x80) { // ASCII, 0x5C a backslash as the file system wants it
            sink(char32_t(c));
            ++i;
            continue;
        }
        if (IsSjisLeadByte(c) && i + 1 < sjis.size() && IsSjisTrailByte(static_cast<uint8_t>(sjis[i + 1]))) {
            char32_t cp = page.DecodeDouble(c, static_cast<uint8_t>(sjis[i + 1]));
            sink(cp ? cp : char32_t(0xFFFD));
            i += 2;
            continue;
        }
        char32_t cp = page.DecodeSingle(c);
        sink(cp ? cp : char32_t(0xFFFD));
        ++i;
    }
}

} // namespace

std::string SjisToUtf8(std::string_view sjis)
{
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    WalkSjis(sjis, [&](char32_t c) { AppendUtf8(out, c); });
    return out;
}

bool Utf8ToSjis(std::string_view utf8, std::string& out)
{
    out.clear();
    out.reserve(utf8.size());
    bool bExact = true;
    const cCodePage& page = CodePage();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        size_t n = DecodeUtf8(p + i, utf8.size() - i, c);
        if (n && c < 0x80) {
            out += char(c);
            i += n;
            continue;
        }
        uint16_t code = n ? page.Encode(c) : 0;
        if (code == 0) {
            out += '?';
            bExact = false;
        } else if (code < 0x100) {
            out += char(code);
        } else {
            out += char(code >> 8);
            out += char(code & 0xFF);
        }
        i += n ? n : 1;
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
    std::u32string out;
    out.reserve(sjis.size());
    WalkSjis(sjis, [&](char32_t c) { out += c; });
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        size_t n = DecodeUtf8(p + i, text.size() - i, c);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::string FoldCaseUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        size_t n = DecodeUtf8(p + i, utf8.size() - i, c);
        if (!n) {
            out += char(p[i]);
            ++i;
            continue;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9) ||
            (c >= 0x410 && c <= 0x42F))
            c += 0x20;
        else if (c >= 0x400 && c <= 0x40F)
            c += 0x50;
        else if (c >= 0xFF21 && c <= 0xFF3A)
            c += 0x20;
        AppendUtf8(out, c);
        i += n;
    }
    return out;
}

} // namespace platform
