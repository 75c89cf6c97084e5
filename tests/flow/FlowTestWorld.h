// A small play world with the flow interpreter installed, characters built
// from definitions in memory, and a condition gate of flows as the play scene
// has it, for tests of the interpreter.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "flow/CondEngine.h"
#include "flow/FlowInterp.h"
#include "objects/Chara.h"
#include "objects/ObjTestWorld.h"
#include "objects/PlayServices.h"
#include "stagedata/FlowCmd.h"

// The play scene's flow gate: the flow's conditions with the stay-true latch.
class cFlowTestServices : public cPlayServices {
public:
    explicit cFlowTestServices(cPlayWorld& world) : m_World(world) {}
    int32_t CheckFlowConds(cCharaBase& chara, cFlowRun& run) override
    {
        if (!run.m_pFlow || run.m_pFlow->m_vCond.empty()) return 1;
        if (run.m_pFlow->m_bStayTrue && run.m_bCondLatched) return 1;
        if (!CheckCondList(m_World, run.m_pFlow->m_vCond, run.m_pFlow->m_nCondMode, &chara)) return 0;
        run.m_bCondLatched = 1;
        return 1;
    }

private:
    cPlayWorld& m_World;
};

// A command of a kind; p0 carries a tag the recorders log.
inline cFlowCmd MakeCmd(int32_t nKind, int32_t nTag, int32_t bNoWait = 0, int32_t nTime = 0)
{
    cFlowCmd cmd;
    cmd.m_nKind = static_cast<int8_t>(nKind);
    cmd.m_vParam.assign(20, 0);
    cmd.m_vParam[0] = nTag;
    cmd.m_bNoWait = static_cast<int8_t>(bNoWait);
    cmd.m_nTime = static_cast<int16_t>(nTime);
    return cmd;
}

inline cFlow MakeFlow(int32_t nTrigger, std::initializer_list<cFlowCmd> cmds)
{
    cFlow flow;
    flow.m_nTrigger = static_cast<int8_t>(nTrigger);
    for (const cFlowCmd& cmd : cmds) flow.m_vCmd.push_back(cmd);
    return flow;
}

struct cFlowTestWorld : cObjTestWorld {
    cFlowTestServices services{world};
    cFlowInterp& engine;

    explicit cFlowTestWorld(int32_t nWidth = 20, int32_t nHeight = 15, int32_t nSpeedLevel = 1)
        : cObjTestWorld(nWidth, nHeight, nSpeedLevel), engine(InstallFlowEngine(world))
    {
        world.m_pServices = &services;
    }
    ~cFlowTestWorld() { world.m_pServices = &NullPlayServices(); }

    // A character of the world with these flows installed.
    cChara& AddChara(std::initializer_list<cFlow> flows, int32_t nId = 1)
    {
        cEdChara def;
        def.m_vFlow.clear();
        for (const cFlow& flow : flows) def.m_vFlow.push_back(flow);
        cChara& chara = world.m_Charas.Emplace(world);
        chara.Setup(&def, 0, 0, 0);
        chara.m_nId = nId;
        chara.m_nControl = 1;
        chara.SetFlows(chara.m_Def.m_vFlow, 0, -1);
        return chara;
    }
};
