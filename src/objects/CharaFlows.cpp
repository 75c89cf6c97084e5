// A character's flows: installing them (loops unrolled, run states and the
// animations of their commands prepared), removing them, the triggers that
// start idle flows and the key-input conditions of flows.
//
// Everything here may run while flows of this or another character are being
// stepped (a command fires a trigger, a flow of trigger 21 runs at once inside
// StartFlow, the hero's flows change). The run vector is therefore walked by
// index with its size read anew, and no reference into it is kept across a
// call into the interpreter.
#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <vector>

#include "app/Input.h"
#include "base/Trunc.h"
#include "objects/CharaBase.h"
#include "objects/FlowEngine.h"
#include "objects/FlowRun.h"
#include "objects/Hero.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "project/Globals.h"
#include "project/StepTables.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {
// What one copy of a command takes, about, once installed: the command with
// its movement, shot and condition parts and its run state (632 bytes here,
// with the allocations' own), each parameter, its text, and each condition,
// key step and command of the conditions and flows it carries.
constexpr size_t kCmdBytes = 768;
constexpr size_t kParamBytes = 4;
constexpr size_t kEntryBytes = 128; // a condition or a key step
constexpr size_t kFlowBytes = 256;
static_assert(sizeof(cFlowCmd) + sizeof(cFlowCmdRun) + sizeof(cEdMove) + sizeof(cEdShot) + sizeof(cCondList) <= kCmdBytes);
static_assert(sizeof(cCond) <= kEntryBytes && sizeof(cFlowSub) + cFlowSub::kKeyStates <= kEntryBytes);
static_assert(sizeof(cFlow) <= kFlowBytes);

std::atomic<size_t> g_nUnrollBudget{kMaxUnrolledBytes};

size_t CmdBytes(const cFlowCmd& cmd);

size_t FlowBytes(const cFlow& flow)
{
    size_t n = kFlowBytes + (flow.m_vCond.size() + flow.m_vKeyStep.size()) * kEntryBytes;
    for (const cFlowCmd& cmd : flow.m_vCmd) n += CmdBytes(cmd);
    return n;
}

// The flows a command carries nest no deeper than the reader lets them.
size_t CmdBytes(const cFlowCmd& cmd)
{
    size_t n = kCmdBytes + cmd.m_vParam.size() * kParamBytes + cmd.m_strText.size();
    if (cmd.m_pCondList) n += cmd.m_pCondList->m_vCond.size() * kEntryBytes;
    for (const cFlow& flow : cmd.m_vFlow) n += FlowBytes(flow);
    return n;
}

// The loops a finite unrolling meets: each one either copies a body with a
// command of its own into the result or leaves the list shorter, so it takes
// about one step for each command of the result, a few with loops inside
// loops, and no list holds more than budget / kCmdBytes commands. A loop
// whose body is only another loop brings that loop back each time it is
// unrolled (two loops of one command each unroll into themselves for ever):
// past four steps a command, the remaining loops are dropped.
size_t MaxUnrollSteps() { return 4 * (g_nUnrollBudget.load(std::memory_order_relaxed) / kCmdBytes); }

bool IsLoopCmd(const cFlowCmd& cmd)
{
    return (cmd.m_nNumbering == 0 && cmd.m_nKind == 39) || (cmd.m_nNumbering == 1 && cmd.m_nKind == 24);
}

// How many copies of a loop's body (nBodyBytes) go in: p0 - 1, as far as
// they fit beside the nTotalBytes of the list.
size_t LoopCopies(int32_t nRepeat, size_t nBodyBytes, size_t nTotalBytes)
{
    if (nBodyBytes == 0 || nRepeat <= 1) return 0;
    size_t nCopies = static_cast<size_t>(nRepeat) - 1;
    const size_t nBudget = g_nUnrollBudget.load(std::memory_order_relaxed);
    const size_t nRoom = nTotalBytes < nBudget ? (nBudget - nTotalBytes) / nBodyBytes : 0;
    if (nCopies > nRoom) {
        ReportFlowOnce("flows: a loop would make a flow larger than memory allows; it repeats less often");
        nCopies = nRoom;
    }
    return nCopies;
}

// The loop's repetitions (p0) and body length (p1); a loop with fewer than
// two parameters is reported by the checked access.
void LoopParams(cFlowCmd& loop, int32_t& nRepeat, int32_t& nBody)
{
    nRepeat = loop.m_vParam.At(0);
    nBody = loop.m_vParam.At(1);
}

size_t BodyLength(int32_t nBody, size_t nAfter)
{
    return nBody <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(nBody), nAfter);
}

