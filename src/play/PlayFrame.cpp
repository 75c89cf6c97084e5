// The play state (state 2): one frame of play in the fixed order of its rules.
#include "play/PlayScene.h"

#include <climits>

#include "app/FrameTimer.h"
#include "app/Input.h"
#include "app/MainWindow.h"
#include "base/Log.h"
#include "base/Trunc.h"
#include "flow/CondEngine.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/Shot.h"
#include "objects/Units.h"
#include "play/BlockRules.h"
#include "app/AppInit.h"
#include "app/SceneManager.h"
#include "objects/Movement.h"
#include "objects/ShotList.h"
#include "play/Replay.h"
#include "project/SaveData.h"
#include "project/Globals.h"
#include "platform/messages.h"
#include "stagedata/Inherit.h"

namespace {
constexpr int32_t kUnlimitedLife = INT32_MAX;

bool Crushed(const cCharaBase& c) { return (c.m_bHitLeft && c.m_bHitRight) || (c.m_bHitTop && c.m_bHitBottom); }
} // namespace

// ---------------------------------------------------------------------------
// Time

int32_t cPlayScene::StepTimeLimit(int32_t nDelta)
{
    cPlayWorld& w = m_World;
    if (w.m_bNoTimeLimit) return 0;
    // Counted in frames: at another frame rate the limit counts in units of 60 frames.
    if (!FrameSkipCounter(1, 60)) return 0;
    w.m_nTimeLeft = WrapInt32(int64_t{w.m_nTimeLeft} + nDelta);
    if (w.m_nTimeLeft >= 1000) w.m_nTimeLeft = 999;
    if (w.m_nTimeLeft < 1) {
        w.m_nTimeLeft = 0;
        return 1;
    }
    return 0;
}

void cPlayScene::StepPlayTime()
{
    cPlayWorld& w = m_World;
    if (w.m_nPlayTime >= 599999) return;
    ++w.m_nPlayFrames;
    const int64_t nTime = int64_t{w.m_nPlayFrames} * 100 / 60;
    w.m_nPlayTime = nTime > 599999 ? 599999 : static_cast<int32_t>(nTime);
}

// ---------------------------------------------------------------------------
// Appearance

int32_t cPlayScene::CheckBlockCell(cBlockCell& cell)
{
    if (cell.m_vCond.empty()) return 1;
    if (cell.m_bStayOn && (cell.m_nLatch & 0xFF)) return 1;
    if (!::CheckCondList(m_World, cell.m_vCond, cell.m_nCondMode, m_World.PlayerHero())) return 0;
    cell.m_nLatch = (cell.m_nLatch & ~0xFF) | 1;
    return 1;
}

int32_t cPlayScene::CheckCharaConds(cChara& chara)
{
    cEdChara& def = chara.m_Def;
    if (def.m_vCond.empty()) return 1;
    if (def.m_bStayOn && chara.m_bAppearLatched) return 1;
    if (!::CheckCondList(m_World, def.m_vCond, def.m_nCondMode, &chara)) return 0;
    chara.m_bAppearLatched = 1;
    return 1;
}

int32_t cPlayScene::CheckItemConds(cItem& item)
{
    cEdItem& def = item.m_Def;
    if (def.m_vCond.empty()) return 1;
    if (def.m_bStayOn && item.m_bAppearLatched) return 1;
    if (!::CheckCondList(m_World, def.m_vCond, def.m_nCondMode, m_World.PlayerHero())) return 0;
    item.m_bAppearLatched = 1;
    return 1;
}

void cPlayScene::StepAppearance()
{
    cPlayWorld& w = m_World;
    if (cHero* pHero = w.PlayerHero()) {
        pHero->m_bActive = 1;
        pHero->m_bOnScreen = 1;
    }
    for (uint8_t& n : w.m_WakeGroups) n = 0;
    {
        cObjList<cChara>::cWalk walk(w.m_Charas);
        for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
            cChara* c = w.m_Charas[i];
            if (!c) continue;
            c->m_bActive = CheckCharaConds(*c);
            if (c->m_bActive) {
                c->m_bOnScreen = c->IsOnScreen();
                c->CheckInView(w.m_WakeGroups);
            } else {
                c->m_bOnScreen = 0;
            }
        }
        for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
            cChara* c = w.m_Charas[i];
            if (!c) continue;
            c->m_bActing = c->m_bActive && c->IsAwake(w.m_WakeGroups) ? 1 : 0;
        }
    }
    {
        cObjList<cItem>::cWalk walk(w.m_Items);
        for (size_t i = 0; i < w.m_Items.Size(); ++i) {
            cItem* p = w.m_Items[i];
            if (!p) continue;
            p->m_bActive = CheckItemConds(*p);
            p->m_bOnScreen = p->m_bActive ? p->IsOnScreen() : 0;
        }
    }
    for (size_t i = 0; i < w.m_Shots.Size(); ++i) {
        cShot* p = w.m_Shots[i];
        if (!p) continue;
        p->m_bActive = 1;
        p->m_bOnScreen = p->IsOnScreen();
    }
}

