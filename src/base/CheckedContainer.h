// Containers whose element access never crashes on a bad index: the index is
// logged, the application is asked to close, and the caller gets a valid
// element to go on with (element 0, or a spare one).
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <type_traits>
#include <vector>

namespace checked_detail {
// Logs "err V[...]" / "err L[...]" to both logs and posts WM_CLOSE.
void ReportBadIndex(char cKind, int32_t nIndex, size_t nCount, size_t nElemSize);
} // namespace checked_detail

// The size of one element that the bad-index line gives. Element types whose
// 32-bit layout the line names (the sound entry, 284 bytes; the two-integer
// record, 44) specialise this beside their definition; every other type gives
// its own size.
template <class T>
struct tCheckedElemSize {
    static constexpr size_t value = sizeof(T);
};

template <class T>
class cCheckedVector : public std::vector<T> {
public:
    using std::vector<T>::vector;

    T& At(int32_t nIndex)
    {
        if (nIndex >= 0 && static_cast<size_t>(nIndex) < this->size()) return (*this)[static_cast<size_t>(nIndex)];
        checked_detail::ReportBadIndex('V', nIndex, this->size(), tCheckedElemSize<T>::value);
        if (!this->empty()) return this->front();
        // No element 0 to fall back on: a default element, fresh for every bad access.
        T& spare = Spare();
        if constexpr (std::is_move_assignable_v<T>) spare = T{};
        return spare;
    }
    const T& At(int32_t nIndex) const { return const_cast<cCheckedVector*>(this)->At(nIndex); }

    unsigned int Size() const { return static_cast<unsigned int>(this->size()); }

    void SetAll(const T& value)
    {
        for (size_t i = 0; i < this->size(); ++i) (*this)[i] = value;
    }

    // The element an empty vector hands out; one per element type.
    static T& Spare()
    {
        static T spare{};
        return spare;
    }
};

template <class T>
class cCheckedList : public std::list<T> {
public:
    using std::list<T>::list;

    T& At(int32_t nIndex)
    {
        if (nIndex >= 0 && static_cast<size_t>(nIndex) < this->size()) {
            auto it = this->begin();
            std::advance(it, nIndex);
            return *it;
        }
        checked_detail::ReportBadIndex('L', nIndex, this->size(), tCheckedElemSize<T>::value);
        return Spare();
    }

    // One spare per element type: what a caller writes into it persists until
    // the next bad access reads it.
    static T& Spare()
    {
        static T spare{};
        return spare;
    }
};