// The bytes of each command of vCmds, by its position there.
std::vector<size_t> BytesOf(const cCheckedVector<cFlowCmd>& vCmds)
{
    std::vector<size_t> vBytes(vCmds.size());
    for (size_t i = 0; i < vBytes.size(); ++i) vBytes[i] = CmdBytes(vCmds[i]);
    return vBytes;
}

template <typename It>
size_t SumBytes(const std::vector<size_t>& vBytes, It first, It last)
{
    size_t n = 0;
    for (It it = first; it != last; ++it) n += vBytes[static_cast<size_t>(*it)];
    return n;
}

// One unrolling step on a list of positions into vCmds, so that unrolling
// copies numbers and the commands themselves are copied once at the end.
int32_t UnrollFirstLoopAt(std::vector<int32_t>& vList, cCheckedVector<cFlowCmd>& vCmds)
{
    size_t j = 0;
    while (j < vList.size() && !IsLoopCmd(vCmds[static_cast<size_t>(vList[j])])) ++j;
    if (j == vList.size()) return 0;
    int32_t nRepeat = 0;
    int32_t nBody = 0;
    LoopParams(vCmds[static_cast<size_t>(vList[j])], nRepeat, nBody);
    const size_t nLen = BodyLength(nBody, vList.size() - j - 1);
    const std::vector<size_t> vBytes = BytesOf(vCmds);
    const auto itBody = vList.begin() + static_cast<std::ptrdiff_t>(j + 1);
    const size_t nCopies = LoopCopies(nRepeat, SumBytes(vBytes, itBody, itBody + static_cast<std::ptrdiff_t>(nLen)),
                                      SumBytes(vBytes, vList.begin(), vList.end()));
    std::vector<int32_t> vCopies;
    vCopies.reserve(nCopies * nLen);
    for (size_t k = 0; k < nCopies; ++k)
        vCopies.insert(vCopies.end(), vList.begin() + static_cast<std::ptrdiff_t>(j + 1),
                       vList.begin() + static_cast<std::ptrdiff_t>(j + 1 + nLen));
    vList.insert(vList.begin() + static_cast<std::ptrdiff_t>(j + 1), vCopies.begin(), vCopies.end());
    vList.erase(vList.begin() + static_cast<std::ptrdiff_t>(j));
    return 1;
}

// Every loop, as repeated first-loop steps would unroll them, in time that
// grows with the length of the result: nothing before the first loop ever
// holds a loop again, so the list is finished from the front, and the rest
// is only touched where a loop grows it. Each command of the rest carries the
// bytes from it to the end of the rest (copies go in at the front, so these
// never change): a body's bytes are a difference.
std::vector<int32_t> UnrollAllAt(std::vector<int32_t> vList, cCheckedVector<cFlowCmd>& vCmds)
{
    struct cPos {
        int32_t n;          // position in vCmds
        size_t nFromHere;   // bytes of the rest from this command on
    };
    const std::vector<size_t> vBytes = BytesOf(vCmds);
    auto Bytes = [&vBytes](int32_t n) { return vBytes[static_cast<size_t>(n)]; };
    const size_t nMaxSteps = MaxUnrollSteps();
    std::vector<int32_t> vOut;
    size_t nOutBytes = 0;
    std::deque<cPos> qRest;
    for (auto it = vList.rbegin(); it != vList.rend(); ++it)
        qRest.push_front({*it, Bytes(*it) + (qRest.empty() ? 0 : qRest.front().nFromHere)});
    auto RestBytes = [&qRest](size_t nFrom) { return nFrom < qRest.size() ? qRest[nFrom].nFromHere : 0; };
    size_t nSteps = 0;
    while (!qRest.empty()) {
        const int32_t n = qRest.front().n;
        qRest.pop_front();
        if (!IsLoopCmd(vCmds[static_cast<size_t>(n)])) {
            vOut.push_back(n);
            nOutBytes += Bytes(n);
            continue;
        }
        if (++nSteps > nMaxSteps) {
            ReportFlowOnce("flows: loops that unroll into themselves; the loops left are dropped");
            continue;
        }
        int32_t nRepeat = 0;
        int32_t nBody = 0;
        LoopParams(vCmds[static_cast<size_t>(n)], nRepeat, nBody);
        const size_t nLen = BodyLength(nBody, qRest.size());
        const size_t nBodyBytes = RestBytes(0) - RestBytes(nLen);
        const size_t nCopies = LoopCopies(nRepeat, nBodyBytes, nOutBytes + Bytes(n) + RestBytes(0));
        if (nCopies == 0) continue; // the body stays once, where it is
        std::vector<int32_t> vBody(nLen);
        for (size_t i = 0; i < nLen; ++i) vBody[i] = qRest[i].n;
        for (size_t k = 0; k < nCopies; ++k)
            for (auto it = vBody.rbegin(); it != vBody.rend(); ++it) qRest.push_front({*it, Bytes(*it) + RestBytes(0)});
    }
    return vOut;
}

