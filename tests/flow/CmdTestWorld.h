// A play world for the tests of the object and game commands: characters
// with bodies and flows on a stage at a speed level, play services that
// record what the commands ask of the play scene (spawns, message windows,
// holds), and the sounds played.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "flow/CondEngine.h"
#include "flow/FlowInterp.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/ObjTestWorld.h"
#include "objects/PlayServices.h"
#include "platform/messages.h"
#include "stagedata/FlowCmd.h"

// The sound entries played (system sound n as n, user sound k as k + 16)
// while it lives; the test thread serves the sends as the main thread.
class cSoundRecorder {
public:
    cSoundRecorder()
    {
        platform::OpenMainQueue([this](uint32_t nMsg, platform::WPARAM wParam, platform::LPARAM) -> platform::LRESULT {
            if (nMsg == UM_PLAY_SE) m_vPlayed.push_back(static_cast<int32_t>(wParam));
            return 0;
        });
    }
    ~cSoundRecorder()
    {
        platform::CloseMainQueue();
        // Posts are recorded again, as before any window.
        platform::SetMainWindowPoster(nullptr);
    }
    cSoundRecorder(const cSoundRecorder&) = delete;
    cSoundRecorder& operator=(const cSoundRecorder&) = delete;

    std::vector<int32_t> m_vPlayed;
};

// What the commands asked of the play scene.
class cRecordingServices : public cPlayServices {
public:
    struct cShown {
        cMessageSetup m_Setup;
        int32_t m_hOld = 0;
        int32_t m_bReuse = 0;
        int32_t m_hWin = 0;
    };
    struct cHold {
        cWaitRec m_Wait;    // the wait record when the hold began
        int32_t m_nOpen = 0; // windows open during it
    };

    explicit cRecordingServices(cPlayWorld& world) : m_World(world) {}

    int32_t CheckFlowConds(cCharaBase& chara, cFlowRun& run) override
    {
        if (!run.m_pFlow || run.m_pFlow->m_vCond.empty()) return 1;
        return CheckCondList(m_World, run.m_pFlow->m_vCond, run.m_pFlow->m_nCondMode, &chara);
    }
    void SpawnChara(int32_t, int32_t, int32_t, int32_t, const cEdShot&, const cEdChara&, cCharaBase*) override
    {
        ++m_nSpawned[14];
    }
    void SpawnItem(int32_t, int32_t, const cEdShot&, const cEdItem&) override { ++m_nSpawned[15]; }
    int32_t SpawnBlock(int32_t, int32_t, const cEdShot&, const cEdBlock&) override
    {
        ++m_nSpawned[13];
        return 1;
    }
    // Solid cells under the box's corners.
    int32_t IsPositionBlocked(cStageObj& obj) override { return obj.HitsBlockAtCorners(); }
    int32_t ExitRequested() override { return m_bExit; }

    int32_t FindMessageById(int32_t nId) override
    {
        for (const auto& [hWin, nWinId] : m_Ids)
            if (m_Open.count(hWin) && nWinId == nId) return hWin;
        return 0;
    }
    int32_t MessageSizeMatches(int32_t, const std::string&, int32_t) override { return m_bSameSize; }
    int32_t ShowMessage(const cMessageSetup& setup, int32_t hOld, int32_t bReuse) override
    {
        int32_t hWin = hOld;
        if (!bReuse) {
            if (hOld) m_Open.erase(hOld);
            hWin = ++m_nLastHandle;
        }
        m_Open.insert(hWin);
        if (setup.m_bHasId) m_Ids[hWin] = setup.m_nId;
        m_vShown.push_back({setup, hOld, bReuse, hWin});
        return hWin;
    }
    void CloseMessage(int32_t hWin) override
    {
        m_vClosed.push_back(hWin);
        m_Open.erase(hWin);
    }
    int32_t RunHoldLoop() override
    {
        m_vHolds.push_back({m_World.m_Wait, static_cast<int32_t>(m_Open.size())});
        if (m_fnHold) m_fnHold();
        return 1;
    }

    cPlayWorld& m_World;
    std::map<int32_t, int32_t> m_nSpawned;
    int32_t m_bExit = 0;
    int32_t m_bSameSize = 0;
    int32_t m_nLastHandle = 0;
    std::set<int32_t> m_Open;
    std::map<int32_t, int32_t> m_Ids;
    std::vector<cShown> m_vShown;
    std::vector<int32_t> m_vClosed;
    std::vector<cHold> m_vHolds;
    std::function<void()> m_fnHold; // runs inside each hold
};

