#include "objects/ShotList.h"

#include <algorithm>

#include "base/CheckedContainer.h"
#include "objects/PlayWorld.h"
#include "objects/Shot.h"

void cShotFaction::Append(cShot& shot)
{
    // Shots come in the order of the shot list, so this is nearly always the end.
    const auto it = std::upper_bound(m_vSeq.begin(), m_vSeq.end(), shot.m_nListSeq);
    const auto nAt = it - m_vSeq.begin();
    m_vSeq.insert(it, shot.m_nListSeq);
    m_vShots.insert(m_vShots.begin() + nAt, &shot);
    const uint8_t bBreakable = shot.m_Def.m_nSetting111 != 0;
    m_vBreakable.insert(m_vBreakable.begin() + nAt, bBreakable);
    m_nBreakable += bBreakable;
}

bool cShotFaction::Remove(const cShot& shot)
{
    const auto it = std::lower_bound(m_vSeq.begin(), m_vSeq.end(), shot.m_nListSeq);
    if (it == m_vSeq.end() || *it != shot.m_nListSeq) return false;
    const size_t i = static_cast<size_t>(it - m_vSeq.begin());
    cShot*& pSlot = m_vShots[i];
    if (pSlot != &shot) return false;
    pSlot = nullptr;
    m_nBreakable -= m_vBreakable[i];
    m_vBreakable[i] = 0;
    ++m_nHoles;
    if (m_nHoles > 16 && m_nHoles * 2 > m_vShots.size()) Compact();
    return true;
}

void cShotFaction::Compact()
{
    size_t n = 0;
    for (size_t i = 0; i < m_vShots.size(); ++i) {
        if (!m_vShots[i]) continue;
        m_vShots[n] = m_vShots[i];
        m_vSeq[n] = m_vSeq[i];
        m_vBreakable[n] = m_vBreakable[i];
        ++n;
    }
    m_vShots.resize(n);
    m_vSeq.resize(n);
    m_vBreakable.resize(n);
    m_nHoles = 0;
}

cShot& cShotList::Add(cPlayWorld& world, std::unique_ptr<cShot> pShot)
{
    cShot& shot = world.m_Shots.Add(std::move(pShot));
    const int32_t nFaction = shot.m_nBlockGroup;
    if (nFaction >= 0 && static_cast<size_t>(nFaction) < world.m_ShotFactions.size()) {
        world.m_ShotFactions[static_cast<size_t>(nFaction)].Append(shot);
        shot.m_nFactionList = nFaction;
    } else {
        // As the checked list access reports it (and the application closes);
        // the shot then meets nobody, as in the spare list it would go to.
        checked_detail::ReportBadIndex('L', nFaction, world.m_ShotFactions.size(), sizeof(cShotFaction));
        shot.m_nFactionList = -1;
    }
    return shot;
}

bool cShotList::Erase(cPlayWorld& world, cShot& shot)
{
    if (shot.m_nFactionList >= 0 && static_cast<size_t>(shot.m_nFactionList) < world.m_ShotFactions.size())
        world.m_ShotFactions[static_cast<size_t>(shot.m_nFactionList)].Remove(shot);
    else if (shot.m_nBlockGroup < 0 || static_cast<size_t>(shot.m_nBlockGroup) >= world.m_ShotFactions.size())
        // Its faction list is looked up again with the checked access, which
        // reports the faction once more (and the application closes).
        checked_detail::ReportBadIndex('L', shot.m_nBlockGroup, world.m_ShotFactions.size(), sizeof(cShotFaction));
    shot.m_nFactionList = -1;
    return world.m_Shots.Erase(shot);
}

int32_t cShotList::HasRoom(const cPlayWorld& world) { return world.m_Shots.Count() < ShotBudget() ? 1 : 0; }