void Materialize(const std::vector<int32_t>& vList, cCheckedVector<cFlowCmd>& vCmds)
{
    cCheckedVector<cFlowCmd> vOut;
    vOut.reserve(vList.size());
    for (int32_t n : vList) vOut.push_back(vCmds[static_cast<size_t>(n)]);
    vCmds.swap(vOut);
}

std::vector<int32_t> Positions(const cCheckedVector<cFlowCmd>& vCmds)
{
    std::vector<int32_t> vList(vCmds.size());
    for (size_t i = 0; i < vList.size(); ++i) vList[i] = static_cast<int32_t>(i);
    return vList;
}

int32_t SubSteps(const cStage& stage) { return stage.m_nSubSteps > 0 ? stage.m_nSubSteps : 1; }

// Frames of animation n up to and including its first locked step (all of
// it when none is locked): the part that plays before its command starts.
int64_t AnimLeadFrames(int32_t n)
{
    const tStepTable& vSteps = AnimSteps.At(n);
    int64_t nFrames = 0;
    for (const AnimStep& step : vSteps) {
        if (step.nCell < 0) break;
        nFrames += step.nTime;
        if (step.nFlag != 0) break;
    }
    return nFrames;
}

// The controller whose pressed key a starting flow remembers: the hero's own,
// controller 0 for every other character.
const cInputState* StartController(cCharaBase& chara)
{
    if (const cHero* pHero = dynamic_cast<const cHero*>(&chara); pHero && pHero->m_pInput) return pHero->m_pInput;
    return &vController.At(0);
}

// ---------------------------------------------------------------------------
// The key histories of the player's controller, read back frame by frame.

constexpr int32_t kKeyBuffers = kDirCommandBuffers + kButtonCommandBuffers;

class cKeyHistory {
public:
    struct cCursor {
        int32_t nEntry = 0; // run entry under the cursor
        int64_t nLeft = 0;  // frames of that entry at and behind the cursor
    };

    explicit cKeyHistory(const cInputState& input)
    {
        for (int32_t k = 0; k < kKeyBuffers; ++k) {
            const auto& vBank = k < kDirCommandBuffers ? input.m_vDirCmd : input.m_vButtonCmd;
            const size_t nSlot = static_cast<size_t>(k < kDirCommandBuffers ? k : k - kDirCommandBuffers);
            m_pBuf[k] = nSlot < vBank.size() ? &vBank[nSlot] : nullptr;
            m_Cur[k].nEntry = 0;
            m_Cur[k].nLeft = Frames(k, 0);
        }
    }

    void Back(int64_t nFrames)
    {
        for (int32_t k = 0; k < kKeyBuffers; ++k) {
            cCursor& c = m_Cur[k];
            int64_t n = nFrames;
            while (n > 0) {
                if (c.nLeft > n) {
                    c.nLeft -= n;
                    break;
                }
                // An entry of no frames (never pressed since the reset) is
                // passed without using up any.
                if (c.nLeft > 0) n -= c.nLeft;
                if (c.nEntry + 1 >= Entries(k)) {
                    // The oldest entry: the cursor stops on its last frame.
                    c.nLeft = std::min<int64_t>(Frames(k, c.nEntry), 1);
                    break;
                }
                ++c.nEntry;
                c.nLeft = Frames(k, c.nEntry);
            }
        }
    }

    void Forward()
    {
        for (int32_t k = 0; k < kKeyBuffers; ++k) {
            cCursor& c = m_Cur[k];
            if (c.nLeft < Frames(k, c.nEntry)) ++c.nLeft;
            else if (c.nEntry > 0) {
                --c.nEntry;
                c.nLeft = 1;
            }
        }
    }

