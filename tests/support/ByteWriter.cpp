#include "support/ByteWriter.h"

#include <cstring>

namespace tw_test {

cByteWriter& cByteWriter::Le(uint64_t u, int nBytes)
{
    m_vFieldStarts.push_back(m_str.size());
    for (int i = 0; i < nBytes; ++i) m_str += static_cast<char>((u >> (8 * i)) & 0xFF);
    return *this;
}

cByteWriter& cByteWriter::I8(int8_t n) { return Le(static_cast<uint8_t>(n), 1); }
cByteWriter& cByteWriter::U8(uint8_t n) { return Le(n, 1); }
cByteWriter& cByteWriter::I16(int16_t n) { return Le(static_cast<uint16_t>(n), 2); }
cByteWriter& cByteWriter::U16(uint16_t n) { return Le(n, 2); }
cByteWriter& cByteWriter::I32(int32_t n) { return Le(static_cast<uint32_t>(n), 4); }
cByteWriter& cByteWriter::U32(uint32_t n) { return Le(n, 4); }

cByteWriter& cByteWriter::F64(double d)
{
    uint64_t u;
    static_assert(sizeof u == sizeof d);
    std::memcpy(&u, &d, sizeof u);
    return Le(u, 8);
}

cByteWriter& cByteWriter::Str(const std::string& str)
{
    if (str.empty()) return I32(1);
    I32(static_cast<int32_t>(str.size() + 1));
    m_vFieldStarts.push_back(m_str.size());
    m_str += str;
    m_str += '\0';
    return *this;
}

cByteWriter& cByteWriter::StrRaw(int32_t nL, const std::string& strBody)
{
    I32(nL);
    return Bytes(strBody);
}

cByteWriter& cByteWriter::Bytes(const std::string& str)
{
    if (!str.empty()) m_vFieldStarts.push_back(m_str.size());
    m_str += str;
    return *this;
}

cByteWriter& cByteWriter::Bytes(const void* pData, size_t nSize)
{
    return Bytes(std::string(static_cast<const char*>(pData), nSize));
}

} // namespace tw_test
