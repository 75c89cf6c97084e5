// Flows: a character's event scripts (when a flow starts, and its commands),
// and the steps of a flow's key-input sequence. Commands are in FlowCmd.h;
// either header gives both classes.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "stagedata/Cond.h"
#include "stagedata/DbRefs.h"

class cFlowCmd;

// One step of a key-input sequence.
class cFlowSub : public cDataRec {
public:
    static constexpr int32_t kKeyStates = 19; // one per command buffer of the controller
    static constexpr size_t kDefaultHeldBytes = 32; // the key states

    cFlowSub();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;
    // Cleared, with 19 key states "not looked at".
    void Reset();

    cCheckedVector<int8_t> m_vKeyState; // 0 not looked at, 1 held, 2 released
    int8_t m_nFacingRelative = 0;       // 1: directions read forward/back
    int16_t m_nMinFrames = 0;
    int16_t m_nMaxFrames = 0;
    int8_t m_bAnyDuration = 0;
    int8_t m_nKeyMode = 0; // 0 all, 1 at least one, 2 exactly one
};

class cFlow : public cDataRec {
public:
    cFlow();
    cFlow(const cFlow& other);
    cFlow& operator=(const cFlow& other);
    ~cFlow() override;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    // Clamps database references of every command; 0 when a command has a
    // kind outside its numbering.
    int Validate();
    void CheckPaletteRefs(const tPaletteCounts& counts);

    std::string m_strName; // the editor's; emptied on loading
    int8_t m_nID = 0;
    int8_t m_nGroup = 0;
    int8_t m_bTestPlayOnly = 0;
    cCheckedVector<cCond> m_vCond;
    int8_t m_nCondMode = 0; // 0 all, 1 at least one
    int8_t m_bStayTrue = 0;
    int8_t m_nTrigger = 0; // 0..22
    int8_t m_bPartnerAsTarget = 0;
    int8_t m_nTargetSlot = 0;
    int8_t m_nKeyGap = 3; // frames allowed between two key steps
    int8_t m_bKeyHold = 0;
    cCheckedVector<cFlowSub> m_vKeyStep;
    cCheckedVector<cFlowCmd> m_vCmd;
};

// Flows nest through the commands that carry them; files of the editor nest
// two deep. Deeper nesting than this fails the load.
constexpr int32_t kMaxFlowNest = 8;

int LoadFlowList(cDataFile* pFile, cCheckedVector<cFlow>& vFlow);
int LoadFlowSubList(cDataFile* pFile, cCheckedVector<cFlowSub>& vSub);
int LoadFlowCmdList(cDataFile* pFile, cCheckedVector<cFlowCmd>& vCmd);
// Removes the flows marked for test play only, keeping the others' order.
void RemoveTestPlayFlows(cCheckedVector<cFlow>& vFlow);
// Whether loading removes test-play-only flows: outside test play, unless the
// project keeps them. Without a database provider they are kept.
bool ShouldRemoveTestPlayFlows();

#include "stagedata/FlowCmd.h"