    // Whether the condition holds at the cursors, and its length in frames.
    bool Holds(const cFlowSub& cond, bool bSwap, int64_t& nLength) const
    {
        int32_t nSelected = 0;
        int32_t nHolding = 0;
        int64_t nShortest = INT64_MAX;
        int64_t nLongest = 0;
        int64_t nLast = 0;
        const int32_t nStates = std::min<int32_t>(static_cast<int32_t>(cond.m_vKeyState.size()), kKeyBuffers);
        for (int32_t k = 0; k < nStates; ++k) {
            const int8_t nWanted = cond.m_vKeyState[static_cast<size_t>(k)];
            if (nWanted != 1 && nWanted != 2) continue;
            ++nSelected;
            const int32_t b = bSwap ? SwapSide(k) : k;
            const INPUTRUN* pRun = RunAt(b);
            const int64_t nFrames = m_Cur[b].nLeft;
            const bool bPressed = pRun && pRun->bOn != 0;
            bool bHolds = false;
            if (nWanted == 1)
                bHolds = bPressed && (cond.m_bAnyDuration ? nFrames >= 1
                                                           : nFrames >= cond.m_nMinFrames && nFrames <= cond.m_nMaxFrames);
            else
                bHolds = pRun && !bPressed && nFrames >= 1;
            if (!bHolds) continue;
            ++nHolding;
            nShortest = std::min(nShortest, nFrames);
            nLongest = std::max(nLongest, nFrames);
            nLast = nFrames;
        }
        switch (cond.m_nKeyMode) {
        case 0:
            nLength = nSelected == 0 ? 0 : nShortest;
            return nHolding == nSelected;
        case 1:
            nLength = nLongest;
            return nHolding >= 1;
        case 2:
            nLength = nLast;
            return nHolding == 1;
        default: return false;
        }
    }

    std::vector<cCursor> Save() const { return {m_Cur, m_Cur + kKeyBuffers}; }
    void Restore(const std::vector<cCursor>& v) { std::copy(v.begin(), v.end(), m_Cur); }

private:
    // Facing-relative conditions of a character facing left read left as
    // right, up-left as up-right and down-left as down-right.
    static int32_t SwapSide(int32_t k)
    {
        switch (k) {
        case 1: return 2;
        case 2: return 1;
        case 5: return 7;
        case 7: return 5;
        case 6: return 8;
        case 8: return 6;
        default: return k;
        }
    }

    int32_t Entries(int32_t k) const { return m_pBuf[k] ? static_cast<int32_t>(m_pBuf[k]->size()) : 0; }
    int64_t Frames(int32_t k, int32_t nEntry) const
    {
        if (nEntry < 0 || nEntry >= Entries(k)) return 0;
        return std::max<int64_t>((*m_pBuf[k])[static_cast<size_t>(nEntry)].nFrames, 0);
    }
    const INPUTRUN* RunAt(int32_t k) const
    {
        const int32_t e = m_Cur[k].nEntry;
        if (e < 0 || e >= Entries(k)) return nullptr;
        return &(*m_pBuf[k])[static_cast<size_t>(e)];
    }

    const cCheckedVector<INPUTRUN>* m_pBuf[kKeyBuffers] = {};
    cCursor m_Cur[kKeyBuffers];
};
} // namespace

// ---------------------------------------------------------------------------
// Loops

void SetUnrollBudget(size_t nBytes) { g_nUnrollBudget.store(nBytes, std::memory_order_relaxed); }

int32_t UnrollFirstLoop(cCheckedVector<cFlowCmd>& vCmds)
{
    std::vector<int32_t> vList = Positions(vCmds);
    if (!UnrollFirstLoopAt(vList, vCmds)) return 0;
    Materialize(vList, vCmds);
    return 1;
}

void UnrollLoops(cCheckedVector<cFlowCmd>& vCmds)
{
    bool bAny = false;
    for (const cFlowCmd& cmd : vCmds) bAny = bAny || IsLoopCmd(cmd);
    if (!bAny) return;
    Materialize(UnrollAllAt(Positions(vCmds), vCmds), vCmds);
}

// ---------------------------------------------------------------------------
// Installing and removing flows

