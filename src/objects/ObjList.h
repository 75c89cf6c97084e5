// The owning lists of the play (heroes, characters, items, shots): insertion
// order, stable addresses, and safe to change while they are walked.
//
// Flows run inside the walk of a list and may remove any object of any list
// (a vanish command, a death, the nested hold loop). A walk therefore goes by
// index under a cObjList::cWalk guard: an object removed meanwhile is destroyed
// at once and leaves an empty slot (nullptr) that the walk skips; the slots are
// closed up when the last walk of the list ends. Objects appended during a walk
// are visited by it: a summon made by a flow acts in the same pass.
//
// Every slot carries the object's serial number in the list, increasing in
// insertion order and kept in the object as m_nListSeq where it has one. Erase
// finds an object in hand by a binary search over them instead of a walk, and
// leaves its slot empty even outside a walk; empty slots are closed up once
// they are half of the list, so a removal costs no more than a search on
// average and the order of the others never changes. Code that walks a list by
// index therefore always skips empty slots.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class cObjList {
public:
    cObjList() = default;
    cObjList(const cObjList&) = delete;
    cObjList& operator=(const cObjList&) = delete;
    ~cObjList() { Clear(); }

    // Slots, empty ones included.
    size_t Size() const { return m_vSlots.size(); }
    T* operator[](size_t i) const { return i < m_vSlots.size() ? m_vSlots[i].get() : nullptr; }
    // Objects, empty slots not counted.
    size_t Count() const { return m_vSlots.size() - m_nHoles; }
    bool Empty() const { return Count() == 0; }
    // The first object (element 0 of the Parts' vectors), or none.
    T* First() const
    {
        for (const auto& p : m_vSlots)
            if (p) return p.get();
        return nullptr;
    }

    T& Add(std::unique_ptr<T> p)
    {
        const uint64_t nSeq = ++m_nLastSeq;
        if constexpr (requires { p->m_nListSeq; }) p->m_nListSeq = nSeq;
        m_vSeq.push_back(nSeq);
        m_vSlots.push_back(std::move(p));
        return *m_vSlots.back();
    }
    template <class... A>
    T& Emplace(A&&... args)
    {
        return Add(std::make_unique<T>(std::forward<A>(args)...));
    }

    int32_t IndexOf(const T* p) const
    {
        if (!p) return -1;
        for (size_t i = 0; i < m_vSlots.size(); ++i)
            if (m_vSlots[i].get() == p) return static_cast<int32_t>(i);
        return -1;
    }
    bool Contains(const T* p) const { return IndexOf(p) >= 0; }
    // Whether p, whose serial number was nSeq while it lived, is still in the
    // list; p is only compared. nSlot is where it was last found: looked at
    // first and updated, so a walker's checks cost no search while slots stay put.
    // P may be a base of T.
    template <class P>
    bool Holds(const P* p, uint64_t nSeq, size_t& nSlot) const
    {
        if (nSlot >= m_vSeq.size() || m_vSeq[nSlot] != nSeq) {
            const auto it = std::lower_bound(m_vSeq.begin(), m_vSeq.end(), nSeq);
            if (it == m_vSeq.end() || *it != nSeq) return false;
            nSlot = static_cast<size_t>(it - m_vSeq.begin());
        }
        const T* pSlot = m_vSlots[nSlot].get();
        return p && pSlot && static_cast<const P*>(pSlot) == p;
    }
    // Objects removed from this list so far: a walker that keeps a pointer
    // across a call re-checks it only when this count moved.
    uint64_t Removals() const { return m_nRemovals; }

    // Destroys the object; false when it is not in the list. The pointer is
    // only compared, so it may be one that was destroyed already.
    bool Remove(const T* p)
    {
        const int32_t i = IndexOf(p);
        if (i < 0) return false;
        RemoveSlot(static_cast<size_t>(i), false);
        return true;
    }

    // The same for a living object, found by its serial number without a walk
    // through the list; its slot is left empty. False when it is not in this list.
    bool Erase(T& obj)
    {
        const auto it = std::lower_bound(m_vSeq.begin(), m_vSeq.end(), obj.m_nListSeq);
        if (it == m_vSeq.end() || *it != obj.m_nListSeq) return false;
        const size_t i = static_cast<size_t>(it - m_vSeq.begin());
        if (m_vSlots[i].get() != &obj) return false;
        RemoveSlot(i, true);
        return true;
    }

    void Clear()
    {
        // One at a time from the back, so that a destructor that looks at the
        // list finds only living objects.
        while (!m_vSlots.empty()) {
            std::unique_ptr<T> pGone = std::move(m_vSlots.back());
            m_vSlots.pop_back();
            m_vSeq.pop_back();
            if (!pGone) --m_nHoles;
            else ++m_nRemovals;
            pGone.reset();
        }
        m_nHoles = 0;
    }

    // Guard of one walk; walks may nest.
    class cWalk {
    public:
        explicit cWalk(cObjList& list) : m_List(list) { ++m_List.m_nWalks; }
        ~cWalk()
        {
            if (--m_List.m_nWalks == 0 && m_List.m_nHoles > 0) m_List.Compact();
        }
        cWalk(const cWalk&) = delete;
        cWalk& operator=(const cWalk&) = delete;

    private:
        cObjList& m_List;
    };

    template <class F>
    void ForEach(F&& fn)
    {
        cWalk walk(*this);
        for (size_t i = 0; i < m_vSlots.size(); ++i)
            if (T* p = m_vSlots[i].get()) fn(*p);
    }

private:
    void RemoveSlot(size_t i, bool bLeaveEmpty)
    {
        // Taken out of its slot before it is destroyed: its destructor may walk
        // this list and must not meet a half-destroyed object.
        std::unique_ptr<T> pGone = std::move(m_vSlots[i]);
        ++m_nRemovals;
        if (m_nWalks == 0 && !bLeaveEmpty) {
            m_vSlots.erase(m_vSlots.begin() + static_cast<std::ptrdiff_t>(i));
            m_vSeq.erase(m_vSeq.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++m_nHoles;
        }
        pGone.reset();
        if (m_nWalks == 0 && m_nHoles > 16 && m_nHoles * 2 > m_vSlots.size()) Compact();
    }

    void Compact()
    {
        size_t n = 0;
        for (size_t i = 0; i < m_vSlots.size(); ++i) {
            if (!m_vSlots[i]) continue;
            m_vSlots[n] = std::move(m_vSlots[i]);
            m_vSeq[n] = m_vSeq[i];
            ++n;
        }
        m_vSlots.resize(n);
        m_vSeq.resize(n);
        m_nHoles = 0;
    }

    std::vector<std::unique_ptr<T>> m_vSlots;
    std::vector<uint64_t> m_vSeq; // serial number of each slot, increasing
    uint64_t m_nLastSeq = 0;
    size_t m_nHoles = 0;          // empty slots
    int32_t m_nWalks = 0;
    uint64_t m_nRemovals = 0;
};
