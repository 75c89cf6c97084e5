// Flow commands: one step of a flow, with its kind, parameters, text, common
// settings and optional movement, shot and condition-list parts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "stagedata/Cond.h"
#include "stagedata/EdMove.h"
#include "stagedata/EdShot.h"
#include "stagedata/Flow.h"
#include "stagedata/Step.h"

class cFlowCmd : public cDataRec {
public:
    // The two numberings of the kind member.
    static constexpr int8_t kFullNumbering = 0;  // kinds 0..39, character flows
    static constexpr int8_t kShortNumbering = 1; // kinds 0..24, lists run on the hero
    // Short kind k names full kind k + 15 (for k from 2 on).
    static constexpr int32_t kShortKindOffset = 15;

    cFlowCmd();
    // Copies never share an optional part with the source.
    cFlowCmd(const cFlowCmd& other);
    cFlowCmd& operator=(const cFlowCmd& other);
    ~cFlowCmd() override;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;
    // Cleared, no optional parts, sound on screen only.
    void Reset();

    // Clamps database references and the parameter count; 0 when the kind lies
    // outside its numbering's table (then the parameters are left alone).
    int Validate();
    void CheckPaletteRefs(const tPaletteCounts& counts);

    // The kind in the full numbering (short kinds raised by 15), the numbering
    // the conversion and check tables are written in.
    int32_t FullKind() const;
    // Duration in tenths of a second for the per-character number n.
    int32_t GetTime(int32_t n) const { return StepValue(m_nTime, m_nTimeStep, n); }
    bool IsKindInTable() const;

    int8_t m_nNumbering = 0;
    int8_t m_nKind = 0;
    cCheckedVector<int32_t> m_vParam;
    std::string m_strText;
    std::shared_ptr<cEdMove> m_pMove;
    std::shared_ptr<cEdShot> m_pShot;
    int16_t m_nTime = 0; // tenths of a second, + time step x n
    int16_t m_nTimeStep = 0;
    int8_t m_bNoWait = 0;
    int16_t m_nSound = 0; // sound database number, 0 none
    int8_t m_bSoundOnScreenOnly = 1;
    int16_t m_nAnim = 0; // animation database number, 0 none
    std::shared_ptr<cCondList> m_pCondList;
    cCheckedVector<cFlow> m_vFlow;

private:
    // The block and the parts that follow it, as far as the file holds them.
    int ReadParts(cDataFile* pFile);
    // 0 when a conversion row needs a parameter the list does not hold.
    int ConvertOldVersion();
};

// An empty source empties the target; otherwise the target gets its own copy.
void DeepCopyCondList(std::shared_ptr<cCondList>& pTarget, const std::shared_ptr<cCondList>& pSource);
