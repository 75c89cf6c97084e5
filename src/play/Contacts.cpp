// Object contacts of one sub-step (shots against characters, characters
// against characters, shots against shots) and the block item event.
#include "play/PlayScene.h"

#include <algorithm>
#include <cmath>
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

// One character layer as a contact pass walks it: the layer's characters in
// list order, their areas, and a grid of 64-dot cells that tells which of
// them may overlap a rectangle. The walk asks for the candidates of each
// rectangle in list order, so the pairs meet in the order of the plain
// all-pairs walk. Hits run commands that may remove, add or move characters:
// after each contact the caller asks Changed and takes the view again.
class cLayerView {
public:
    void Take(cPlayWorld& w, int32_t nLayer, int32_t bShotArea, int32_t bOnScreenOnly, int32_t bNoBlock)
    {
        m_pWorld = &w;
        m_nLayer = nLayer;
        m_bShotArea = bShotArea;
        const std::list<cCharaBase*>& layer = w.m_Layers.At(nLayer);
        m_v.assign(layer.begin(), layer.end());
        m_nRemovals = w.m_Charas.Removals();
        m_vRect.resize(m_v.size());
        m_vCell.clear();
        m_vBig.clear();
        const cHero* pHero = w.PlayerHero();
        for (uint32_t k = 0; k < m_v.size(); ++k) {
            const cCharaBase* p = m_v[k];
            m_vRect[k] = Area(*p);
            // Characters that cannot take part in this pass stay out of the grid.
            if (!p->m_bActive || p->m_bDying || (bOnScreenOnly && !p->m_bOnScreen)) continue;
            if (bNoBlock && p != pHero && static_cast<const cChara*>(p)->m_Def.m_bBlockLike) continue;
            int32_t x0, y0, x1, y1;
            if (!CellRange(m_vRect[k], x0, y0, x1, y1)) {
                m_vBig.push_back(k);
                continue;
            }
            for (int32_t cy = y0; cy <= y1; ++cy)
                for (int32_t cx = x0; cx <= x1; ++cx) m_vCell.push_back({Key(cx, cy), k});
        }
        std::sort(m_vCell.begin(), m_vCell.end());
    }
    // The layer lost or gained characters.
    bool ListChanged() const
    {
        const cPlayWorld& w = *m_pWorld;
        return w.m_Charas.Removals() != m_nRemovals || w.m_Layers.At(m_nLayer).size() != m_v.size();
    }
    // The layer lost or gained characters, or one of them moved.
    bool Changed() const
    {
        if (ListChanged()) return true;
        for (size_t k = 0; k < m_v.size(); ++k) {
            const cRectD r = Area(*m_v[k]);
            if (r.left != m_vRect[k].left || r.top != m_vRect[k].top || r.right != m_vRect[k].right ||
                r.bottom != m_vRect[k].bottom)
                return true;
        }
        return false;
    }
    // After Take: the position to go on from, having dealt with the character
    // that stood at nOld in the previous list (vOld).
    size_t ResumeAfter(const std::vector<cCharaBase*>& vOld, size_t nOld) const
    {
        std::map<const cCharaBase*, size_t> pos;
        for (size_t k = 0; k < m_v.size(); ++k) pos.emplace(m_v[k], k);
        for (size_t k = nOld; k < vOld.size(); ++k) {
            auto it = pos.find(vOld[k]);
            if (it != pos.end()) return k == nOld ? it->second + 1 : it->second;
        }
        return m_v.size();
    }
    // Positions from nFrom on whose area may overlap r, ascending.
    void Candidates(const cRectD& r, size_t nFrom, std::vector<uint32_t>& vOut) const
    {
        vOut.clear();
        int32_t x0, y0, x1, y1;
        if (!CellRange(r, x0, y0, x1, y1)) {
            for (size_t k = nFrom; k < m_v.size(); ++k) vOut.push_back(static_cast<uint32_t>(k));
            return;
        }
        for (int32_t cy = y0; cy <= y1; ++cy)
            for (int32_t cx = x0; cx <= x1; ++cx) {
                const int64_t nKey = Key(cx, cy);
                auto it = std::lower_bound(m_vCell.begin(), m_vCell.end(), std::make_pair(nKey, uint32_t{0}));
                for (; it != m_vCell.end() && it->first == nKey; ++it)
                    if (it->second >= nFrom) vOut.push_back(it->second);
            }
        for (uint32_t k : m_vBig)
            if (k >= nFrom) vOut.push_back(k);
        std::sort(vOut.begin(), vOut.end());
        vOut.erase(std::unique(vOut.begin(), vOut.end()), vOut.end());
    }

