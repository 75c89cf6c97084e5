// What a row of a cut-file table sees after the load: the list's size, a
// value of an element the file holds whole, and the same value of the last
// element (one the file does not reach).
#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>

namespace tw_test {

struct tSeen {
    size_t nSize = 0;
    int64_t nHeld = 0;
    int64_t nLast = 0;
    bool operator==(const tSeen&) const = default;
};

inline void PrintTo(const tSeen& s, std::ostream* os)
{
    *os << "{" << s.nSize << ", " << s.nHeld << ", " << s.nLast << "}";
}

// fnValue(element) of elements iHeld and iLast of v (-1 for one v lacks).
template <class V, class F>
tSeen See(const V& v, size_t iHeld, size_t iLast, F&& fnValue)
{
    auto Value = [&](size_t i) { return i < v.size() ? static_cast<int64_t>(fnValue(v[i])) : int64_t{-1}; };
    return tSeen{v.size(), Value(iHeld), Value(iLast)};
}

} // namespace tw_test