// ---------------------------------------------------------------------------
// Deaths and removals

void cPlayScene::RemoveFromLists(cChara* pChara)
{
    if (!pChara) return;
    pChara->Unlink();
    // Out of every layer list: a pointer left behind would outlive the character.
    for (auto& layer : m_World.m_Layers) layer.remove(pChara);
    m_World.m_Charas.Remove(pChara);
}

void cPlayScene::RemoveQuietly(cChara* pChara) { RemoveFromLists(pChara); }

int32_t cPlayScene::HeroDeath(const char* szCause)
{
    if (szCause) LogDebug(szCause);
    cHero* pHero = m_World.PlayerHero();
    if (!pHero) return 0;
    PlaySE(8);
    if (pHero->Die()) {
        EndOfPlay();
        return 1;
    }
    return 0;
}

int32_t cPlayScene::KillChara(cCharaBase& chara)
{
    if (CharaKind(chara) == 0) return 2;
    if (chara.m_bDying) return 0;
    return chara.Die();
}

int32_t cPlayScene::DefeatChara(cCharaBase& chara)
{
    const int32_t r = KillChara(chara);
    if (r == 1) {
        EndOfPlay();
    } else if (r == 2) {
        HeroDeath(nullptr);
    }
    return r;
}

int32_t cPlayScene::CheckStatusDeaths()
{
    cPlayWorld& w = m_World;
    cHero* pHero = w.PlayerHero();
    if (pHero && pHero->m_nHp <= 0) {
        HeroDeath(nullptr);
        return 1;
    }
    cObjList<cChara>::cWalk walk(w.m_Charas);
    for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
        cChara* c = w.m_Charas[i];
        if (!c) continue;
        if (c->m_bVanished) {
            RemoveFromLists(c);
            continue;
        }
        if (c->m_nHp > 0) continue;
        const int32_t r = DefeatChara(*c);
        if (SystemData.m_DeathDisplay) {
            if (r == 1) {
                if (w.m_Charas[i] == c) RemoveFromLists(c);
                return 1;
            }
            PlaySE(9);
        } else if (w.m_Charas[i] == c) {
            RemoveFromLists(c);
        }
        if (r != 0) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The hero's floor and the screen edges

int32_t cPlayScene::ApplyFloorBlock(cHero& hero)
{
    if (hero.m_bFlying) return 0;
    const int32_t N = Stage.m_nSubSteps < 1 ? 1 : Stage.m_nSubSteps;
    int32_t nResult = 0;
    cBlockCell* pCell = hero.m_pFootBlock;
    if (pCell && hero.m_bFloorEffect <= 0 && pCell->GetHitType(hero.m_nBlockGroup) == 1) {
        hero.m_bNoJump = pCell->m_nFloorKind == 2 ? 1 : 0;
        switch (pCell->m_nFloorKind) {
        case 1: {
            PlaySE(10);
            // A spring throws the hero as a jump of that height: the speed, the jump state and the rise counter.
            const double dSpeed = hero.JumpSpeedForHbl(WrapInt8(pCell->m_nFloorValue));
            hero.m_dVy = dSpeed;
            hero.m_nJumpState = 1;
            hero.m_nJumpAux = RiseSteps(hero.Stage(), dSpeed);
            if (pCell->m_nItemSource != 0) nResult = RunBlockItemEvent(hero);
            break;
        }
        case 3:
            hero.m_nFloorEffect = 3;
            hero.m_dFloorFactor = pCell->m_nFloorValue * 0.01;
            hero.m_bFloorEffect = N;
            break;
        case 4:
        case 5:
            hero.m_nFloorEffect = pCell->m_nFloorKind;
            hero.m_dFloorFactor = pCell->m_nFloorValue * 0.1 / N;
            hero.m_bFloorEffect = N;
            break;
        default: break;
        }
    } else if (pCell && pCell->m_nFloorKind != 2) {
        hero.m_bNoJump = 0;
    }
    if (nResult) return nResult;
    if (hero.m_bFloorEffect > 0) {
        switch (hero.m_nFloorEffect) {
        case 3: hero.m_dVx *= hero.m_dFloorFactor; break;
        case 4:
            hero.m_dVx -= hero.m_dFloorFactor;
            if (hero.m_dCmdVx > 0.0) hero.m_dCmdVx = 0.0;
            break;
        case 5:
            hero.m_dVx += hero.m_dFloorFactor;
            if (hero.m_dCmdVx < 0.0) hero.m_dCmdVx = 0.0;
            break;
        default: break;
        }
        if (--hero.m_bFloorEffect <= 0) EndFloorEffect(hero);
    }
    return 0;
}

void cPlayScene::EndFloorEffect(cHero& hero)
{
    hero.m_bFloorEffect = 0;
    hero.m_nFloorEffect = 0;
    if (SystemData.m_Legacy793) {
        if (hero.m_dVy >= 0.0) hero.m_dVy += 1;
        return;
    }
    const int32_t N = Stage.m_nSubSteps < 1 ? 1 : Stage.m_nSubSteps;
    if (hero.m_dVy >= 0.0 && hero.m_dVy <= 1.0 / N && !hero.m_bRiding && !hero.m_bInAir) {
        const double y = hero.m_dBottom + 4;
        const int32_t nCell = StrongestCellOnEdge(m_World, hero, hero.m_dX, y, hero.m_dRight, y);
        if (CellHitType(m_World, nCell, hero.m_nBlockGroup) == 1) hero.m_dVy = 7.0 / N;
    }
}

void cPlayScene::KeepInScreenX(cHero& hero)
{
    if (!m_World.m_ScrollX.m_bAutoOn && !hero.m_bFlying) return;
    hero.UpdateScreenRect();
    const double dScroll = m_World.m_ScrollX.m_dPos;
    if (hero.m_rcDraw.left < 0) {
        hero.m_bHitLeft = 1;
        hero.m_dX = dScroll + hero.m_nDrawOffX;
        hero.ClampX();
    } else if (hero.m_rcDraw.right >= 640) {
        hero.m_bHitRight = 1;
        hero.m_dX = dScroll + 639 - (hero.m_nDrawW - 1) + hero.m_nDrawOffX;
        hero.ClampX();
    }
}

int32_t cPlayScene::KeepInScreenY(cHero& hero)
{
    if (!m_World.m_ScrollY.m_bAutoOn && !hero.m_bFlying) return 0;
    hero.UpdateScreenRect();
    const double dScroll = m_World.m_ScrollY.m_dPos;
    if (hero.m_rcDraw.top < 0) {
        hero.m_bHitTop = 1;
        hero.m_dY = dScroll + hero.m_nDrawOffY;
        hero.ClampY();
    } else if (hero.m_rcDraw.bottom >= 480) {
        hero.m_bHitBottom = 1;
        hero.m_dY = dScroll + 479 - (hero.m_nDrawH - 1) + hero.m_nDrawOffY;
        hero.ClampY();
        if (!hero.m_bFlying) return 2;
    }
    return 0;
}

void cPlayScene::Ride(cCharaBase& chara)
{
    if (chara.m_bFlying) return;
    cChara* pRidden = FindCharaById(m_World, chara.m_nRideAux2);
    if (!pRidden) return;
    chara.m_dVx += pRidden->m_dX - chara.m_rcRideRef.left;
    if (pRidden->m_bFlying || pRidden->m_bInAir) chara.m_dVy = pRidden->m_dY - chara.m_rcRideRef.top;
    if (CharaKind(chara) == 0) pRidden->FireTriggerEx(16, &chara, 0);
    pRidden->FireTriggerEx(17, &chara, 0);
}

// ---------------------------------------------------------------------------
// Items

int32_t cPlayScene::ApplyItemToHero(cItem& item, cHero& hero)
{
    if (!item.m_bActive || item.m_Def.m_nPickUpMode == 2) return 0;
    if (item.m_Def.m_bPopUp)
        hero.ShowPopupMessage(item.m_Def.m_nGraphicKind, item.m_Def.m_nGraphic, item.m_Def.m_nGraphicSub);
    PlayUserSE(item.m_Def.m_nSound);
    return hero.RunFlowCmds(item.m_Def.m_vCmd);
}

int32_t cPlayScene::HeroTouchItems(cHero& hero)
{
    cPlayWorld& w = m_World;
    cObjList<cItem>::cWalk walk(w.m_Items);
    for (size_t i = 0; i < w.m_Items.Size(); ++i) {
        cItem* p = w.m_Items[i];
        if (!p || !p->m_bActive) continue;
        const int32_t nMode = p->m_Def.m_nPickUpMode;
        if (nMode == 2) continue;
        if (!hero.m_ItemArea.Rect().Overlaps(p->BoxRect())) {
            if (nMode == 1) hero.ForgetItemContact(p->m_nId);
            continue;
        }
        hero.FireTrigger(8);
        if (w.m_Items[i] != p) continue;
        if (nMode == 1) {
            if (!hero.IsNewItemContact(p->m_nId)) continue;
            hero.AddItemContact(p->m_nId);
        }
        const int32_t r = ApplyItemToHero(*p, hero);
        if (nMode == 0 && w.m_Items[i] == p) w.m_Items.Remove(p);
        if (r) return r;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The passes

int32_t cPlayScene::HeroPass(cHero& hero)
{
    cPlayWorld& w = m_World;
    hero.FireTrigger(0);
    if (hero.ProcessFlows(0)) return 2;
    if (w.m_nEndRequest == 1) {
        EndOfPlay();
        return 1;
    }
    if (w.m_nEndRequest == 2) return 2;
    if (w.m_bStatusChanged && CheckStatusDeaths()) return 1;
    const int32_t nFloor = ApplyFloorBlock(hero);
    if (nFloor == 1) {
        EndOfPlay();
        return 1;
    }
    if (nFloor == 2) return 2;
    if (hero.m_bRiding) Ride(hero);
    hero.MoveX();
    KeepInScreenX(hero);
    if (StageCheckBlocksX(w, hero) == 2) return LogDebug("Dead 1"), 2;
    KeepInScreenX(hero);
    hero.ApplyGravity();
    if (hero.MoveY() == 7) return LogDebug("Dead 2"), 2;
    if (KeepInScreenY(hero) == 2) return LogDebug("Dead 3"), 2;
    if (StageCheckBlocksY(w, hero) == 2) return LogDebug("Dead 4"), 2;
    if (KeepInScreenY(hero) == 2) return LogDebug("Dead 5"), 2;
    if (Crushed(hero) && !hero.InFlyModeGrace()) {
        hero.RestorePrevPos();
        return LogDebug("Dead SP"), 2;
    }
    if (MoveAgainstMap(w, hero) == 2 && !hero.m_bDying && !hero.InFlyModeGrace()) return LogDebug("Dead 6"), 2;
    if ((hero.m_bHitLeft || hero.m_bHitRight) && RecheckBlocksX(w, hero) == 2 && !hero.m_bDying) {
        if (hero.InFlyModeGrace()) return 1;
        return LogDebug("Dead 7"), 2;
    }
    if ((hero.m_bHitTop || hero.m_bHitBottom) && RecheckBlocksY(w, hero) == 2 && !hero.m_bDying &&
        !hero.InFlyModeGrace())
        return LogDebug("Dead 8"), 2;
    if (Crushed(hero) && !hero.InFlyModeGrace()) {
        hero.RestorePrevPos();
        return LogDebug("Dead 9"), 2;
    }
    hero.DecayKnockbackX();
    hero.DecayKnockbackY();
    return 0;
}

int32_t cPlayScene::CharaPass(size_t nSlot, int32_t bBlockPass)
{
    cPlayWorld& w = m_World;
    cChara* c = w.m_Charas[nSlot];
    if (!c) return 0;
    // Flows and triggers may remove any character: c is re-checked after each
    // call that can run commands (its slot empties when it goes; the frame's
    // walk keeps the slots in place).
    auto Alive = [&] { return w.m_Charas[nSlot] == c; };
    c->FireTrigger(0);
    if (!Alive()) return 0;
    if (c->ProcessFlows(0)) {
        if (!Alive()) return 0;
        if (!bBlockPass && c->m_bVanished) {
            RemoveQuietly(c);
            return 0;
        }
        const int32_t r = DefeatChara(*c);
        if (SystemData.m_DeathDisplay) {
            if (r == 1) {
                if (Alive()) RemoveFromLists(c);
                return 1;
            }
            PlaySE(9);
        } else if (Alive()) {
            RemoveFromLists(c);
        }
        return r != 0 ? 1 : 0;
    }
    if (!Alive()) return 0;
    if (w.m_bStatusChanged && CheckStatusDeaths()) return 1;
    if (!Alive()) return 0;
    if (!bBlockPass && c->m_bRiding) Ride(*c);
    bool bRemove = false;
    if (c->MoveX() == 4) bRemove = true;
    const int32_t h = StageCheckBlocksX(w, *c);
    c->ApplyGravity();
    const int32_t f = c->MoveY();
    const bool bKilled = f == 7 || h == 2;
    if (f == 8) bRemove = true;
    bool bDeath = false;
    if (bBlockPass) {
        const int32_t v = StageCheckBlocksY(w, *c);
        bDeath = v == 2 || bKilled;
    } else {
        const int32_t u = StageCheckBlocksY(w, *c);
        const int32_t v = MoveAgainstMap(w, *c);
        RecheckBlocksX(w, *c);
        RecheckBlocksY(w, *c);
        bDeath = Crushed(*c) || bKilled || u == 2 || v == 2;
    }
    if (!Alive()) return 0;
    if (bDeath) {
        PlaySE(9);
        const int32_t r = DefeatChara(*c);
        if (r == 1) {
            if (Alive()) RemoveFromLists(c);
            return 1;
        }
        return r != 0 ? 1 : 0;
    }
    if (bRemove) {
        RemoveQuietly(c);
        return 0;
    }
    c->DecayKnockbackX();
    c->DecayKnockbackY();
    return 0;
}

// ---------------------------------------------------------------------------
// The frame

void cPlayScene::StatePlay()
{
    cPlayWorld& w = m_World;
    if (m_bExitRequest) {
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        return;
    }
    if (CheckPauseKey()) {
        m_nSubState = 0;
        m_nState = STATE_PAUSE;
        return;
    }
    if (PollReplayKeys()) return;
    ++w.m_nFrameCount;

    cHero* pHero = w.PlayerHero();
    cInputState& in = vController.At(0);
    if (ReplayPlayback()) {
        in.ClearDirection();
        in.ClearButtons();
        if (Replay.PlayFrame(in.m_wDir, in.m_wButton)) {
            SaveData.RestoreStageStart(1, SceneManager.m_nGameMode, g_bStageAtStart);
            SetStage(1, 1);
            m_nState = STATE_READY;
            m_nOutcome = OUTCOME_REPLAY;
            return;
        }
        in.m_nDirNumber = cInputState::GetDirNumber(in.m_wDir);
        in.RecordHistory();
        in.UpdateCommandBuffers();
    } else {
        if (pHero && pHero->m_bDirLock) in.m_wDir = 0;
        if (pHero && pHero->m_bButtonLock) in.m_wButton = 0;
        if (in.m_wButton == 0) m_bHoldButtons = 0;
        else if (m_bHoldButtons) in.m_wButton = 0;
        in.RecordHistory();
        in.UpdateCommandBuffers();
        if (SystemData.m_ReplayOn) Replay.RecordFrame(in.m_wDir, in.m_wButton);
    }

    StepPlayTime();
    if (StepTimeLimit(-1)) {
        if (pHero && !pHero->m_bDying) HeroDeath(nullptr);
        return;
    }

    if (pHero) pHero->ResetTriggerFlags();
    for (size_t i = 0; i < w.m_Charas.Size(); ++i)
        if (cChara* c = w.m_Charas[i]; c && !c->m_bDying) c->ResetTriggerFlags();

    const int32_t N = Stage.m_nSubSteps < 1 ? 1 : Stage.m_nSubSteps;
    cObjList<cChara>::cWalk walkCharas(w.m_Charas);
    cObjList<cShot>::cWalk walkShots(w.m_Shots);
    cObjList<cItem>::cWalk walkItems(w.m_Items);
    auto HeroDying = [&] { return pHero && pHero->m_bDying; };
    for (int32_t s = 1; s <= N; ++s) {
        w.m_nSubStep = s;
        ++w.m_nSubStepCount;
        StepAppearance();

        // Timed removals.
        if (!HeroDying()) {
            for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
                cChara* c = w.m_Charas[i];
                if (!c || c->m_bDying || c->m_nLifeFrames == kUnlimitedLife) continue;
                if (--c->m_nLifeFrames < 0) RemoveQuietly(c);
            }
            for (size_t i = 0; i < w.m_Items.Size(); ++i) {
                cItem* p = w.m_Items[i];
                if (!p || p->m_nLifeFrames == kUnlimitedLife) continue;
                if (--p->m_nLifeFrames < 0) w.m_Items.Remove(p);
            }
        }

        // Per-sub-step resets.
        for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
            cChara* c = w.m_Charas[i];
            if (!c) continue;
            c->TickInvincible();
            c->ClearContactFlags();
            c->SavePrevPos();
        }
        if (pHero) {
            pHero->TickInvincible();
            pHero->ClearContactFlags();
            pHero->SavePrevPos();
            pHero->KeepFacing();
            pHero->KeepBlockContact();
        }

        w.m_ScrollX.Step();
        w.m_ScrollY.Step();

        // Block characters first: the others collide with where they now are.
        if (!HeroDying()) {
            for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
                cChara* c = w.m_Charas[i];
                if (!c || !c->m_Def.m_bBlockLike || c->m_bDying || !c->m_bActive || !c->m_bActing) continue;
                if (CharaPass(i, 1)) return;
            }
        }

        if (pHero && !HeroDying()) {
            const int32_t r = HeroPass(*pHero);
            if (r == 1) return;
            if (r == 2) {
                HeroDeath(nullptr);
                return;
            }
        }

        if (!HeroDying()) {
            for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
                cChara* c = w.m_Charas[i];
                if (!c || c->m_Def.m_bBlockLike || c->m_bDying || !c->m_bActive || !c->m_bActing) continue;
                if (CharaPass(i, 0)) return;
            }
        }

        // Shots.
        for (size_t i = 0; i < w.m_Shots.Size(); ++i) {
            cShot* p = w.m_Shots[i];
            if (!p) continue;
            if (p->UpdateMotion()) {
                cShotList::Erase(w, *p);
                continue;
            }
            p->ApplyGravity();
            p->MoveY();
            p->MoveX();
            // The stage's rule 4 is the one for the player's shots, rule 3 for the others'.
            if (s == 1 && p->RemovalOn() &&
                IsOutsideKeepArea(*p, Stage.m_Rule[p->m_nControl == 0 ? 4 : 3])) {
                cShotList::Erase(w, *p);
            } else if (p->HitsBlock()) {
                cShotList::Erase(w, *p);
            }
        }

        // Removal rules, once a frame.
        if (s == 1 && !HeroDying()) {
            for (size_t i = 0; i < w.m_Charas.Size(); ++i) {
                cChara* c = w.m_Charas[i];
                if (!c || c->m_bDying || !c->m_bActive) continue;
                const bool bBlock = c->m_Def.m_bBlockLike != 0;
                if (bBlock ? !w.m_bCharaRuleB : !w.m_bCharaRuleA) continue;
                if (c->IsOutsideKeepArea(Stage.m_Rule[bBlock ? 1 : 0])) RemoveQuietly(c);
            }
            if (w.m_bItemRule) {
                for (size_t i = 0; i < w.m_Items.Size(); ++i) {
                    cItem* p = w.m_Items[i];
                    if (p && IsOutsideKeepArea(*p, Stage.m_Rule[2])) w.m_Items.Remove(p);
                }
            }
        }

        if (pHero && !HeroDying()) {
            int32_t r = RunBlockItemEvent(*pHero);
            if (r == 0) r = ObjectContacts();
            if (r == 1) {
                EndOfPlay();
                return;
            }
            if (r == 2) {
                HeroDeath(nullptr);
                return;
            }
        }

        if (pHero && !HeroDying()) {
            const int32_t r = HeroTouchItems(*pHero);
            if (r == 1) {
                EndOfPlay();
                return;
            }
            if (r == 2) {
                HeroDeath(nullptr);
                return;
            }
        }
    }
    DrawPlayScreen(1, 0, 1, 1);
}
