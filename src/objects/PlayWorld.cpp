#include "objects/PlayWorld.h"

#include "base/StateHash.h"
#include "objects/Chara.h"
#include "objects/FlowEngine.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/PlayServices.h"
#include "objects/Shot.h"

void cWaitRec::Set(int32_t nKind, int32_t nValue, int32_t nFrames, int32_t bSkipDelay)
{
    m_nKind = nKind;
    m_nValue = nValue;
    m_nFrames = nFrames;
    m_nCounter = 0;
    m_nDelay = nValue != 0 && nKind == 1 && !bSkipDelay ? 10 : 0;
}

cPlayWorld::cPlayWorld(cCheckedVector<cBlockCell>* pBlockMap)
    : m_pServices(&NullPlayServices()), m_pFlowEngine(&NullFlowEngine()), m_Layers(kLayers),
      m_ShotFactions(kLayers), m_BlockMap(pBlockMap ? *pBlockMap : m_OwnBlockMap), m_StageVars(kStageVars, 0),
      m_WakeGroups(kWakeGroups, 0)
{
    m_ScrollX.m_nAxis = 0;
    m_ScrollX.m_nViewSize = 640;
    m_ScrollX.m_nMargin = kMapMargin;
    m_ScrollY.m_nAxis = 1;
    m_ScrollY.m_nViewSize = 480;
    m_ScrollY.m_nMargin = kMapMargin;
}

cPlayWorld::~cPlayWorld() { ClearObjects(); }

void cPlayWorld::ClearObjects()
{
    m_pCurObj = nullptr;
    m_pCurFlowRun = nullptr;
    m_pCurCmdRun = nullptr;
    for (auto& layer : m_Layers) layer.clear();
    for (auto& faction : m_ShotFactions) faction.clear();
    // Shots first: they leave the shot links of the characters they refer to.
    m_Shots.Clear();
    m_Items.Clear();
    m_Charas.Clear();
    m_Heroes.Clear();
}

void cPlayWorld::HashState(cStateHash& hash) const
{
    hash.Add(m_Random.State());
    m_ScrollX.HashState(hash);
    m_ScrollY.HashState(hash);
    for (size_t i = 0; i < m_Heroes.Size(); ++i)
        if (const cHero* p = m_Heroes[i]) p->HashState(hash);
    for (size_t i = 0; i < m_Charas.Size(); ++i)
        if (const cChara* p = m_Charas[i]) p->HashState(hash);
    for (size_t i = 0; i < m_Items.Size(); ++i)
        if (const cItem* p = m_Items[i]) p->HashState(hash);
    for (size_t i = 0; i < m_Shots.Size(); ++i)
        if (const cShot* p = m_Shots[i]) p->HashState(hash);
    for (int32_t n : m_StageVars) hash.Add(n);
    for (uint8_t n : m_WakeGroups) hash.Add(n);
    hash.Add(m_nEndRequest);
    hash.Add(m_bStatusChanged);
    hash.Add(m_bContactPass);
    hash.Add(m_nNextStageNo);
    hash.Add(m_nHeroCount);
    hash.Add(m_nSubStep);
    hash.Add(m_nSubStepCount);
    hash.Add(m_nFrameCount);
    hash.Add(m_nPlayFrames);
    hash.Add(m_nPlayTime);
    hash.Add(m_nTimeLeft);
    hash.Add(m_nNextCharaId);
    hash.Add(m_nNextItemId);
    hash.Add(m_nNextShotId);
    hash.Add(m_Wait.m_nKind);
    hash.Add(m_Wait.m_nCounter);
    for (int32_t n : m_ContactSteps) hash.Add(n);
}