int32_t cCharaBase::SetFlows(cCheckedVector<cFlow>& vFlows, int32_t bInsert, int32_t nAt)
{
    // Copies first: vFlows may be the definition copy's own list, which the
    // insertion below changes.
    cCheckedVector<cFlow> vNew(vFlows);
    for (cFlow& flow : vNew) UnrollLoops(flow.m_vCmd);
    const size_t n = vNew.size();
    size_t a = 0;
    if (!bInsert) {
        m_Def.m_vFlow.swap(vNew);
        m_FlowRuns.clear();
        m_FlowRuns.resize(n);
    } else {
        const size_t nOld = m_Def.m_vFlow.size();
        if (nAt >= 0 && static_cast<size_t>(nAt) < nOld) {
            a = static_cast<size_t>(nAt);
            m_Def.m_vFlow.insert(m_Def.m_vFlow.begin() + nAt, vNew.begin(), vNew.end());
            const size_t nRunAt = std::min(a, m_FlowRuns.size());
            m_FlowRuns.insert(m_FlowRuns.begin() + static_cast<std::ptrdiff_t>(nRunAt), n, cFlowRun{});
        } else {
            a = nOld;
            m_Def.m_vFlow.insert(m_Def.m_vFlow.end(), vNew.begin(), vNew.end());
        }
        m_FlowRuns.resize(m_Def.m_vFlow.size());
    }

    cFlowEngine& engine = World().FlowEngine();
    for (size_t j = 0; j < n; ++j) {
        const size_t i = a + j;
        cFlow& flow = m_Def.m_vFlow[i];
        cFlowRun& run = m_FlowRuns[i];
        run = cFlowRun{};
        run.m_nFlowIndex = static_cast<int32_t>(i);
        run.m_pFlow = &flow;
        run.m_nRunId = m_nNextRunId;
        m_nNextRunId = WrapInt32(int64_t{m_nNextRunId} + 1);
        for (cFlowSub& sub : flow.m_vKeyStep) run.m_vKeyConds.push_back(&sub);
        run.m_vCmdRuns.resize(flow.m_vCmd.size());
        for (size_t k = 0; k < flow.m_vCmd.size(); ++k) engine.SetupCmdRun(run.m_vCmdRuns[k], flow.m_vCmd[k], *this);
        if (bInsert) run.m_bKeyArmed = flow.m_bKeyHold == 0 ? 1 : 0;
    }
    if (bInsert) RelinkFlowRuns();
    for (size_t j = 0; j < n; ++j) ScheduleFlowAnims(m_FlowRuns[a + j]);
    return static_cast<int32_t>(n);
}

void cCharaBase::ScheduleFlowAnims(cFlowRun& run)
{
    run.m_vAnimSchedule.clear();
    if (!run.m_pFlow) return;
    const cCheckedVector<cFlowCmd>& vCmds = run.m_pFlow->m_vCmd;
    const size_t nCmds = std::min(vCmds.size(), run.m_vCmdRuns.size());
    const int64_t b = SubSteps(Stage());
    int64_t s = 0; // the pass in which command k starts
    for (size_t k = 0; k < nCmds; ++k) {
        const cFlowCmd& cmd = vCmds[k];
        const bool bNamesAnim = cmd.m_nAnim != 0 && (!cmd.m_pMove || cmd.m_pMove->m_nAnimKind == 2);
        if (bNamesAnim) {
            const int64_t nFrames = AnimLeadFrames(cmd.m_nAnim);
            const int64_t nPasses = nFrames * b;
            // Placed so that the animation ends where the command starts,
            // inside the waiting commands before it when they last long enough.
            int64_t nLeft = nPasses;
            bool bCovered = false;
            for (size_t j = k; j-- > 0;) {
                if (vCmds[j].m_bNoWait == 1) continue;
                nLeft -= run.m_vCmdRuns[j].m_nTotalFrames;
                if (nLeft < 1) {
                    bCovered = true;
                    break;
                }
            }
            cFlowAnimEntry entry;
            entry.m_nAnim = cmd.m_nAnim;
            if (bCovered) {
                entry.m_nStart = WrapInt32(s - nPasses);
                entry.m_nSkip = 0;
                entry.m_nShow = WrapInt16(nFrames);
            } else {
                const int64_t nSkip = std::min(nFrames, nLeft / b);
                entry.m_nStart = 0;
                entry.m_nSkip = WrapInt16(nSkip);
                entry.m_nShow = WrapInt16(nFrames - nSkip);
            }
            entry.m_nHold = WrapInt16(int64_t{cmd.m_nTime} * 6);
            entry.m_bHold = cmd.m_nKind == 10 || cmd.m_nKind == 12 ? 0 : 1;
            run.m_vAnimSchedule.push_back(entry);
        }
        if (cmd.m_bNoWait != 1) s += run.m_vCmdRuns[k].m_nTotalFrames;
    }
}

void cCharaBase::RemoveFlow(int32_t i)
{
    if (i < 0 || static_cast<size_t>(i) >= m_FlowRuns.size()) {
        m_FlowRuns.At(i); // reported by the checked access; nothing is removed
        return;
    }
    World().FlowEngine().StopFlow(m_FlowRuns[static_cast<size_t>(i)], *this);
    if (static_cast<size_t>(i) >= m_FlowRuns.size()) return;
    DeleteFlowAnims(m_FlowRuns[static_cast<size_t>(i)].m_nRunId);
    m_FlowRuns.erase(m_FlowRuns.begin() + i);
    if (static_cast<size_t>(i) < m_Def.m_vFlow.size()) m_Def.m_vFlow.erase(m_Def.m_vFlow.begin() + i);
    RelinkFlowRuns();
}