    std::vector<cCharaBase*> m_v;

private:
    static constexpr double kCell = 64.0;
    // Areas wider than this many cells are tested against every query.
    static constexpr int32_t kMaxSpan = 32;

    cRectD Area(const cCharaBase& c) const { return m_bShotArea ? c.m_ShotArea.Rect() : c.m_BodyArea.Rect(); }
    static int64_t Key(int32_t cx, int32_t cy) { return (int64_t{cx} << 32) ^ static_cast<uint32_t>(cy); }
    static bool CellRange(const cRectD& r, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
    {
        x0 = TruncToInt(std::floor(r.left / kCell));
        y0 = TruncToInt(std::floor(r.top / kCell));
        x1 = TruncToInt(std::floor(r.right / kCell));
        y1 = TruncToInt(std::floor(r.bottom / kCell));
        if (x0 == INT32_MIN || y0 == INT32_MIN || x1 == INT32_MIN || y1 == INT32_MIN) return false;
        if (x1 < x0 || y1 < y0) {
            // An empty area overlaps nothing; one cell keeps it out of every other query.
            x1 = x0;
            y1 = y0;
        }
        return int64_t{x1} - x0 <= kMaxSpan && int64_t{y1} - y0 <= kMaxSpan;
    }

    cPlayWorld* m_pWorld = nullptr;
    int32_t m_nLayer = 0;
    int32_t m_bShotArea = 0;
    uint64_t m_nRemovals = 0;
    std::vector<cRectD> m_vRect;
    std::vector<std::pair<int64_t, uint32_t>> m_vCell;
    std::vector<uint32_t> m_vBig;
};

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
            // Set up as a placed item it would be inactive until an appearance
            // step that never comes, and a given item that is inactive does
            // nothing: it is given now, so it is active.
            item.m_bActive = 1;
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
    cLayerView view;
    std::vector<uint32_t> vCand;

