// The interpreter (flow/) as a character's flows (objects/) call it. The flow
// subsystem installs its engine in the world (cPlayWorld::m_pFlowEngine,
// InstallFlowEngine in flow/FlowInterp.h); objects never include flow/. Each
// operation has a body that reports the step as not connected.
//
// Flows run inside other flows: a trigger fired inside a run, a flow of
// trigger 21 started by a command runs at once, an item's commands run on the
// hero. All of it nests on the one game thread. Whoever starts such a nested
// run keeps the interpreter context of the outer one (cFlowContext) and counts
// the nesting (cFlowNest), so that flows that start each other end instead of
// exhausting the stack. A character's flows pass is no such run: the play
// frame makes it, and a death from the play frame's rules.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cFlowRun;
class cHero;
class cPlayWorld;

class cFlowEngine {
public:
    virtual ~cFlowEngine() = default;

    virtual void StartFlow(cFlowRun& run);
    // 0 when the flow was not running.
    virtual int32_t StopFlow(cFlowRun& run, cCharaBase& chara);
    // One pass; 1 when the flow's last command is done.
    virtual int32_t StepFlow(cFlowRun& run);
    // Arms a command's run state when a flow is installed on a character
    // (total passes, movement work fields, the kind's preparation).
    virtual void SetupCmdRun(cFlowCmdRun& cmdRun, cFlowCmd& cmd, cCharaBase& chara);

    // Commands run on the hero (an item's pick-up list, the item-get command):
    // the hero's queued arrange entries applied to a command, the handler of
    // the command's kind in the hero and item table (0 nothing, 1 the play
    // ends, 2 the hero died), and a flow change queued until the end of the
    // hero's flows pass.
    virtual void ApplyHeroArrangeList(cHero& hero, cFlowCmd& cmd);
    virtual int32_t RunHeroCmd(cHero& hero, cFlowCmd& cmd);
    virtual void ChangeFlows(cHero& hero, cFlowCmd& cmd);
};

cFlowEngine& NullFlowEngine();

// One level of flows running inside flows. Past kMaxDepth levels, or past
// kMaxRuns nested runs since the outermost one began, Ok() is false and the
// caller skips its nested run (reported once): a flow that keeps starting
// itself, or two that start each other, end there. The second bound is for
// flows that each start several others: within the depth alone their runs
// would multiply at every level.
class cFlowNest {
public:
    // The depth is what the game thread's stack holds with room to spare: a
    // level takes about 0.5 KB (4 KB with the sanitizers), so 128 levels take
    // 70 KB (512 KB) of the 2 MB the smallest default thread stack has. Real
    // chains (an item that gets another, a flow that restarts another's) are
    // a few levels deep.
    static constexpr int32_t kMaxDepth = 128;
    // Nested runs come from the commands of one event's runs (each item get,
    // each restart of a flow run at once); a long flow of them all at once
    // is some thousands. Flows that start several others each reach this
    // many in about a tenth of a second (a second with the sanitizers).
    static constexpr int32_t kMaxRuns = 100000;
    // The runs bound from now on: kMaxRuns in the player. A test of what the
    // bound leaves alone lowers it rather than make 100,000 runs first.
    static void SetRunBudget(int32_t nRuns) { s_nRunBudget.store(nRuns, std::memory_order_relaxed); }

    explicit cFlowNest(cPlayWorld& world);
    ~cFlowNest();
    cFlowNest(const cFlowNest&) = delete;
    cFlowNest& operator=(const cFlowNest&) = delete;

    bool Ok() const { return m_bOk; }

private:
    static inline std::atomic<int32_t> s_nRunBudget{kMaxRuns};

    cPlayWorld& m_World;
    bool m_bOk = false;
};

// Keeps the interpreter context (current object, flow run, command run) of
// the run that is interrupted and gives it back when the nested run is over.
class cFlowContext {
public:
    explicit cFlowContext(cPlayWorld& world);
    ~cFlowContext();
    cFlowContext(const cFlowContext&) = delete;
    cFlowContext& operator=(const cFlowContext&) = delete;

private:
    cPlayWorld& m_World;
    cCharaBase* m_pObj;
    cFlowRun* m_pFlowRun;
    cFlowCmdRun* m_pCmdRun;
};

// A character of a world, watched across a call that may remove it (a
// command that holds the game in a loop whose drawing removes objects):
// Alive() looks for it by its serial number in the list that held it when the
// watch began, without touching it, then checks its id. A character in none of
// the world's lists (tests, tools) counts as alive for as long as its owner
// keeps it.
class cCharaWatch {
public:
    cCharaWatch(cPlayWorld& world, cCharaBase* p);
    bool Alive();
    cCharaBase* Get() { return Alive() ? m_p : nullptr; }

private:
    bool Listed();

    cPlayWorld& m_World;
    cCharaBase* m_p;
    int32_t m_nId = 0;
    uint64_t m_nSeq = 0;
    int32_t m_nList = 0; // 0 none, 1 the characters, 2 the heroes
    size_t m_nSlot = 0;
};

// Writes a line to the report log, once per text for the whole run.
void ReportFlowOnce(const char* szText);
