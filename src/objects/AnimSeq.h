// The animation sequence player: plays one of several sequences of steps, one
// tick per call. Every stage object owns one; characters also play flow
// animations over it, and effect animations use it too.
#pragma once
#include <cstdint>
#include <vector>

#include "base/CheckedContainer.h"
#include "project/StepTables.h"

class cStateHash;

// Step codes in place of a cell.
constexpr int32_t kAnimHold = -1; // back to the previous step: the last real step stays
constexpr int32_t kAnimLoop = -2; // back to step 0
constexpr int32_t kAnimJump = -3; // start the sequence named in the step's time field
constexpr int32_t kAnimEnd = -4;  // stay here; the owner decides what ends

class cAnimSeq {
public:
    // A null-ended array of tables; each table runs up to and including its
    // first step whose cell is negative. Nothing happens for a null array.
    void Load(const AnimStep* const* ppTables);
    // Appends one sequence (steps as given).
    void AddSequence(std::vector<AnimStep> vSteps);
    // Refused (0) without bForce while the current step is locked.
    int32_t SetSequence(int32_t n, int32_t bForce);
    // 1 without any change when n already plays.
    int32_t ChangeSequence(int32_t n, int32_t bForce);
    // One tick; the cell now current (kAnimEnd on an end step), 0 without a sequence.
    int32_t Advance();
    int32_t CurrentFrame() const;
    // Whether the current step refuses a change of sequence without force.
    int32_t IsLocked() const;
    void Clear();

    bool Empty() const { return m_vSeq.empty(); }
    // The current step, read with the checked access: numbers that name no
    // step report and close, and step 0 of sequence 0 stands in.
    const AnimStep& CurrentStep() const;

    void HashState(cStateHash& hash) const;

    cCheckedVector<cCheckedVector<AnimStep>> m_vSeq;
    int32_t m_nSeq = 0;
    int32_t m_nStep = 0;
    int32_t m_nTick = 0;
};

// The fixed tables of items and shots.
extern const AnimStep* const ItemAnimTables[];
extern const AnimStep* const ShotAnimTables[];
// The shot tables' sequence that shows the graphic's two cells in turn (the
// other shows three cells, then ends).
constexpr int32_t kShotCellsSeq = 1;
