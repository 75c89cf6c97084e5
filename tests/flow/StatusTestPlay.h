// A small play for flow tests: a 20 x 15 stage at speed level 2, the player's
// hero, a computer-controlled character "me" that runs the commands and a
// second one "foe" in me's target slot 0 (slots 1..3 empty). The play progress,
// the legacy switches and the recorded boxes start fresh for every test.
#pragma once
#include <cstdint>

#include "objects/ObjTestWorld.h"
#include "flow/Progress.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/PlayServices.h"
#include "project/Globals.h"
#include "support/TestEnv.h"

class cCountingServices : public cPlayServices {
public:
    void BuildSightMask() override { ++nSightMasks; }
    int nSightMasks = 0;
};

struct cStatusTestPlay {
    cObjTestWorld t{20, 15, 2};
    cCountingServices services;
    cHero* pHero = nullptr;
    cChara* pMe = nullptr;
    cChara* pFoe = nullptr;

    explicit cStatusTestPlay(bool bHero = true)
    {
        t.world.m_pServices = &services;
        t.world.m_Random.Seed(1);
        SystemData.m_Legacy752 = 0;
        SystemData.m_Legacy819 = 0;
        SystemData.m_Legacy831 = 0;
        CommonVars().assign(1001, 0);
        GameScore() = 0;
        GameLives() = 3;
        if (bHero) {
            pHero = &t.world.m_Heroes.Emplace(t.world);
            cEdChara def;
            def.m_nMaxHP = 30;
            def.m_nMaxSP = 10;
            pHero->Setup(&def, 400, 400, 0);
            pHero->cStageObj::Setup(0, 0, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0);
        }
        pMe = &MakeChara(1, 100, 50);
        pMe->m_nHp = 80;
        pMe->m_nSp = 20;
        pFoe = &MakeChara(2, 40, 0);
        pMe->SetTargetSlot(0, pFoe, 1);
        tw_test::TakeBoxes();
    }
    ~cStatusTestPlay()
    {
        SystemData.m_Legacy752 = 0;
        SystemData.m_Legacy819 = 0;
        SystemData.m_Legacy831 = 0;
    }

    cChara& MakeChara(int32_t nId, int32_t nMaxHp, int32_t nMaxSp)
    {
        cEdChara def;
        def.m_nMaxHP = nMaxHp;
        def.m_nMaxSP = nMaxSp;
        cChara& c = t.world.m_Charas.Emplace(t.world);
        c.Setup(&def, 500, 500, 0);
        c.cStageObj::Setup(nId, 1, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0);
        return c;
    }
};
