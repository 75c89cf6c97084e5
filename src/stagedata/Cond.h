// Conditions: one test the condition engine evaluates for a character, and the
// self-contained list that the flow-operation command carries.
#pragma once
#include <cstdint>
#include <memory>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"

class cCond : public cDataRec {
public:
    cCond();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    int8_t m_nKind = 0;        // 0..7, see the condition-kind vocabulary
    int8_t m_nLeftKind = 0;    // kind 4: 0 status, 1 variable; kind 7: area display
    int8_t m_nLeftVarKind = 0; // kind 4: 0 common, 1 stage variable
    int8_t m_nSubject = 0;     // 0 itself, 1..4 target, 5 system (kind 7: 0 the hero)
    int8_t m_nItem = 0;        // which status, value or state; kind 7: area colour
    int16_t m_nIndex = 0;      // variable number; kind 5: the constant
    int8_t m_nRightSource = 0; // kind 4: constant, random, status, variable
    int32_t m_nValue = 0;      // the constant; kind 7: distance in half blocks
    int32_t m_nRandLow = 0;
    int32_t m_nRandHigh = 0;
    int8_t m_nRightSubject = 0;
    int8_t m_nRightItem = 0;
    int8_t m_nRightVarKind = 0;
    int16_t m_nRightIndex = 0; // kind 7: distance in dots, added to the half blocks
    int8_t m_nOperator = 0;    // comparison code 0..7; kind 6: invert; kind 7: within/outside
    int8_t m_nPercentMode = 0;
    int8_t m_nMeasure = 0; // kind 7: how the distance is measured

private:
    int LoadOldBlock(cDataFile* pFile);
    // The steps that bring a condition of an older file to the current meaning.
    void ConvertOldVersion();
};

class cCondList : public cDataRec {
public:
    cCondList();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    int8_t m_bEnabled = 0; // 0: the command ignores the list
    int8_t m_nMode = 0;    // 0 all must hold, 1 at least one
    cCheckedVector<cCond> m_vCond;
};

// Replaces what the holder held with a new, disabled, empty list.
void MakeCondList(std::shared_ptr<cCondList>& pHolder);
// Reads int32 n, then vCond becomes n default conditions, each read in turn.
int LoadCondListItems(cDataFile* pFile, cCheckedVector<cCond>& vCond);
inline int LoadCondList(cDataFile* pFile, cCheckedVector<cCond>& vCond)
{
    // Most definitions have no conditions: that costs a comparison here.
    if (!pFile->ReadEmptyList()) return LoadCondListItems(pFile, vCond);
    vCond.clear();
    return 1;
}
// Writes int32 n and each condition.
int SaveCondList(cDataFile* pFile, cCheckedVector<cCond>& vCond);
