// Object contacts of one sub-step (shots against characters, characters
// against characters, shots against shots) and the block item event.
#include "play/PlayScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "app/MainWindow.h"
#include "base/Trunc.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/Shot.h"
#include "play/BlockRules.h"
#include "objects/ShotList.h"
#include "play/RectGrid.h"
#include "project/Globals.h"
#include "stagedata/Inherit.h"

namespace {

// An object of a list met by a contact pass, with its serial number there:
// whether it is still in the list is asked without touching it. A kill runs
// the character's death flows, which may hold the game, and the hold's
// drawing removes and destroys dying characters whose display has ended.
template <class T>
struct tSeen {
    T* p = nullptr;
    uint64_t nSeq = 0;
    uint64_t nRemovals = 0; // of its list, when it was last seen there
    size_t nSlot = 0;
};
template <class T, class L>
tSeen<T> Seen(const cObjList<L>& list, T* p)
{
    return {p, p->m_nListSeq, list.Removals(), SIZE_MAX};
}

// Nothing removed from the list since it was last seen there: it is there.
template <class T, class L>
bool StillThere(const cObjList<L>& list, tSeen<T>& seen)
{
    if (list.Removals() == seen.nRemovals) return true;
    if (!list.Holds(seen.p, seen.nSeq, seen.nSlot)) return false;
    seen.nRemovals = list.Removals();
    return true;
}

bool StillThereChara(cPlayWorld& w, tSeen<cCharaBase>& seen)
{
    if (seen.p == w.PlayerHero()) return true;
    return StillThere(w.m_Charas, seen);
}

// The character layers as a contact pass walks them: every layer's
// characters in list order (layer 0 first, then layer 1, ...), their body or
// shot areas, and one grid (cRectGrid) of them all that tells which may overlap
// a rectangle. The pass walks the shots (or characters) of one list against
// each other layer in turn and asks, for each of them and each layer, the
// candidates in list order, so the pairs meet in the order of the plain
// all-pairs walk; the grid is asked once per walker (what it gave is kept while
// the view and the walker's rectangle stay the same), and a walker with no
// candidate in a layer is passed over there at once. Every character is in the
// grid; the walk tests the rest itself. Hits run commands that may remove, add
// or move characters: the view is taken again when a layer lost or gained one
// or when any character's area changed (the world counts such changes).
class cLayersView {
public:
    static constexpr int32_t kLayers = cPlayWorld::kLayers;

    void Take(cPlayWorld& w, int32_t bShotArea)
    {
        m_pWorld = &w;
        m_bShotArea = bShotArea;
        ++m_nTakes;
        m_v.clear();
        m_vRect.clear();
        m_vLayer.clear();
        for (int32_t j = 0; j < kLayers; ++j) {
            m_aOff[j] = m_v.size();
            for (cCharaBase* p : w.m_Layers.At(j)) {
                m_v.push_back(Seen(w.m_Charas, p));
                m_vRect.push_back(m_bShotArea ? p->m_ShotArea.Rect() : p->m_BodyArea.Rect());
                m_vLayer.push_back(static_cast<uint8_t>(j));
            }
        }
        m_aOff[kLayers] = m_v.size();
        m_nRemovals = w.m_Charas.Removals();
        m_nSlots = w.m_Charas.Size();
        m_nAreaMoves = w.m_nAreaMoves;
        m_Grid.Build(m_vRect);
    }
    // Taken once and kept while nothing changed.
    void Keep(cPlayWorld& w, int32_t bShotArea)
    {
        if (m_nTakes == 0 || Changed()) Take(w, bShotArea);
    }
    // A layer lost or gained characters, or one of them moved. A character
    // joins a layer only after it joined the character list, whose slots do
    // not close up during the pass (it holds a walk of the list).
    bool Changed() const
    {
        const cPlayWorld& w = *m_pWorld;
        return w.m_Charas.Removals() != m_nRemovals || w.m_Charas.Size() != m_nSlots ||
               w.m_nAreaMoves != m_nAreaMoves;
    }

