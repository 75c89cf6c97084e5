// Object contacts of one sub-step (shots against characters, characters
// against characters, shots against shots) and the block item event.
#include "play/PlayScene.h"

#include <vector>

#include "app/MainWindow.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/Shot.h"
#include "play/BlockRules.h"
#include "play/PlayLinks.h"
#include "project/Globals.h"
#include "stagedata/Inherit.h"

namespace {

// A pointer taken from a list stays usable only while nothing was removed
// from that list, or while the list still holds it.
template <class T>
bool StillThere(const cObjList<T>& list, const T* p, uint64_t& nSeen)
{
    if (list.Removals() == nSeen) return true;
    nSeen = list.Removals();
    return list.Contains(p);
}

bool StillThereChara(cPlayWorld& w, const cCharaBase* p, uint64_t& nSeen)
{
    if (p == w.PlayerHero()) return true;
    return StillThere(w.m_Charas, static_cast<const cChara*>(p), nSeen);
}

bool ShotCarriesSomething(const cShot& s)
{
    int32_t nSource = 0, nIndex = 0;
    return s.Power() != 0 || s.ImpactPower() != 0 || ShotItem(s, nSource, nIndex);
}

} // namespace

int32_t cPlayScene::RunBlockItemEvent(cHero& hero)
{
    if (hero.m_bFlying) return 0;
    cPlayWorld& w = m_World;
    const int32_t N = Stage.m_nSubSteps < 1 ? 1 : Stage.m_nSubSteps;
    bool bRan = false;
    cBlockCell* pCell = hero.m_pFootBlock;
    if (pCell && pCell->GetHitType(hero.m_nBlockGroup) == 1 && hero.m_nBlockTimer == 0 && pCell->m_nItemSource != 0) {
        if (const cEdItem* pDef = GetItemDef(pCell->m_nItemSource, pCell->m_nItemIndex)) {
            cEdItem def = *pDef;
            cItem item(w);
            ItemSetup(item, 0, def, 0);
            const int32_t r = ApplyItemToHero(item, hero);
            if (r) return r;
        }
        hero.m_nBlockTimer = N * 60;
        bRan = true;
    }
    if (hero.m_bInAir) {
        hero.m_nBlockTimer = 0;
    } else if (hero.m_nBlockTimer > 0) {
        --hero.m_nBlockTimer;
    }
    if (!bRan && hero.m_pFootBlock) {
        const int32_t nFoot = static_cast<int32_t>(hero.m_pFootBlock - w.m_BlockMap.data());
        if (nFoot != hero.m_nLandCell) {
            hero.m_nBlockTimer = 0;
            EndFloorEffect(hero);
        }
    }
    return 0;
}