int32_t cCharaBase::RemoveFlowsById(int32_t nId)
{
    const int8_t nWanted = WrapInt8(nId);
    cFlowEngine& engine = World().FlowEngine();
    if (nWanted == 0) {
        for (size_t i = 0; i < m_FlowRuns.size(); ++i) engine.StopFlow(m_FlowRuns[i], *this);
        m_FlowRuns.clear();
        m_Def.m_vFlow.clear();
        m_AnimOverrides.clear();
        return 0;
    }
    int32_t nFirst = -1;
    for (size_t i = 0; i < m_FlowRuns.size();) {
        const cFlow* pFlow = m_FlowRuns[i].m_pFlow;
        if (pFlow && pFlow->m_nID == nWanted) {
            if (nFirst < 0) nFirst = static_cast<int32_t>(i);
            RemoveFlow(static_cast<int32_t>(i));
        } else {
            ++i;
        }
    }
    return nFirst;
}

void cCharaBase::AssignFlowRuns(const cCheckedVector<cFlowRun>& vRuns)
{
    m_FlowRuns = vRuns;
    RelinkFlowRuns();
}

void cCharaBase::RelinkFlowRuns()
{
    for (size_t i = 0; i < m_FlowRuns.size(); ++i) {
        cFlowRun& run = m_FlowRuns[i];
        run.m_nFlowIndex = static_cast<int32_t>(i);
        cFlow& flow = m_Def.m_vFlow.At(static_cast<int32_t>(i));
        run.m_pFlow = &flow;
        run.m_vKeyConds.clear();
        for (cFlowSub& sub : flow.m_vKeyStep) run.m_vKeyConds.push_back(&sub);
        for (size_t k = 0; k < run.m_vCmdRuns.size(); ++k)
            run.m_vCmdRuns[k].m_pCmd = &flow.m_vCmd.At(static_cast<int32_t>(k));
    }
}

// ---------------------------------------------------------------------------
// Triggers

int32_t cCharaBase::FirstPressedKey(const cInputState& input)
{
    for (size_t k = 0; k < static_cast<size_t>(kDirCommandBuffers) && k < input.m_vDirCmd.size(); ++k) {
        const cCheckedVector<INPUTRUN>& vBuf = input.m_vDirCmd[k];
        if (!vBuf.empty() && vBuf[0].bOn) return static_cast<int32_t>(k);
    }
    return 0;
}

void cCharaBase::ResetTriggerFlags()
{
    for (cFlowRun& run : m_FlowRuns) {
        run.m_bOffered = 0;
        run.m_bStarted = 0;
    }
    m_GroupStarted.SetAll(0);
}

void cCharaBase::FireTrigger(int32_t n) { FireTriggerEx(n, nullptr, 0); }

void cCharaBase::FireTriggerEx(int32_t n, cCharaBase* pPartner, int32_t nFlowId)
{
    cPlayWorld& world = World();
    // No flow of this trigger: nothing can start, so nothing is counted
    // against the nesting caps (a command may fire a trigger on every
    // character of a large stage), and the contacts fire such triggers for
    // every touching pair.
    if (std::none_of(m_FlowRuns.begin(), m_FlowRuns.end(),
                     [n](const cFlowRun& run) { return run.m_pFlow && run.m_pFlow->m_nTrigger == n; }))
        return;
    cFlowNest nest(world);
    if (!nest.Ok()) return;
    // The run that fired the trigger (if any) goes on afterwards with its own
    // context; at the top level this leaves the context empty.
    cFlowContext context(world);
    // Watched from the first flow it starts on (nothing before that removes it).
    std::optional<cCharaWatch> self;
    world.m_pCurObj = this;
    const int32_t bEarlyOnce = SystemData.m_Legacy744 == 1 && SystemData.m_Legacy525 == 0;
    const int32_t bLateOnce = SystemData.m_Legacy744 == 0 && SystemData.m_Legacy525 == 0;
    for (size_t i = 0; i < m_FlowRuns.size(); ++i) {
        cFlowRun& run = m_FlowRuns[i];
        cFlow* pFlow = run.m_pFlow;
        if (!pFlow || pFlow->m_nTrigger != n) continue;
        if (bEarlyOnce) {
            if (run.m_bOffered) continue;
            run.m_bOffered = 1;
        }
        if (run.m_bRunning || run.m_bPaused || run.m_bStoppedForGood || run.m_bStarted) continue;
        const int32_t nGroup = pFlow->m_nGroup;
        if (n == 0 && nGroup != 0 && (m_GroupRunning.At(nGroup) || m_GroupStarted.At(nGroup))) continue;
        if (nFlowId >= 1 && static_cast<uint8_t>(pFlow->m_nID) != static_cast<uint8_t>(nFlowId)) continue;
        if (bLateOnce) {
            if (run.m_bOffered) continue;
            run.m_bOffered = 1;
        }
        if (pFlow->m_bPartnerAsTarget && pPartner) {
            const int32_t nSlot = pFlow->m_nTargetSlot;
            cCharaBase* pOld = Target(nSlot);
            SetTargetSlot(nSlot, pPartner, 1);
            if (!world.Services().CheckFlowConds(*this, run) || !KeyCondGate(run)) {
                SetTargetSlot(nSlot, pOld, 1);
                continue;
            }
        } else if (!world.Services().CheckFlowConds(*this, run) || !KeyCondGate(run)) {
            continue;
        }
        if (const cInputState* pInput = StartController(*this)) run.m_nStartInput = FirstPressedKey(*pInput);
        // A flow of trigger 21 runs to its end inside StartFlow and may change
        // the runs, or hold the game and lose this character; nothing of this
        // run is used after it.
        if (!self) self.emplace(world, this);
        world.FlowEngine().StartFlow(run);
        if (!self->Alive()) return;
    }
}

