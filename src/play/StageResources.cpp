#include "play/StageResources.h"

#include <cstdio>
#include <string>

#include "base/Log.h"
#include "base/Trunc.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"
#include "gfx/Surface.h"
#include "gfx/Transition.h"
#include "objects/Hero.h"
#include "objects/PlayWorld.h"
#include "project/Database.h"
#include "project/Globals.h"
#include "platform/messages.h"

namespace {

// Memory kinds A and B of the per-stage sheets, as the fixed character sheets have them.
cSurfaceDesc SheetDesc(const std::string& strFile, int32_t nMemType, int32_t bD3DFlag, int32_t nMirror)
{
    cSurfaceDesc d;
    std::snprintf(d.szFile, sizeof d.szFile, "%s", strFile.c_str());
    d.bTrans = 1;
    d.nMemoryType = nMemType;
    d.nDTMemoryType = bD3DFlag && lpDTCon ? 1 : 0;
    d.nMirrorWidth = nMirror;
    return d;
}

// Loads the descriptors' surfaces into v (sized first, so nothing moves while
// links are made); surface i is made as a view of surface vLink[i] when that
// is not -1 (the second copies and the mirrors of a sheet share its picture).
template <class FnFailed>
void LoadSheets(std::vector<DDSURFACEDATA>& v, const std::vector<cSurfaceDesc>& vDesc, const std::vector<int>& vLink,
                FnFailed fnFailed)
{
    v.resize(vDesc.size());
    for (size_t i = 0; i < vDesc.size(); ++i) {
        const cSurfaceDesc& d = vDesc[i];
        DDSURFACEDATA* lpLinked = i < vLink.size() && vLink[i] >= 0 ? &v[static_cast<size_t>(vLink[i])] : nullptr;
        const int32_t nCode = DDCreateSurfaceFromFile(&v[i], d.szFile, d.bTrans, DDMode.nBpp, d.nMemoryType,
                                                      d.nDTMemoryType, lpLinked, d.bIndexImage, d.nMirrorWidth,
                                                      d.nMirrorHeight, 0);
        v[i].lpLinked = lpLinked;
        if (!DDCheckSurfaceError(nCode)) fnFailed(d.szFile);
    }
}

} // namespace

void LoadStageCharaSheets()
{
    DDReleaseSurfaceVector(Off_Bmp);
    Off_Bmp.clear();
    Desc_Bmp.clear();
    const cCheckedVector<cCharaBmpDef>& db = Database.m_vCharaBmp;
    // Room for 4 x (entries - 1): an empty database would ask for a size below 0.
    if (db.empty()) return;
    Off_Bmp.reserve(4 * (db.size() - 1));
    for (size_t i = 1; i < db.size(); ++i) {
        const cCharaBmpDef& e = db[i];
        const int32_t nCell = e.m_bOwnCellSize ? WrapInt32(int64_t{e.m_nCellSize} * 32) : 32;
        Desc_Bmp.push_back(SheetDesc(e.m_strFile, 0, 0, 0));
        Desc_Bmp.push_back(SheetDesc(e.m_strFile, 0, 1, nCell));
        Desc_Bmp.push_back(SheetDesc(e.m_strFile, 1, 1, 0));
        Desc_Bmp.push_back(SheetDesc(e.m_strFile, 1, 1, nCell));
    }
    std::vector<int> vLink;
    for (size_t i = 0; i < Desc_Bmp.size(); ++i) vLink.push_back(i % 4 == 0 ? -1 : static_cast<int>(i - i % 4));
    LoadSheets(Off_Bmp, Desc_Bmp, vLink, [](const char* sz) { LogDebugF("\x90\xEA\x97pbmp %s \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s\x81I", sz); });
}

void LoadStageSwordSheets()
{
    DDReleaseSurfaceVector(Off_Sword);
    Off_Sword.clear();
    Desc_Sword.clear();
    const cCheckedVector<cSwordTypeDef>& db = Database.m_vSword;
    Off_Sword.reserve(4 * db.size());
    for (size_t i = 0; i < db.size(); ++i) {
        const cSwordTypeDef& e = db[i];
        Desc_Sword.push_back(SheetDesc(e.m_strPictureRight, 0, 0, 0));
        Desc_Sword.push_back(SheetDesc(e.m_strPictureLeft, 0, 0, 0));
        Desc_Sword.push_back(SheetDesc(e.m_strPictureRight, 1, 1, 0));
        Desc_Sword.push_back(SheetDesc(e.m_strPictureLeft, 1, 1, 0));
    }
    std::vector<int> vLink;
    for (size_t i = 0; i < Desc_Sword.size(); ++i) vLink.push_back(i % 4 < 2 ? -1 : static_cast<int>(i - 2));
    LoadSheets(Off_Sword, Desc_Sword, vLink, [](const char* sz) { LogDebugF("\x83\x5C\x81[\x83h %s \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s\x81I", sz); });
}

