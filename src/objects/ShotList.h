// The play's shot list and the shots of each faction.
//
// Every shot lives in the world's shot list (cPlayWorld::m_Shots, owning, in
// the order shots were added) and is entered once in the faction list of its
// group (cPlayWorld::m_ShotFactions, not owning), which the contact tests walk.
// cShotList::Add and cShotList::Erase keep the two in step; a shot destroyed any
// other way (ClearObjects, m_Shots.Remove) still leaves its faction list and its
// links on the way out, so no list ever keeps a pointer to a destroyed shot.
//
// Removal finds a shot by its serial number in the shot list (a binary search
// over both lists), never by walking them, and keeps the order of the others.
// The shot list and the faction lists therefore may hold empty places: skip
// null entries when walking the shot list by index.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

class cPlayWorld;
class cShot;

// The shots of one faction, in the order they were added; not owning. Read it
// like a container of shot pointers (begin, end, size, empty). A removed shot
// leaves an empty place that the iterators skip, closed up once such places
// are half of the list (as in cObjList).
class cShotFaction {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = cShot*;
        using difference_type = std::ptrdiff_t;
        using pointer = cShot* const*;
        using reference = cShot* const&;

        const_iterator() = default;
        const_iterator(std::vector<cShot*>::const_iterator it, std::vector<cShot*>::const_iterator end)
            : m_It(it), m_End(end)
        {
            Skip();
        }
        reference operator*() const { return *m_It; }
        const_iterator& operator++()
        {
            ++m_It;
            Skip();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& other) const { return m_It == other.m_It; }

    private:
        void Skip()
        {
            while (m_It != m_End && !*m_It) ++m_It;
        }
        std::vector<cShot*>::const_iterator m_It;
        std::vector<cShot*>::const_iterator m_End;
    };

    // The places of the list, empty ones included (null).
    size_t Places() const { return m_vShots.size(); }
    cShot* ShotAt(size_t i) const { return m_vShots[i]; }

    const_iterator begin() const { return {m_vShots.begin(), m_vShots.end()}; }
    const_iterator end() const { return {m_vShots.end(), m_vShots.end()}; }
    size_t size() const { return m_vShots.size() - m_nHoles; }
    bool empty() const { return size() == 0; }
    // Shots of the list that break on other shots (their definition's
    // setting, fixed when the shot is set up, before it joins a list).
    size_t Breakable() const { return m_nBreakable; }
    void clear()
    {
        m_vShots.clear();
        m_vSeq.clear();
        m_vBreakable.clear();
        m_nHoles = 0;
        m_nBreakable = 0;
    }

    // Enters a shot of the shot list (by its serial number there).
    void Append(cShot& shot);
    // False when the shot is not in this list.
    bool Remove(const cShot& shot);

private:
    void Compact();

    std::vector<cShot*> m_vShots;  // null: a removed shot's place
    std::vector<uint64_t> m_vSeq;  // the shots' serial numbers, increasing
    std::vector<uint8_t> m_vBreakable;
    size_t m_nHoles = 0;
    size_t m_nBreakable = 0;
};

class cShotList {
public:
    // Most shots alive at once: what memory holds of them. A shot takes about
    // 960 bytes with its list places and links, so these take 0.94 GB (a
    // stage's block map may take 1 GB). Firing more is refused (reported
    // once): counts from data ask for up to 532 million shots a firing
    // (shots x lines x volleys), and firings go on every tenth of a second.
    static constexpr size_t kMaxShots = size_t(1) << 20;
    // The bound from now on: kMaxShots in the player. Tests of what happens
    // at the bound lower it rather than make a million shots first.
    static void SetShotBudget(size_t nShots) { s_nShotBudget.store(nShots, std::memory_order_relaxed); }
    static size_t ShotBudget() { return s_nShotBudget.load(std::memory_order_relaxed); }

    // Appends a set-up shot to the shot list and enters it in the faction list
    // of its group (a group outside 0..7 is reported as a bad list index and
    // the shot is in no faction list).
    static cShot& Add(cPlayWorld& world, std::unique_ptr<cShot> pShot);
    // Takes the shot out of its faction list and the shot list and destroys it
    // (its links go with it). During a walk of the shot list it leaves an empty
    // slot (cObjList). A group outside 0..7 is reported as a bad list index
    // again. False when the shot is not in the shot list.
    static bool Erase(cPlayWorld& world, cShot& shot);
    // 1 while another shot may be added.
    static int32_t HasRoom(const cPlayWorld& world);

private:
    static inline std::atomic<size_t> s_nShotBudget{kMaxShots};
};