// ---------------------------------------------------------------------------
// Key conditions

int32_t cCharaBase::KeyCondGate(cFlowRun& run)
{
    if (run.m_vKeyConds.empty()) return 1;
    const cFlow* pFlow = run.m_pFlow;
    const int32_t nGap = pFlow ? pFlow->m_nKeyGap : 0;
    if (pFlow && pFlow->m_bKeyHold) {
        const int32_t nResult = KeyCondsMatch(run, run.m_vKeyConds, nGap);
        run.m_bKeyResult = nResult != 0 ? 1 : 0;
        return nResult;
    }
    run.m_bKeyResult = 0;
    int32_t nResult = KeyCondsMatch(run, run.m_vKeyConds, nGap);
    if (!nResult) {
        run.m_bKeyArmed = 0;
        return 0;
    }
    if (run.m_bKeyArmed) {
        // Still held: no new start, and a constant flow of the group stays
        // blocked until the keys are let go.
        nResult = 0;
        if (pFlow && pFlow->m_nTrigger == 0 && pFlow->m_nGroup != 0) {
            if (cCharaBase* pCur = World().m_pCurObj) pCur->m_GroupRunning.At(pFlow->m_nGroup) = 1;
            m_GroupStopQueued.At(pFlow->m_nGroup) = 1;
            m_bStopQueued = 1;
        }
    }
    run.m_bKeyArmed = 1;
    return nResult;
}

int32_t cCharaBase::KeyCondsMatch(cFlowRun& run, const std::vector<cFlowSub*>& vConds, int32_t nGap)
{
    const cHero* pHero = World().PlayerHero();
    if (!pHero || !pHero->m_pInput) return 0;
    if (vConds.empty()) return 1;
    for (const cFlowSub* pCond : vConds)
        if (!pCond) return 0;
    const cCharaBase* pFacing = World().m_pCurObj ? World().m_pCurObj : this;
    const bool bSwap = pFacing->m_nFacing == 0;
    cKeyHistory history(*pHero->m_pInput);
    const size_t nLast = vConds.size() - 1;
    int64_t nLength = 0;
    if (!history.Holds(*vConds[nLast], bSwap && vConds[nLast]->m_nFacingRelative, nLength)) return 0;
    if (run.m_pFlow && run.m_pFlow->m_bKeyHold && run.m_bKeyResult == 1) return 1;
    history.Back(nLength);
    for (size_t j = nLast; j-- > 0;) {
        const cFlowSub& cond = *vConds[j];
        const bool bCondSwap = bSwap && cond.m_nFacingRelative;
        if (!history.Holds(cond, bCondSwap, nLength)) {
            if (nGap <= 0) return 0;
            const std::vector<cKeyHistory::cCursor> vAt = history.Save();
            bool bFound = false;
            for (int32_t t = 0; t < nGap && !bFound; ++t) {
                history.Back(1);
                bFound = history.Holds(cond, bCondSwap, nLength);
            }
            if (!bFound) {
                // Once more one frame newer than where the cursors stood.
                history.Restore(vAt);
                history.Forward();
                if (!history.Holds(cond, bCondSwap, nLength)) return 0;
                if (SystemData.m_Legacy669 == 0) {
                    const cFlowSub& next = *vConds[j + 1];
                    int64_t nNextLength = 0;
                    if (history.Holds(next, bSwap && next.m_nFacingRelative, nNextLength)) return 0;
                }
            }
        }
        history.Back(nLength);
    }
    return 1;
}

