// Builds data-file bytes field by field for reader tests, independently of
// the record classes: a reader is never tested only against its own Save.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tw_test {

class cByteWriter {
public:
    cByteWriter& I8(int8_t n);
    cByteWriter& U8(uint8_t n);
    cByteWriter& I16(int16_t n);
    cByteWriter& U16(uint16_t n);
    cByteWriter& I32(int32_t n);
    cByteWriter& U32(uint32_t n);
    cByteWriter& F64(double d);
    // An element or member count, or the data version at the head.
    cByteWriter& Count(int32_t n) { return I32(n); }
    cByteWriter& Version(int32_t n) { return I32(n); }
    // A string field as the format stores it: L = length + 1, then the text
    // and a 0 byte unless it is empty.
    cByteWriter& Str(const std::string& str);
    // A string field with a chosen L and body, for broken files.
    cByteWriter& StrRaw(int32_t nL, const std::string& strBody);
    cByteWriter& Bytes(const std::string& str);
    cByteWriter& Bytes(const void* pData, size_t nSize);

    size_t Size() const { return m_str.size(); }
    const std::string& Data() const { return m_str; }
    std::vector<uint8_t> Vector() const { return std::vector<uint8_t>(m_str.begin(), m_str.end()); }
    // Every field start so far, for cutting a file at each field.
    const std::vector<size_t>& FieldStarts() const { return m_vFieldStarts; }

private:
    cByteWriter& Le(uint64_t u, int nBytes);
    std::string m_str;
    std::vector<size_t> m_vFieldStarts;
};

} // namespace tw_test
