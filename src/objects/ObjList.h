// The owning lists of the play (heroes, characters, items, shots): insertion
// order, stable addresses, and safe to change while they are walked.
//
// Flows run inside the walk of a list and may remove any object of any list
// (a vanish command, a death, the nested hold loop). A walk therefore goes by
// index under a cObjList::cWalk guard: an object removed meanwhile is destroyed
// at once and leaves an empty slot (nullptr) that the walk skips; the slots are
// closed up when the last walk of the list ends. Objects appended during a walk
// are visited by it, as the original's list walks visit them.
#pragma once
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

    // Slots, empty ones included while a walk runs.
    size_t Size() const { return m_vSlots.size(); }
    T* operator[](size_t i) const { return i < m_vSlots.size() ? m_vSlots[i].get() : nullptr; }
    // Objects, empty slots not counted.
    size_t Count() const
    {
        size_t n = 0;
        for (const auto& p : m_vSlots) n += p ? 1 : 0;
        return n;
    }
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

    // Destroys the object; false when it is not in the list.
    bool Remove(const T* p)
    {
        const int32_t i = IndexOf(p);
        if (i < 0) return false;
        // Taken out of its slot before it is destroyed: its destructor may walk
        // this list and must not meet a half-destroyed object.
        std::unique_ptr<T> pGone = std::move(m_vSlots[static_cast<size_t>(i)]);
        if (m_nWalks == 0) m_vSlots.erase(m_vSlots.begin() + i);
        pGone.reset();
        return true;
    }

    void Clear()
    {
        // One at a time from the back, so that a destructor that looks at the
        // list finds only living objects.
        while (!m_vSlots.empty()) {
            std::unique_ptr<T> pGone = std::move(m_vSlots.back());
            m_vSlots.pop_back();
            pGone.reset();
        }
    }

    // Guard of one walk; walks may nest.
    class cWalk {
    public:
        explicit cWalk(cObjList& list) : m_List(list) { ++m_List.m_nWalks; }
        ~cWalk()
        {
            if (--m_List.m_nWalks == 0) m_List.Compact();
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
    void Compact()
    {
        size_t n = 0;
        for (size_t i = 0; i < m_vSlots.size(); ++i)
            if (m_vSlots[i]) m_vSlots[n++] = std::move(m_vSlots[i]);
        m_vSlots.resize(n);
    }

    std::vector<std::unique_ptr<T>> m_vSlots;
    int32_t m_nWalks = 0;
};
