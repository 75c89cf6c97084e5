// Shift-JIS (code page 932) text at the platform boundary. Records keep their
// Shift-JIS bytes; only drawing, file names, titles and boxes convert.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline bool IsSjisLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool IsSjisTrailByte(uint8_t c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// CP932 to UTF-8. An invalid sequence becomes U+FFFD and conversion goes on;
// a lead byte without a valid trail byte is one bad byte, the next byte is read anew.
std::string SjisToUtf8(std::string_view sjis);

// UTF-8 to CP932. A character with no CP932 form (or a malformed byte) becomes '?';
// nothing but '\\' itself ever becomes the byte 0x5C on its own.
// Returns false when anything had to be replaced.
bool Utf8ToSjis(std::string_view utf8, std::string& out);
std::string Utf8ToSjis(std::string_view utf8);

// CP932 to Unicode code points (glyph lookup); invalid bytes give U+FFFD.
std::u32string SjisToCodePoints(std::string_view sjis);

// True when the bytes are well-formed UTF-8 (host file names may be raw Shift-JIS).
bool IsValidUtf8(std::string_view text);

// Case folding for file-name matching, as a Windows volume compares names:
// ASCII, Latin-1, Greek, Cyrillic and full-width letters; malformed bytes pass as they are.
std::string FoldCaseUtf8(std::string_view utf8);

} // namespace platform