int32_t cPlayScene::ObjectContacts()
{
    cPlayWorld& w = m_World;
    const int32_t bOnScreenOnly = Stage.m_bContactOnScreen;
    const int32_t nSub = w.m_nSubStep - 1;
    const bool bShotStep =
        nSub >= 0 && nSub < static_cast<int32_t>(w.m_ContactSteps.size()) && w.m_ContactSteps[static_cast<size_t>(nSub)];
    w.m_bContactPass = 1;
    struct cPassEnd {
        cPlayWorld& w;
        ~cPassEnd() { w.m_bContactPass = 0; }
    } passEnd{w};

    cObjList<cShot>::cWalk walkShots(w.m_Shots);
    cObjList<cChara>::cWalk walkCharas(w.m_Charas);
    uint64_t nCharaSeen = w.m_Charas.Removals();
    uint64_t nShotSeen = w.m_Shots.Removals();

    // Shots against characters.
    if (bShotStep) {
        for (int32_t i = 0; i < cPlayWorld::kLayers; ++i) {
            for (int32_t j = 0; j < cPlayWorld::kLayers; ++j) {
                if (i == j) continue;
                const std::vector<cShot*> vShots(w.m_ShotFactions.At(i).begin(), w.m_ShotFactions.At(i).end());
                if (vShots.empty() || w.m_Layers.At(j).empty()) continue;
                // The layer as it stands before each shot, taken again only when a
                // hit removed or added characters.
                std::vector<cCharaBase*> vCharas(w.m_Layers.At(j).begin(), w.m_Layers.At(j).end());
                uint64_t nLayerSeen = w.m_Charas.Removals();
                for (cShot* s : vShots) {
                    if (!StillThere(w.m_Shots, s, nShotSeen) || s->m_bRemoveRequest) continue;
                    if (bOnScreenOnly && !s->m_bOnScreen) continue;
                    bool bRemove = false;
                    if (w.m_Charas.Removals() != nLayerSeen || w.m_Layers.At(j).size() != vCharas.size()) {
                        vCharas.assign(w.m_Layers.At(j).begin(), w.m_Layers.At(j).end());
                        nLayerSeen = w.m_Charas.Removals();
                    }
                    for (cCharaBase* c : vCharas) {
                        if (!StillThereChara(w, c, nCharaSeen) || !StillThere(w.m_Shots, s, nShotSeen)) continue;
                        if (!c->m_bActive || c->m_bDying || (bOnScreenOnly && !c->m_bOnScreen)) continue;
                        if (CharaShotImmune(*c) == 2) continue;
                        if (!c->m_ShotArea.Rect().Overlaps(s->m_HitArea.Rect())) continue;
                        bool bAlready = false;
                        for (int32_t nId : s->m_HitList) bAlready = bAlready || nId == c->m_nId;
                        if (bAlready) continue;
                        const bool bCarries = ShotCarriesSomething(*s);
                        bool bApplies = bCarries ? !c->IsInvincible() : !SystemData.m_Legacy763B;
                        if (bCarries && c->IsInvincible()) continue;
                        c->FireTriggerEx(7, s->m_pShooter, 0);
                        if (s->m_pShooter && ShotIsAttack(*s))
                            s->m_pShooter->FireTriggerEx(20, c, ShotAttackByte(*s));
                        if (bApplies) {
                            const int32_t bDead = c->TakeShotHit(*s);
                            c->FireShotHitTriggers(*s);
                            if (!bDead) {
                                PlaySE(7);
                                if (SystemData.m_Legacy763B || bCarries) c->StartInvincible();
                            } else {
                                if (CharaKind(*c) == 1) PlaySE(9);
                                const int32_t r = KillChara(*c);
                                if (r == 1 || r == 2) return r;
                            }
                        }
                        if (!StillThere(w.m_Shots, s, nShotSeen)) break;
                        const int32_t bBlock = c != w.PlayerHero() && StillThereChara(w, c, nCharaSeen)
                                                   ? static_cast<cChara*>(c)->m_Def.m_bBlockLike
                                                   : 0;
                        if (!ShotRemovedOnHit(*s) || ShotPierce(*s, bBlock) == 1) {
                            if (StillThereChara(w, c, nCharaSeen)) s->m_HitList.push_back(c->m_nId);
                        } else {
                            bRemove = true;
                        }
                        int32_t nSource = 0, nIndex = 0;
                        if (ShotItem(*s, nSource, nIndex)) {
                            if (const cEdItem* pDef = GetItemDef(static_cast<int8_t>(nSource), static_cast<int16_t>(nIndex))) {
                                cEdItem def = *pDef;
                                cItem item(w);
                                ItemSetup(item, 0, def, 0);
                                if (cHero* pHero = w.PlayerHero()) {
                                    const int32_t r = ApplyItemToHero(item, *pHero);
                                    if (r) return r;
                                }
                            }
                        }
                        if (bRemove) break;
                    }
                    if (bRemove && StillThere(w.m_Shots, s, nShotSeen) && !s->m_bRemoveRequest) ShotErase(w, s);
                }
            }
        }
    }

    // Shots flagged for removal during the pass.
    for (size_t k = 0; k < w.m_Shots.Size(); ++k) {
        cShot* s = w.m_Shots[k];
        if (s && s->m_bRemoveRequest) ShotErase(w, s);
    }

    // Characters against characters.
    for (int32_t i = 0; i < cPlayWorld::kLayers; ++i) {
        for (int32_t j = i + 1; j < cPlayWorld::kLayers; ++j) {
            const std::vector<cCharaBase*> vU(w.m_Layers.At(i).begin(), w.m_Layers.At(i).end());
            for (cCharaBase* u : vU) {
                const std::vector<cCharaBase*> vW(w.m_Layers.At(j).begin(), w.m_Layers.At(j).end());
                for (cCharaBase* v : vW) {
                    if (!StillThereChara(w, u, nCharaSeen)) break;
                    if (!StillThereChara(w, v, nCharaSeen)) continue;
                    auto Takes = [&](const cCharaBase* p) {
                        const bool bBlock = p != w.PlayerHero() && static_cast<const cChara*>(p)->m_Def.m_bBlockLike;
                        return p->m_bActive && !p->m_bDying && !bBlock && (!bOnScreenOnly || p->m_bOnScreen);
                    };
                    if (!Takes(u) || !Takes(v)) continue;
                    if (!u->m_BodyArea.Rect().Overlaps(v->m_BodyArea.Rect())) continue;
                    // Touch triggers, each way.
                    auto Touch = [&](cCharaBase& a, cCharaBase& b) {
                        if (a.IsImmuneTo(b.m_nId)) return;
                        cCharaBase* pParent = b.Parent();
                        if (pParent && b.m_bActsForParent) {
                            a.FireTriggerEx(4, pParent, 0);
                            pParent->FireTriggerEx(20, &a, b.m_nParentFlowId);
                        } else {
                            a.FireTriggerEx(4, &b, 0);
                        }
                    };
                    Touch(*u, *v);
                    Touch(*v, *u);
                    if (!StillThereChara(w, u, nCharaSeen) || !StillThereChara(w, v, nCharaSeen)) continue;
                    // Body hits, each way.
                    bool bHitU = false, bHitV = false, bDeadU = false, bDeadV = false;
                    auto Body = [&](cCharaBase& a, cCharaBase& b, bool& bHit, bool& bDead) {
                        if (a.IsImmuneTo(b.m_nId)) return;
                        if (b.m_Def.m_nPower == 0 && b.m_Def.m_nImpact == 0) return;
                        bDead = a.TakeBodyHit(b) != 0;
                        bHit = true;
                        if (SystemData.m_Legacy763A) a.FireBodyHitTriggers(b);
                    };
                    Body(*u, *v, bHitU, bDeadU);
                    Body(*v, *u, bHitV, bDeadV);
                    if (!SystemData.m_Legacy763A) {
                        if (bHitU) u->FireBodyHitTriggers(*v);
                        if (bHitV) v->FireBodyHitTriggers(*u);
                    }
                    if (!bHitU && !bHitV) continue;
                    PlaySE(7);
                    const int32_t nIdU = u->m_nId, nIdV = v->m_nId;
                    auto After = [&](cCharaBase& a, bool bHit, bool bDead, int32_t nOther) -> int32_t {
                        if (!bHit || !StillThereChara(w, &a, nCharaSeen)) return 0;
                        if (bDead) {
                            if (CharaKind(a) == 1) PlaySE(9);
                            return KillChara(a);
                        }
                        a.StartInvincibleFrom(nOther);
                        return 0;
                    };
                    int32_t r = After(*u, bHitU, bDeadU, nIdV);
                    if (r == 1 || r == 2) return r;
                    if (StillThereChara(w, v, nCharaSeen)) {
                        r = After(*v, bHitV, bDeadV, nIdU);
                        if (r == 1 || r == 2) return r;
                    }
                }
            }
        }
    }

    // Shots against shots.
    for (int32_t i = 0; i < cPlayWorld::kLayers; ++i) {
        for (int32_t j = i + 1; j < cPlayWorld::kLayers; ++j) {
            const std::vector<cShot*> vA(w.m_ShotFactions.At(i).begin(), w.m_ShotFactions.At(i).end());
            for (cShot* a : vA) {
                if (!StillThere(w.m_Shots, a, nShotSeen)) continue;
                bool bEraseA = false;
                const std::vector<cShot*> vB(w.m_ShotFactions.At(j).begin(), w.m_ShotFactions.At(j).end());
                for (cShot* b : vB) {
                    if (!StillThere(w.m_Shots, b, nShotSeen)) continue;
                    if (!a->BoxRect().Overlaps(b->BoxRect())) continue;
                    const bool bA = ShotBreakable(*a) != 0, bB = ShotBreakable(*b) != 0;
                    if (!bA && !bB) continue;
                    if (bB && !bA) {
                        ShotErase(w, b);
                    } else if (bA && !bB) {
                        bEraseA = true;
                    } else {
                        const int32_t nA = ShotStrength(*a), nB = ShotStrength(*b);
                        if (nA <= nB) bEraseA = true;
                        if (nB <= nA) ShotErase(w, b);
                    }
                }
                if (bEraseA && StillThere(w.m_Shots, a, nShotSeen)) ShotErase(w, a);
            }
        }
    }
    return 0;
}