    // Layer j as taken: its size and its character at position k.
    size_t Size(int32_t j) const { return m_aOff[j + 1] - m_aOff[j]; }
    tSeen<cCharaBase>& At(int32_t j, size_t k) { return m_v[m_aOff[j] + k]; }
    std::vector<tSeen<cCharaBase>> Layer(int32_t j) const
    {
        return {m_v.begin() + static_cast<std::ptrdiff_t>(m_aOff[j]),
                m_v.begin() + static_cast<std::ptrdiff_t>(m_aOff[j + 1])};
    }

    // After Take: the position in layer j to go on from, having dealt with
    // the character that stood at nOld in the layer as it was (vOld).
    size_t ResumeAfter(int32_t j, const std::vector<tSeen<cCharaBase>>& vOld, size_t nOld) const
    {
        std::map<const cCharaBase*, size_t> pos;
        for (size_t k = 0; k < Size(j); ++k) pos.emplace(m_v[m_aOff[j] + k].p, k);
        for (size_t k = nOld; k < vOld.size(); ++k) {
            auto it = pos.find(vOld[k].p);
            if (it != pos.end()) return k == nOld ? it->second + 1 : it->second;
        }
        return Size(j);
    }

    // A new list of walkers (nWalkers of them) begins: nothing asked yet.
    void BeginWalk(size_t nWalkers)
    {
        m_vAsked.assign(nWalkers, tAsked{});
        m_vFlat.clear();
    }
    // Walker q with rectangle r has no candidate in layer j (as taken).
    bool Misses(size_t q, const cRectD& r, int32_t j)
    {
        return (Ask(q, r).nLayers & (1u << j)) == 0;
    }
    // The same, known without looking at the walker: the view has not changed
    // since it was asked, and no shot has moved (a walking character that
    // moved has changed the view).
    bool KnownMiss(size_t q, int32_t j) const
    {
        const tAsked& a = m_vAsked[q];
        return a.nTake == m_nTakes && a.nShotMoves == m_pWorld->m_nShotMoves && !Changed() &&
               (a.nLayers & (1u << j)) == 0;
    }
    // Positions in layer j from nFrom on whose area may overlap r (the
    // rectangle of walker q), ascending.
    void Candidates(size_t q, const cRectD& r, int32_t j, size_t nFrom, std::vector<uint32_t>& vOut)
    {
        const tAsked& a = Ask(q, r);
        vOut.clear();
        const uint32_t nLo = static_cast<uint32_t>(m_aOff[j] + nFrom), nHi = static_cast<uint32_t>(m_aOff[j + 1]);
        const auto itEnd = m_vFlat.begin() + a.nEnd;
        for (auto it = std::lower_bound(m_vFlat.begin() + a.nBegin, itEnd, nLo); it != itEnd && *it < nHi; ++it)
            vOut.push_back(*it - static_cast<uint32_t>(m_aOff[j]));
    }

private:
    struct tAsked {
        uint64_t nTake = 0; // the Take it was asked in; 0 not yet
        uint64_t nShotMoves = 0;
        cRectD r;
        uint32_t nBegin = 0, nEnd = 0; // in m_vFlat
        uint32_t nLayers = 0;          // bit j: a candidate in layer j
    };
    const tAsked& Ask(size_t q, const cRectD& r)
    {
        tAsked& a = m_vAsked[q];
        if (a.nTake == m_nTakes && a.r.left == r.left && a.r.top == r.top && a.r.right == r.right &&
            a.r.bottom == r.bottom)
            return a;
        m_Grid.Query(r, 0, m_vQuery);
        a.nTake = m_nTakes;
        a.nShotMoves = m_pWorld->m_nShotMoves;
        a.r = r;
        a.nBegin = static_cast<uint32_t>(m_vFlat.size());
        a.nLayers = 0;
        for (uint32_t g : m_vQuery) {
            m_vFlat.push_back(g);
            a.nLayers |= 1u << m_vLayer[g];
        }
        a.nEnd = static_cast<uint32_t>(m_vFlat.size());
        return a;
    }

