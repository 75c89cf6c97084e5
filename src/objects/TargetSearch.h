// Picking one character out of a collection by filters: the first match in a
// character list, the most recently linked match among a character's linked
// characters, and the nearest match to a point. The target command fills
// target slots with them; aiming shots use the nearest search.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

class cCharaBase;
class cStageObj;
struct cBackLink;

// The common filters. A candidate passes when it is not dead and every filter
// that is switched on holds.
struct cCharaFilter {
    int32_t m_bFaction = 0;
    int32_t m_nFaction = 0;
    int32_t m_bVar = 0;
    int16_t m_nVarIndex = 0;  // into the candidate's variables
    int32_t m_nValue = 0;
    int32_t m_nOp = 0;        // 0..7 as the conditions compare; others never match
    int32_t m_bNotSelf = 0;
    int32_t m_bNoKind1 = 0;   // leave out invincibility mode 1
    int32_t m_bNoKind2 = 0;   // leave out invincibility mode 2
    int32_t m_bNoBlock = 0;   // leave out block characters
    int32_t m_nSelfId = 0;
};

int32_t PassesFilter(const cCharaBase& chara, const cCharaFilter& filter);

// The first passing character in list order, or none.
cCharaBase* FindCharaByFilter(const std::list<cCharaBase*>& list, const cCharaFilter& filter);

// Among the links of kind nLinkKind whose character is of the group (or any
// group), the passing one found first walking from the last link back: the
// most recently linked.
cCharaBase* FindCharaByFilter2(const std::vector<cBackLink>& links, int32_t nLinkKind, int32_t nGroup,
                               int32_t bAnyGroup, const cCharaFilter& filter);

// The passing character nearest to (x, y) (screen coordinates) by the sum of
// the axis distances; of equally near ones the earliest in the list. Mode 0:
// on-screen active characters, else off-screen active ones; 1: every active
// one; 2: on-screen active ones only; others: none.
cCharaBase* FindNearestChara(int32_t x, int32_t y, const std::list<cCharaBase*>& list, int32_t nMode,
                             const cCharaFilter& filter);

// The nearest search of shots: only invincibility mode 2 left out; on-screen
// characters only when the stage says so.
cCharaBase* FindNearestFromPoint(const cStageObj& from, int32_t x, int32_t y, const std::list<cCharaBase*>& list);