    // Shots against characters: every shot of faction i against the
    // characters of every other layer j, in list order.
    if (bShotStep) {
        for (int32_t i = 0; i < cPlayWorld::kLayers; ++i) {
            for (int32_t j = 0; j < cPlayWorld::kLayers; ++j) {
                if (i == j) continue;
                if (w.m_ShotFactions.At(i).empty() || w.m_Layers.At(j).empty()) continue;
                const std::vector<cShot*> vShots(w.m_ShotFactions.At(i).begin(), w.m_ShotFactions.At(i).end());
                view.Take(w, j, 1, bOnScreenOnly, 0);
                bool bContact = false; // commands ran since the view was taken
                for (cShot* s : vShots) {
                    if (!StillThere(w.m_Shots, s, nShotSeen) || s->m_bRemoveRequest) continue;
                    if (bOnScreenOnly && !s->m_bOnScreen) continue;
                    if (bContact ? view.Changed() : view.ListChanged()) view.Take(w, j, 1, bOnScreenOnly, 0);
                    bContact = false;
                    bool bRemove = false;
                    size_t nNext = 0;
                    for (bool bAgain = true; bAgain && !bRemove;) {
                        bAgain = false;
                        view.Candidates(s->m_HitArea.Rect(), nNext, vCand);
                        for (uint32_t k : vCand) {
                            cCharaBase* c = view.m_v[k];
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
                            bContact = true;
                            c->FireTriggerEx(7, s->m_pShooter, 0);
                            if (s->m_pShooter && ShotIsAttack(*s))
                                s->m_pShooter->FireTriggerEx(20, c, ShotAttackByte(*s));
                            if (bApplies && StillThereChara(w, c, nCharaSeen) && StillThere(w.m_Shots, s, nShotSeen)) {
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
                            if (!StillThere(w.m_Shots, s, nShotSeen)) {
                                bRemove = false;
                                break;
                            }
                            const bool bThere = StillThereChara(w, c, nCharaSeen);
                            const int32_t bBlock =
                                bThere && c != w.PlayerHero() ? static_cast<cChara*>(c)->m_Def.m_bBlockLike : 0;
                            if (!ShotRemovedOnHit(*s) || ShotPierce(*s, bBlock) == 1) {
                                if (bThere) s->m_HitList.push_back(c->m_nId);
                            } else {
                                bRemove = true;
                            }
                            int32_t nSource = 0, nIndex = 0;
                            if (ShotItem(*s, nSource, nIndex)) {
                                if (const cEdItem* pDef =
                                        GetItemDef(static_cast<int8_t>(nSource), static_cast<int16_t>(nIndex))) {
                                    cEdItem def = *pDef;
                                    cItem item(w);
                                    ItemSetup(item, 0, def, 0);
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
                                const std::vector<cCharaBase*> vOld = view.m_v;
                                view.Take(w, j, 1, bOnScreenOnly, 0);
                                bContact = false;
                                nNext = view.ResumeAfter(vOld, k);
                                bAgain = true;
                                break;
                            }
                        }
                        if (!StillThere(w.m_Shots, s, nShotSeen)) break;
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

    // Characters against characters: every character U of layer i against
    // every character W of a later layer j, in list order.
    auto Takes = [&](const cCharaBase* p) {
        const bool bBlock = p != w.PlayerHero() && static_cast<const cChara*>(p)->m_Def.m_bBlockLike;
        return p->m_bActive && !p->m_bDying && !bBlock && (!bOnScreenOnly || p->m_bOnScreen);
    };
    for (int32_t i = 0; i < cPlayWorld::kLayers; ++i) {
        for (int32_t j = i + 1; j < cPlayWorld::kLayers; ++j) {
            if (w.m_Layers.At(i).empty() || w.m_Layers.At(j).empty()) continue;
            const std::vector<cCharaBase*> vU(w.m_Layers.At(i).begin(), w.m_Layers.At(i).end());
            view.Take(w, j, 0, bOnScreenOnly, 1);
            bool bContact = false;
            for (cCharaBase* u : vU) {
                if (!StillThereChara(w, u, nCharaSeen) || !Takes(u)) continue;
                if (bContact ? view.Changed() : view.ListChanged()) view.Take(w, j, 0, bOnScreenOnly, 1);
                bContact = false;
                size_t nNext = 0;
                for (bool bAgain = true; bAgain;) {
                    bAgain = false;
                    view.Candidates(u->m_BodyArea.Rect(), nNext, vCand);
                    for (uint32_t k : vCand) {
                        cCharaBase* v = view.m_v[k];
                        nNext = k + 1;
                        if (!StillThereChara(w, u, nCharaSeen)) break;
                        if (!Takes(u) || !Takes(v)) continue;
                        if (!u->m_BodyArea.Rect().Overlaps(v->m_BodyArea.Rect())) continue;
                        bContact = true;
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
                        if (StillThereChara(w, u, nCharaSeen) && StillThereChara(w, v, nCharaSeen)) Touch(*v, *u);
                        if (StillThereChara(w, u, nCharaSeen) && StillThereChara(w, v, nCharaSeen)) {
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
                            if (StillThereChara(w, u, nCharaSeen) && StillThereChara(w, v, nCharaSeen))
                                Body(*v, *u, bHitV, bDeadV);
                            if (!SystemData.m_Legacy763A) {
                                if (bHitU && StillThereChara(w, u, nCharaSeen) && StillThereChara(w, v, nCharaSeen))
                                    u->FireBodyHitTriggers(*v);
                                if (bHitV && StillThereChara(w, u, nCharaSeen) && StillThereChara(w, v, nCharaSeen))
                                    v->FireBodyHitTriggers(*u);
                            }
                            if (bHitU || bHitV) {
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
                        if (view.Changed()) {
                            const std::vector<cCharaBase*> vOld = view.m_v;
                            view.Take(w, j, 0, bOnScreenOnly, 1);
                            bContact = false;
                            nNext = view.ResumeAfter(vOld, k);
                            bAgain = true;
                            break;
                        }
                    }
                    if (!StillThereChara(w, u, nCharaSeen)) break;
                }
            }
        }
    }

    // Shots against shots: only pairs with a breakable shot do anything, so a
    // list without one is passed over for shots that cannot break either.
    for (int32_t i = 0; i < cPlayWorld::kLayers; ++i) {
        for (int32_t j = i + 1; j < cPlayWorld::kLayers; ++j) {
            if (w.m_ShotFactions.At(i).empty() || w.m_ShotFactions.At(j).empty()) continue;
            const std::vector<cShot*> vA(w.m_ShotFactions.At(i).begin(), w.m_ShotFactions.At(i).end());
            std::vector<cShot*> vB(w.m_ShotFactions.At(j).begin(), w.m_ShotFactions.At(j).end());
            bool bAnyBreakableB = false;
            for (const cShot* b : vB) bAnyBreakableB = bAnyBreakableB || ShotBreakable(*b);
            for (cShot* a : vA) {
                if (!StillThere(w.m_Shots, a, nShotSeen)) continue;
                if (!bAnyBreakableB && !ShotBreakable(*a)) continue;
                bool bEraseA = false;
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