    cPlayWorld* m_pWorld = nullptr;
    int32_t m_bShotArea = 0;
    uint64_t m_nTakes = 0;
    uint64_t m_nRemovals = 0;
    size_t m_nSlots = 0;
    uint64_t m_nAreaMoves = 0;
    std::vector<tSeen<cCharaBase>> m_v;
    std::vector<cRectD> m_vRect;
    std::vector<uint8_t> m_vLayer;
    size_t m_aOff[kLayers + 1] = {};
    cRectGrid m_Grid;
    std::vector<tAsked> m_vAsked;
    std::vector<uint32_t> m_vFlat;
    std::vector<uint32_t> m_vQuery;
};

bool ShotCarriesSomething(const cShot& s)
{
    int32_t nSource = 0, nIndex = 0;
    return s.Power() != 0 || s.ImpactPower() != 0 || s.DropItem(nSource, nIndex);
}

} // namespace

int32_t cPlayScene::RunBlockItemEvent(cHero& hero)
{
    if (hero.m_bFlying) return 0;
    cPlayWorld& w = m_World;
    bool bRan = false;
    cBlockCell* pCell = hero.m_pFootBlock;
    if (pCell && pCell->GetHitType(hero.m_nBlockGroup) == 1 && hero.m_nBlockTimer == 0 && pCell->m_nItemSource != 0) {
        if (const cEdItem* pDef = GetItemDef(pCell->m_nItemSource, pCell->m_nItemIndex)) {
            cEdItem def = *pDef;
            cItem item(w);
            item.Setup(0, def, 0);
            // Set up as a placed item it would be inactive until an appearance
            // step that never comes, and a given item that is inactive does
            // nothing: it is given now, so it is active.
            item.m_bActive = 1;
            const int32_t r = ApplyItemToHero(item, hero);
            if (r) return r;
        }
        hero.m_nBlockTimer = WrapInt32(int64_t{Stage.m_nSubSteps} * 60);
        bRan = true;
    }
    if (hero.m_bInAir) {
        hero.m_nBlockTimer = 0;
    } else if (hero.m_nBlockTimer > 0) {
        --hero.m_nBlockTimer;
    }
    if (!bRan && hero.m_pFootBlock) {
        const int32_t nFoot = static_cast<int32_t>(hero.m_pFootBlock - w.m_BlockMap.data());
        if (nFoot != hero.m_nPrevLandCell) {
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
    const bool bShotStep = w.m_ContactSteps.At(w.m_nSubStep - 1) != 0;
    w.m_bContactPass = 1;
    struct cPassEnd {
        cPlayWorld& w;
        ~cPassEnd() { w.m_bContactPass = 0; }
    } passEnd{w};

    cObjList<cShot>::cWalk walkShots(w.m_Shots);
    cObjList<cChara>::cWalk walkCharas(w.m_Charas);
    std::vector<uint32_t> vCand;

    // Shots against characters: every shot of faction i against the
    // characters of every other layer j, in list order.
    if (bShotStep) {
        cLayersView view;
        for (int32_t i = 0; i < cPlayWorld::kLayers; ++i) {
            // Faction i's shots as the walk of each layer begins: the same list
            // as for the layer before while no shot left or joined it.
            std::vector<cShot*> vShots;
            uint64_t nShotRemovals = 0;
            size_t nShotCount = SIZE_MAX;
            for (int32_t j = 0; j < cPlayWorld::kLayers; ++j) {
                if (i == j) continue;
                const cShotFaction& faction = w.m_ShotFactions.At(i);
                if (faction.empty() || w.m_Layers.At(j).empty()) continue;
                if (faction.size() != nShotCount || w.m_Shots.Removals() != nShotRemovals) {
                    vShots.clear();
                    for (size_t n = 0; n < faction.Places(); ++n)
                        if (cShot* s = faction.ShotAt(n)) vShots.push_back(s);
                    nShotCount = faction.size();
                    nShotRemovals = w.m_Shots.Removals();
                    view.BeginWalk(vShots.size());
                }
                view.Keep(w, 1);
                for (size_t ns = 0; ns < vShots.size(); ++ns) {
                    if (view.KnownMiss(ns, j)) continue;
                    cShot* s = vShots[ns];
                    if (s->m_bRemoveRequest) continue;
                    if (bOnScreenOnly && !s->m_bOnScreen) continue;
                    if (view.Changed()) view.Take(w, 1);
                    if (view.Misses(ns, s->m_HitArea.Rect(), j)) continue;
                    bool bRemove = false;
                    size_t nNext = 0;
                    for (bool bAgain = true; bAgain && !bRemove;) {
                        bAgain = false;
                        view.Candidates(ns, s->m_HitArea.Rect(), j, nNext, vCand);
                        for (uint32_t k : vCand) {
                            cCharaBase* c = view.At(j, k).p;
                            nNext = k + 1;
                            if (!c->m_bActive || c->m_bDying || (bOnScreenOnly && !c->m_bOnScreen)) continue;
                            // Invincible with shots passing through (mode 2): never hit.
                            if (DefInvincibleMode(c->m_Def) == 2) continue;
                            if (!c->m_ShotArea.Rect().Overlaps(s->m_HitArea.Rect())) continue;
                            bool bAlready = false;
                            for (int32_t nId : s->m_HitList) bAlready = bAlready || nId == c->m_nId;
                            if (bAlready) continue;
                            const bool bCarries = ShotCarriesSomething(*s);
                            if (bCarries && c->IsInvincible()) continue;
                            const bool bApplies = bCarries || !SystemData.m_Legacy763B;
                            c->FireTriggerEx(7, s->m_pShooter, 0);
                            if (s->m_pShooter && s->CreditsOwner())
                                s->m_pShooter->FireTriggerEx(20, c, s->CreditFlowId());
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
                            // Nothing run by the hit removes C or S: C becomes dying only once its
                            // death flows and held item are done, and shots are only flagged
                            // during the pass.
                            const int32_t bBlock =
                                c != w.PlayerHero() ? static_cast<cChara*>(c)->m_Def.m_bBlockLike : 0;
                            if (!s->RemovalOn() || s->Pierce(bBlock) == 1) {
                                s->m_HitList.push_back(c->m_nId);
                            } else {
                                bRemove = true;
                            }
                            int32_t nSource = 0, nIndex = 0;
                            if (s->DropItem(nSource, nIndex)) {
                                if (const cEdItem* pDef =
                                        GetItemDef(static_cast<int8_t>(nSource), static_cast<int16_t>(nIndex))) {
                                    cEdItem def = *pDef;
                                    cItem item(w);
                                    item.Setup(0, def, 0);
                                    item.m_bActive = 1; // given now, as the block item event's
                                    if (cHero* pHero = w.PlayerHero()) {
                                        const int32_t r = ApplyItemToHero(item, *pHero);
                                        if (r) return r;
                                    }
                                }
                            }
                            if (bRemove) break;
                            // Commands that ran may have changed the layer: go on from
                            // after this character in the layer as it is now.
                            if (view.Changed()) {
                                const std::vector<tSeen<cCharaBase>> vOld = view.Layer(j);
                                view.Take(w, 1);
                                nNext = view.ResumeAfter(j, vOld, k);
                                bAgain = true;
                                break;
                            }
                        }
                    }
                    if (bRemove && !s->m_bRemoveRequest) cShotList::Erase(w, *s);
                }
            }
        }
    }

    // Shots flagged for removal during the pass (or late in the one before).
    if (w.m_nShotRemoveRequests != w.m_nShotRemoveRequestsSwept) {
        for (size_t k = 0; k < w.m_Shots.Size(); ++k) {
            cShot* s = w.m_Shots[k];
            if (s && s->m_bRemoveRequest) cShotList::Erase(w, *s);
        }
        w.m_nShotRemoveRequestsSwept = w.m_nShotRemoveRequests;
    }

    // Characters against characters: every character U of layer i against
    // every character W of a later layer j, in list order.
    auto Takes = [&](const cCharaBase* p) {
        const bool bBlock = p != w.PlayerHero() && static_cast<const cChara*>(p)->m_Def.m_bBlockLike;
        return p->m_bActive && !p->m_bDying && !bBlock && (!bOnScreenOnly || p->m_bOnScreen);
    };
    cLayersView view;
    for (int32_t i = 0; i < cPlayWorld::kLayers; ++i) {
        // Layer i's characters as the walk of each later layer begins: the
        // same list as for the layer before while nobody left or joined it.
        std::vector<tSeen<cCharaBase>> vU;
        uint64_t nURemovals = 0;
        size_t nUCount = SIZE_MAX;
        for (int32_t j = i + 1; j < cPlayWorld::kLayers; ++j) {
            const std::list<cCharaBase*>& layer = w.m_Layers.At(i);
            if (layer.empty() || w.m_Layers.At(j).empty()) continue;
            if (layer.size() != nUCount || w.m_Charas.Removals() != nURemovals) {
                vU.clear();
                for (cCharaBase* p : layer) vU.push_back(Seen(w.m_Charas, p));
                nUCount = layer.size();
                nURemovals = w.m_Charas.Removals();
                view.BeginWalk(vU.size());
            }
            view.Keep(w, 0);
            for (size_t nu = 0; nu < vU.size(); ++nu) {
                if (view.KnownMiss(nu, j)) continue;
                tSeen<cCharaBase>& us = vU[nu];
                cCharaBase* u = us.p;
                // A hold run by an earlier kill of the pass may have removed it (it was
                // dying and its display ended in the hold's drawing).
                if (!StillThereChara(w, us) || !Takes(u)) continue;
                if (view.Changed()) view.Take(w, 0);
                if (view.Misses(nu, u->m_BodyArea.Rect(), j)) continue;
                size_t nNext = 0;
                for (bool bAgain = true; bAgain;) {
                    bAgain = false;
                    view.Candidates(nu, u->m_BodyArea.Rect(), j, nNext, vCand);
                    for (uint32_t k : vCand) {
                        cCharaBase* v = view.At(j, k).p;
                        nNext = k + 1;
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
                        // Nothing before the kills removes U or W: triggers only start flows,
                        // and W is not dying while U's death flows hold the game.
                        Touch(*u, *v);
                        Touch(*v, *u);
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
                        if (bHitU || bHitV) {
                            PlaySE(7);
                            const int32_t nIdU = u->m_nId, nIdV = v->m_nId;
                            auto After = [&](cCharaBase& a, bool bHit, bool bDead, int32_t nOther) -> int32_t {
                                if (!bHit) return 0;
                                if (bDead) {
                                    if (CharaKind(a) == 1) PlaySE(9);
                                    return KillChara(a);
                                }
                                a.StartInvincibleFrom(nOther);
                                return 0;
                            };
                            int32_t r = After(*u, bHitU, bDeadU, nIdV);
                            if (r == 1 || r == 2) return r;
                            r = After(*v, bHitV, bDeadV, nIdU);
                            if (r == 1 || r == 2) return r;
                        }
                        if (view.Changed()) {
                            const std::vector<tSeen<cCharaBase>> vOld = view.Layer(j);
                            view.Take(w, 0);
                            nNext = view.ResumeAfter(j, vOld, k);
                            bAgain = true;
                            break;
                        }
                    }
                    // W's death flows may have held the game, and the hold's drawing
                    // removes U once U is dying.
                    if (!StillThereChara(w, us)) break;
                }
            }
        }
    }

    // Shots against shots: for every pair of factions i < j, every shot A of
    // list i against every shot B of list j, in list order; only pairs with a
    // breakable shot do anything, so the others are passed over. Nothing moves
    // and no command runs here, so a list's boxes are gathered once, with
    // grids of all its shots and of its breakable ones; a shot erased by the
    // pass is marked gone.
    struct tFaction {
        bool bGathered = false, bGrids = false;
        std::vector<cShot*> v;
        std::vector<cRectD> vBox;
        std::vector<uint8_t> vBreakable;
        std::vector<uint8_t> vGone;
        bool bAnyBreakable = false;
        cRectGrid all, breakable;
    };
    std::vector<tFaction> vFactions;
    auto Gather = [&](int32_t f) -> tFaction& {
        tFaction& fa = vFactions[static_cast<size_t>(f)];
        if (fa.bGathered) return fa;
        fa.bGathered = true;
        const cShotFaction& list = w.m_ShotFactions.At(f);
        for (size_t n = 0; n < list.Places(); ++n) {
            cShot* p = list.ShotAt(n);
            if (!p) continue;
            fa.v.push_back(p);
            fa.vBox.push_back(p->BoxRect());
            fa.vBreakable.push_back(p->Breakable() != 0);
            fa.bAnyBreakable = fa.bAnyBreakable || fa.vBreakable.back();
        }
        fa.vGone.assign(fa.v.size(), 0);
        return fa;
    };
    for (int32_t i = 0; i < cPlayWorld::kLayers; ++i) {
        for (int32_t j = i + 1; j < cPlayWorld::kLayers; ++j) {
            const cShotFaction& listA = w.m_ShotFactions.At(i);
            const cShotFaction& listB = w.m_ShotFactions.At(j);
            if (listA.empty() || listB.empty()) continue;
            if (listA.Breakable() == 0 && listB.Breakable() == 0) continue;
            if (vFactions.empty()) vFactions.resize(cPlayWorld::kLayers);
            tFaction& fa = Gather(i);
            tFaction& fb = Gather(j);
            if (!fa.bAnyBreakable && !fb.bAnyBreakable) continue;
            if (!fb.bGrids) {
                fb.all.Build(fb.vBox);
                fb.breakable.Build(fb.vBox, fb.vBreakable);
                fb.bGrids = true;
            }
            for (size_t na = 0; na < fa.v.size(); ++na) {
                if (fa.vGone[na]) continue;
                cShot* a = fa.v[na];
                const bool bA = fa.vBreakable[na] != 0;
                // A shot that cannot break meets only the breakable ones.
                if (!bA && !fb.bAnyBreakable) continue;
                (bA ? fb.all : fb.breakable).Query(fa.vBox[na], 0, vCand);
                bool bEraseA = false;
                for (uint32_t nb : vCand) {
                    if (fb.vGone[nb]) continue;
                    cShot* b = fb.v[nb];
                    if (!fa.vBox[na].Overlaps(fb.vBox[nb])) continue;
                    const bool bB = fb.vBreakable[nb] != 0;
                    if (!bA && !bB) continue;
                    if (bB && !bA) {
                        fb.vGone[nb] = 1;
                        cShotList::Erase(w, *b);
                    } else if (bA && !bB) {
                        bEraseA = true;
                    } else {
                        const int32_t nA = a->Strength(), nB = b->Strength();
                        if (nA <= nB) bEraseA = true;
                        if (nB <= nA) {
                            fb.vGone[nb] = 1;
                            cShotList::Erase(w, *b);
                        }
                    }
                }
                if (bEraseA) {
                    fa.vGone[na] = 1;
                    cShotList::Erase(w, *a);
                }
            }
        }
    }
    return 0;
}