void LoadStageEffectSheets()
{
    DDReleaseSurfaceVector(Off_Effect);
    Off_Effect.clear();
    Desc_Effect.clear();
    const cCheckedVector<cEffectAnimDef>& db = Database.m_vEffect;
    if (db.empty()) return;
    Off_Effect.reserve(2 * (db.size() - 1));
    for (size_t i = 1; i < db.size(); ++i) {
        Desc_Effect.push_back(SheetDesc(db[i].m_strFile, 0, 0, 0));
        Desc_Effect.push_back(SheetDesc(db[i].m_strFile, 1, 1, 0));
    }
    std::vector<int> vLink;
    for (size_t i = 0; i < Desc_Effect.size(); ++i) vLink.push_back(i % 2 == 0 ? -1 : static_cast<int>(i - 1));
    LoadSheets(Off_Effect, Desc_Effect, vLink, [](const char* sz) { LogDebugF("\x83G\x83t\x83" "F\x83N\x83g %s \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s\x81I", sz); });
}

void ReleaseStageResources()
{
    for (std::vector<DDSURFACEDATA>* v : {&Off_Bmp, &Off_Sword, &Off_Effect}) {
        DDReleaseSurfaceVector(*v);
        v->clear();
    }
    Desc_Bmp.clear();
    Desc_Sword.clear();
    Desc_Effect.clear();
    DDReleaseSurfaceList(Off_Picture);
    Off_Picture.clear();
    Desc_Picture.clear();
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Desc_Msg.clear();
}

void BuildSightMask(cPlayWorld& world, DDSURFACEDATA* lpMask, DDSURFACEDATA* lpWork)
{
    DDReleaseSurface(lpMask);
    DDReleaseSurface(lpWork);
    const cHero* pHero = world.PlayerHero();
    const int32_t nShape = pHero ? pHero->m_Def.m_nSightShape : 0;
    // A radius below 0 (a definition's sight byte below 0) sees nothing, as 0
    // does, where no mask could be made of it: a round hole would ask for a
    // work surface of negative size, and below -240 the mask would no longer
    // cover the screen round the hero (from -480 on it has no size at all). A
    // square hole down to -240 stands: a smaller mask, and a square of
    // negative size that clears nothing.
    constexpr int32_t kLowestSquareSight = -240;
    int32_t r = pHero ? pHero->m_nSightDots : 0;
    if (r < 0 && (nShape == 1 || nShape == 2 || r < kLowestSquareSight)) r = 0;
    const int32_t w = 1280 + 2 * r, h = 960 + 2 * r;
    if (!DDCreateSurface(lpMask, w, h, 1, 1, 0, nullptr, 0)) {
        OutOfMemoryBox();
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        return;
    }
    DDFillSurface(lpMask, 16);
    if (r == 0) return;
    if (nShape == 1 || nShape == 2) {
        if (!DDCreateSurface(lpWork, 2 * r, 2 * r, 1, 1, 0, nullptr, 0)) {
            OutOfMemoryBox();
            platform::PostMainWindowMessage(platform::WM_CLOSE);
            return;
        }
        // In full colour the transparent colour is the project's, which palette
        // entry 0 need not be: the fill takes the value a work surface keys out
        // (the transparent texel, or the key pixel under DirectDraw).
        if (SystemData.m_FullColour)
            DDBoxFillARGB(lpWork, 0, 0, 2 * r, 2 * r, lpDTCon ? lpDTCon->dwTransmit_32 : dwTransmitKey);
        else
            DDBoxFill(lpWork, 0, 0, 2 * r, 2 * r, 0);
        DDDiscBlt(lpMask, w / 2, h / 2, w / 2, h / 2, r, 1, lpWork, r, r, 0);
    } else {
        DDBoxFill(lpMask, w / 2 - r, h / 2 - r, 2 * r, 2 * r, 0);
    }
}