// A command of a kind with 20 parameters, lasting nTime tenths of a second.
inline cFlowCmd Cmd(int32_t nKind, std::initializer_list<std::pair<int32_t, int32_t>> params = {},
                    int32_t nTime = 0, int32_t bNoWait = 0)
{
    cFlowCmd cmd;
    cmd.m_nKind = static_cast<int8_t>(nKind);
    cmd.m_vParam.assign(20, 0);
    for (const auto& [i, v] : params) cmd.m_vParam[static_cast<size_t>(i)] = v;
    cmd.m_nTime = static_cast<int16_t>(nTime);
    cmd.m_bNoWait = static_cast<int8_t>(bNoWait);
    cmd.m_nSound = 0;
    return cmd;
}

inline cFlow Flow(std::initializer_list<cFlowCmd> cmds, int32_t nTrigger = 22, int32_t nId = 0)
{
    cFlow flow;
    flow.m_nTrigger = static_cast<int8_t>(nTrigger);
    flow.m_nID = static_cast<int8_t>(nId);
    for (const cFlowCmd& cmd : cmds) flow.m_vCmd.push_back(cmd);
    return flow;
}

struct cCmdTestWorld {
    cObjTestWorld t;
    cPlayWorld& world;
    cRecordingServices services;
    cFlowInterp& engine;

    explicit cCmdTestWorld(int32_t nSpeedLevel = 2, int32_t nWidth = 30, int32_t nHeight = 20)
        : t(nWidth, nHeight, nSpeedLevel), world(t.world), services(t.world), engine(InstallFlowEngine(t.world))
    {
        world.m_pServices = &services;
        // The view at the stage's top-left corner: dots 320..959 across, 320..799 down.
        world.m_ScrollX.m_dPos = 320;
        world.m_ScrollY.m_dPos = 320;
        // Bodies of 32 x 32 dots, so the box is the cell.
        for (int32_t i = 0; i < 4; ++i) t.stage.m_nCharaArea[i] = 32;
    }
    ~cCmdTestWorld()
    {
        world.ClearObjects();
        world.m_pServices = &NullPlayServices();
    }

    int32_t SubSteps() const { return t.stage.m_nSubSteps; }

    // The player's hero at (x, y).
    cHero& AddHero(double x, double y)
    {
        cHero& hero = world.m_Heroes.Emplace(world);
        hero.Setup(nullptr, 0, 0, 0);
        hero.cStageObj::Setup(1, 0, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 1, 0);
        hero.m_nHp = 10;
        Place(hero, x, y);
        return hero;
    }

    // A computer-controlled flyer at (x, y) in layer (and group) nLayer with
    // these flows, the first of them started.
    cChara& AddChara(std::initializer_list<cFlow> flows, double x = 400, double y = 400, int32_t nId = 0,
                     int32_t nLayer = 1, bool bStart = true)
    {
        cEdChara def;
        def.m_vFlow.clear();
        for (const cFlow& flow : flows) def.m_vFlow.push_back(flow);
        DefFlyMode(def) = 1;
        def.m_nGroupNumber = static_cast<int8_t>(nLayer);
        def.m_nDrawLayer = static_cast<int8_t>(nLayer);
        def.m_nMaxHP = 10;
        cChara& chara = world.m_Charas.Emplace(world);
        chara.Spawn(nId ? nId : 100 + static_cast<int32_t>(world.m_Charas.Size()), def, nullptr, x, y, 0);
        chara.m_nHp = 10;
        chara.InitLinks(nullptr);
        Place(chara, x, y);
        world.m_Layers.At(nLayer).push_back(&chara);
        if (bStart && !chara.m_FlowRuns.empty()) Start(chara, 0);
        return chara;
    }

    void Start(cCharaBase& chara, size_t nFlow)
    {
        cCharaBase* pOuter = world.m_pCurObj;
        world.m_pCurObj = &chara;
        engine.StartFlow(chara.m_FlowRuns[nFlow]);
        world.m_pCurObj = pOuter;
    }

    static void Place(cCharaBase& c, double x, double y)
    {
        c.m_dX = x;
        c.m_dY = y;
        c.ClampX();
        c.ClampY();
        c.cStageObj::UpdateScreenRect();
        c.m_bActive = 1;
        c.m_bOnScreen = c.IsOnScreen();
    }

    // One flows pass of the character (a sub-step's).
    int32_t Pass(cCharaBase& chara) { return chara.ProcessFlows(0); }
};
