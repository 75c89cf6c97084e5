// A play world for shot and firing tests: a 40 x 30 stage at a speed level,
// a computer-controlled shooter and the player's hero, shots stepped in the
// play frame's order.
#pragma once
#include <cstdint>
#include <memory>

#include "ObjTestWorld.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Shot.h"
#include "objects/ShotList.h"

struct cShotTestWorld {
    cObjTestWorld t;
    cPlayWorld& world;
    cChara* pShooter = nullptr;
    cHero* pHero = nullptr;

    explicit cShotTestWorld(int32_t nLevel = 1, double dGravity = 0.4) : t(40, 30, nLevel, dGravity), world(t.world)
    {
        pHero = &world.m_Heroes.Emplace(world);
        pHero->Setup(nullptr, 0, 0, 0);
        pHero->cStageObj::Setup(1, 0, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 1, 0);
        PlaceOnScreen(*pHero, 1000, 1000);
        pShooter = &MakeChara(7, 480, 480);
    }

    // A flying computer-controlled character of one 32-dot cell at (x, y), its
    // draw rectangle refreshed (no scroll: the rectangle is the position).
    cChara& MakeChara(int32_t nId, int32_t x, int32_t y, int32_t nFacing = 0)
    {
        cChara& c = world.m_Charas.Emplace(world);
        c.Setup(nullptr, x, y, 0);
        c.cStageObj::Setup(nId, 1, 0, 2, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, nFacing, 1, 0);
        c.InitLinks(nullptr);
        PlaceOnScreen(c, x, y);
        return c;
    }

    static void PlaceOnScreen(cCharaBase& c, int32_t x, int32_t y)
    {
        c.m_dX = x;
        c.m_dY = y;
        c.cStageObj::ClampToStageX(2);
        c.cStageObj::ClampToStageY(2);
        c.cStageObj::UpdateScreenRect();
        c.m_bActive = 1;
        c.m_bOnScreen = 1;
    }

    // Puts the hero's screen centre at (x, y).
    void HeroCentreAt(int32_t x, int32_t y) const { PlaceOnScreen(*pHero, x - 16, y - 16); }

    // A shot set up from def and a volley and added as the spawn step adds it.
    cShot& Add(cEdShot& def, const cVolley& v, cCharaBase* pFrom = nullptr)
    {
        auto p = std::make_unique<cShot>(world);
        p->Setup(world.m_nNextShotId++, pFrom ? *pFrom : *pShooter, kShotKindShot, def, v);
        cShot& s = cShotList::Add(world, std::move(p));
        const int32_t nMove = s.m_Def.m_nMoveKind;
        if ((nMove == 3 || nMove == 6) && s.m_pTarget) s.LinkTarget();
        else s.ClearTarget();
        s.LinkShooter();
        return s;
    }

    // A volley at (x, y) flying at (vx, vy) dots per frame.
    static cVolley Volley(int32_t x, int32_t y, double vx, double vy, double dSpeed)
    {
        cVolley v;
        v.m_nX = x;
        v.m_nY = y;
        v.m_dVx = vx;
        v.m_dVy = vy;
        v.m_dSpeed = dSpeed;
        v.m_nWidth = v.m_nHeight = 16;
        return v;
    }

    // One sub-step of the shot in the play frame's order; true when erased.
    bool Step(cShot& s)
    {
        if (s.UpdateMotion()) {
            cShotList::Erase(world, s);
            return true;
        }
        s.ApplyGravity();
        s.MoveY();
        s.MoveX();
        return false;
    }

    // n sub-steps; false when the shot was erased on the way.
    bool Steps(cShot& s, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            if (Step(s)) return false;
        return true;
    }
};
