// A seeded torture of the links between characters and shots: random
// linking, unlinking, copying, dying and destroying, also from inside a walk
// of the list. After every step every link must be matched by its reverse link
// and point at a living object; ASan and UBSan catch what a check cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ObjTestWorld.h"
#include "base/Random.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Shot.h"
#include "project/EffectTables.h"

namespace {
struct cLinkTorture {
    cObjTestWorld t;
    cRandom rnd{12345};
    int32_t nNextId = 1;

    cLinkTorture()
    {
        CharaEffects.vForward.assign(1, cCharaEffect{});
        CharaEffects.vReversed.assign(1, cCharaEffect{});
    }
    ~cLinkTorture()
    {
        t.world.ClearObjects();
        CharaEffects.vForward.clear();
        CharaEffects.vReversed.clear();
    }

    int32_t Pick(int32_t n) { return n > 0 ? rnd.Range(0, n - 1) : 0; }

    std::vector<cCharaBase*> Living()
    {
        std::vector<cCharaBase*> v;
        for (size_t i = 0; i < t.world.m_Heroes.Size(); ++i)
            if (cHero* p = t.world.m_Heroes[i]) v.push_back(p);
        for (size_t i = 0; i < t.world.m_Charas.Size(); ++i)
            if (cChara* p = t.world.m_Charas[i]) v.push_back(p);
        return v;
    }
    cCharaBase* AnyOrNone()
    {
        std::vector<cCharaBase*> v = Living();
        const int32_t i = Pick(static_cast<int32_t>(v.size()) + 1);
        return i < static_cast<int32_t>(v.size()) ? v[static_cast<size_t>(i)] : nullptr;
    }
    cChara* AnyChara()
    {
        std::vector<cChara*> v;
        for (size_t i = 0; i < t.world.m_Charas.Size(); ++i)
            if (cChara* p = t.world.m_Charas[i]) v.push_back(p);
        return v.empty() ? nullptr : v[static_cast<size_t>(Pick(static_cast<int32_t>(v.size())))];
    }
    cShot* AnyShot()
    {
        std::vector<cShot*> v;
        for (size_t i = 0; i < t.world.m_Shots.Size(); ++i)
            if (cShot* p = t.world.m_Shots[i]) v.push_back(p);
        return v.empty() ? nullptr : v[static_cast<size_t>(Pick(static_cast<int32_t>(v.size())))];
    }

    void Spawn()
    {
        cChara& c = t.world.m_Charas.Emplace(t.world);
        c.Setup(nullptr, 0, 0, 0);
        c.cStageObj::Setup(nNextId++, 1, 0, 0, 0, nullptr, 0, 0, 0, 20, 20, 32, 32, 1, 0, 0);
        c.InitLinks(AnyOrNone());
    }

