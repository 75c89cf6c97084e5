// The arrange command and what it may change: ParamTable says, per command
// kind, which parameters can be arranged and within which limits; an arrange
// command queues an entry (a copy of its parameters) that changes one
// parameter of the next command to start in the same flow (or, for command
// lists run on the hero, the next command of any list), by an operator with a
// common, stage or character variable. The change is made in the character's
// own copy of the command, so it stays for the rest of its life.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "flow/StatusOps.h"
#include "objects/FlowRun.h"

class cCharaBase;
class cFlowCmd;
class cHero;

class cParamInfo {
public:
    // A null name is the empty text.
    void Set(const char* szName, int32_t nMin, int32_t nMax);

    std::string m_strName; // as the editor shows it
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
};

// 40 groups, one per command kind (the full numbering); empty for the kinds
// that have nothing to arrange.
extern cCheckedVector<cCheckedVector<cParamInfo>> ParamTable;
constexpr int32_t kParamTableKinds = 40;

// Builds ParamTable (start-up, once).
void InitParamTable();

// The place of arrangeable parameter nIndex of a command of kind nKind (full
// numbering): an element of its parameters, or a field of its movement or shot
// part, with that field's width. Empty when the index has no place.
cValueRef ArrangeParamPlace(cFlowCmd& cmd, int32_t nKind, int32_t nIndex);

// Arrange command (kind 38, hero numbering 23): queues its parameters on the
// current flow run, or on the player's hero for a command list run on the hero.
void ArrangeCmd(cCharaBase& chara, cFlowCmd& cmd);

// Every queued entry of the flow run, in queue order, for the character whose
// flow it is (nothing without a run or a character); the caller empties the
// list afterwards.
void ApplyArrangeList(cFlowCmd& cmd, cCharaBase* pChara, cFlowRun* pRun);
// The same over the hero's own list, for the next command of a list run on
// the hero.
void ApplyHeroArrangeList(cHero& hero, cFlowCmd& cmd);
// One entry: {kind, parameter index, operator, operand source, operand index}.
void ChangeParam(cFlowCmd& cmd, const cArrangeEntry& entry, cCharaBase& chara);