int32_t cCharaBase::KeyCondNow(const cInputState& input, const cFlowSub& cond) const
{
    // Facing-relative conditions read left and right as back and front: for the
    // character whose flows run now facing left, the sides are exchanged.
    const cCharaBase* pFacing = World().m_pCurObj ? World().m_pCurObj : this;
    const bool bSwap = cond.m_nFacingRelative && pFacing->m_nFacing == 0;
    auto Slot = [bSwap](int32_t n) {
        if (!bSwap) return n;
        switch (n) {
        case 1: return 2;
        case 2: return 1;
        case 5: return 7;
        case 7: return 5;
        case 6: return 8;
        case 8: return 6;
        default: return n;
        }
    };
    int32_t nSelected = 0;
    int32_t nHolding = 0;
    const int32_t nStates = static_cast<int32_t>(cond.m_vKeyState.size());
    for (int32_t k = 0; k < nStates && k < cFlowSub::kKeyStates; ++k) {
        const int8_t nWanted = cond.m_vKeyState[static_cast<size_t>(k)];
        if (nWanted != 1 && nWanted != 2) continue;
        ++nSelected;
        const cCheckedVector<INPUTRUN>& vBuffer =
            k < kDirCommandBuffers ? input.m_vDirCmd.At(Slot(k)) : input.m_vButtonCmd.At(k - kDirCommandBuffers);
        const int32_t bPressed = !vBuffer.empty() && vBuffer[0].bOn != 0;
        if (nWanted == 1 ? bPressed : !bPressed) ++nHolding;
    }
    switch (cond.m_nKeyMode) {
    case 0: return nHolding == nSelected ? 1 : 0;
    case 1: return nHolding >= 1 ? 1 : 0;
    case 2: return nHolding == 1 ? 1 : 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Animations started by flows

void cCharaBase::StartFlowAnims()
{
    if (AnimSteps.empty()) return;
    for (size_t i = 0; i < m_FlowRuns.size(); ++i) {
        const cFlowRun& run = m_FlowRuns[i];
        if (!run.m_bRunning || run.m_bPaused) continue;
        for (const cFlowAnimEntry& entry : run.m_vAnimSchedule) {
            if (entry.m_nStart != run.m_nFrames) continue;
            const tStepTable& vTable = AnimSteps.At(entry.m_nAnim);
            std::vector<AnimStep> vSteps;
            for (const AnimStep& step : vTable) {
                vSteps.push_back(step);
                if (step.nCell < 0) break;
            }
            if (vSteps.empty()) continue;
            if (entry.m_nHold > 1 && entry.m_bHold) {
                for (AnimStep& step : vSteps) {
                    if (step.nFlag == 0) continue;
                    step.nTime = WrapInt32(int64_t{step.nTime} + entry.m_nHold - 1);
                    break;
                }
            }
            cAnimOverride ov;
            ov.m_Seq.AddSequence(std::move(vSteps));
            ov.m_Seq.SetSequence(0, 1);
            ov.m_Seq.m_nTick += entry.m_nSkip;
            ov.m_bPriority = 1;
            ov.m_nRemaining = entry.m_nShow;
            ov.m_nHold = entry.m_nHold;
            ov.m_nRunId = run.m_nRunId;
            ov.m_bPaused = 0;
            m_AnimOverrides.push_back(std::move(ov));
        }
    }
}

void cCharaBase::DeleteFlowAnims(int32_t nRunId)
{
    m_AnimOverrides.remove_if([nRunId](const cAnimOverride& ov) { return ov.m_nRunId == nRunId; });
}

void cCharaBase::PauseFlowAnims(int32_t nRunId)
{
    for (auto it = m_AnimOverrides.begin(); it != m_AnimOverrides.end();) {
        if (it->m_nRunId != nRunId) {
            ++it;
        } else if (it->m_Seq.CurrentFrame() == kAnimEnd) {
            it = m_AnimOverrides.erase(it);
        } else {
            it->m_bPaused = 1;
            ++it;
        }
    }
}

void cCharaBase::ResumeFlowAnims(int32_t nRunId)
{
    for (cAnimOverride& ov : m_AnimOverrides)
        if (ov.m_nRunId == nRunId) ov.m_bPaused = 0;
}