    void Step()
    {
        // Keep a crowd to link: top the characters up, thin the shots out.
        while (t.world.m_Charas.Count() < 10) Spawn();
        if (t.world.m_Shots.Count() > 30) t.world.m_Shots.Remove(AnyShot());
        switch (Pick(11)) {
        case 0: Spawn(); break;
        case 1:
            if (cChara* c = AnyChara()) t.world.m_Charas.Remove(c);
            break;
        case 2:
            if (cCharaBase* c = AnyOrNone()) c->SetTargetSlot(Pick(4), AnyOrNone(), Pick(2));
            break;
        case 3:
            if (cCharaBase* c = AnyOrNone()) c->InitLinks(AnyOrNone());
            break;
        case 4:
            if (cCharaBase* c = AnyOrNone()) c->Unlink();
            break;
        case 5: {
            cCharaBase* a = AnyOrNone();
            cCharaBase* b = AnyOrNone();
            if (a && b) a->CopyState(*b);
            break;
        }
        case 6: {
            cShot& s = t.world.m_Shots.Emplace(t.world);
            s.SetLinks(AnyOrNone(), AnyOrNone());
            break;
        }
        case 7:
            if (cShot* s = AnyShot()) {
                if (Pick(2)) t.world.m_Shots.Remove(s);
                else s->SetLinks(AnyOrNone(), AnyOrNone());
            }
            break;
        case 8:
            if (cCharaBase* c = AnyOrNone()) {
                t.world.m_nEndRequest = Pick(2);
                c->Die();
            }
            break;
        case 9: {
            // Removals and spawns from inside a walk, the walked one included.
            cObjList<cChara>::cWalk walk(t.world.m_Charas);
            for (size_t i = 0; i < t.world.m_Charas.Size(); ++i) {
                cChara* c = t.world.m_Charas[i];
                if (!c) continue;
                const int32_t n = Pick(12);
                if (n == 0) t.world.m_Charas.Remove(c);
                else if (n == 1 && t.world.m_Charas.Count() < 40) Spawn();
                else if (n == 2) {
                    if (cChara* other = AnyChara()) t.world.m_Charas.Remove(other);
                } else if (n == 3) {
                    c->SetTargetSlot(Pick(4), AnyOrNone(), 1);
                }
            }
            break;
        }
        case 10:
            // The hero goes and comes back now and then.
            if (Pick(8) == 0) {
                if (cHero* h = t.world.PlayerHero()) t.world.m_Heroes.Remove(h);
                else {
                    cHero& h2 = t.world.m_Heroes.Emplace(t.world);
                    h2.Setup(nullptr, 0, 0, 0);
                    h2.InitLinks(nullptr);
                }
            } else if (cChara* c = AnyChara()) {
                c->Setup(nullptr, 1, 1, 0);
            }
            break;
        }
    }

    bool Alive(const cCharaBase* p)
    {
        std::vector<cCharaBase*> v = Living();
        return std::find(v.begin(), v.end(), p) != v.end();
    }
    bool ShotAlive(const cShot* p)
    {
        for (size_t i = 0; i < t.world.m_Shots.Size(); ++i)
            if (t.world.m_Shots[i] == p) return true;
        return false;
    }

    void CheckLinks()
    {
        for (cCharaBase* c : Living()) {
            for (int32_t j = 0; j < kTargetSlots; ++j) {
                cCharaBase* p = c->Target(j);
                if (!p) continue;
                ASSERT_TRUE(Alive(p));
                const auto& v = p->BackLinks();
                ASSERT_NE(std::find(v.begin(), v.end(), cBackLink{c, j}), v.end());
            }
            if (cCharaBase* p = c->Parent()) {
                ASSERT_TRUE(Alive(p));
                const auto& v = p->BackLinks();
                ASSERT_NE(std::find(v.begin(), v.end(), cBackLink{c, kParentSlot}), v.end());
            }
            for (const cBackLink& link : c->BackLinks()) {
                ASSERT_TRUE(Alive(link.m_pHolder));
                if (link.m_nSlot < kTargetSlots) {
                    ASSERT_EQ(link.m_pHolder->Target(link.m_nSlot), c);
                } else {
                    ASSERT_EQ(link.m_pHolder->Parent(), c);
                }
            }
            for (const cShotLink& link : c->ShotLinks()) {
                ASSERT_TRUE(ShotAlive(link.m_pShot));
                ASSERT_EQ(link.m_nKind == 0 ? link.m_pShot->m_pTarget : link.m_pShot->m_pShooter, c);
            }
        }
        for (size_t i = 0; i < t.world.m_Shots.Size(); ++i) {
            cShot* s = t.world.m_Shots[i];
            if (!s) continue;
            if (s->m_pTarget) { ASSERT_TRUE(Alive(s->m_pTarget)); }
            if (s->m_pShooter) { ASSERT_TRUE(Alive(s->m_pShooter)); }
        }
    }
};
} // namespace

TEST(Links, SeededTortureKeepsEveryLinkMatched)
{
    cLinkTorture torture;
    cHero& hero = torture.t.world.m_Heroes.Emplace(torture.t.world);
    hero.Setup(nullptr, 0, 0, 0);
    hero.InitLinks(nullptr);
    for (int i = 0; i < 8; ++i) torture.Spawn();
    for (int i = 0; i < 10000; ++i) {
        torture.Step();
        torture.CheckLinks();
        if (::testing::Test::HasFatalFailure()) FAIL() << "after step " << i;
    }
}
