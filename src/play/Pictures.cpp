#include "play/Pictures.h"

#include <cmath>
#include <iterator>

#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "gfx/Surface.h"
#include "objects/CharaBase.h"
#include "objects/CharaDraw.h"
#include "objects/PlayWorld.h"
#include "play/PlayScene.h"
#include "project/Globals.h"

void cPicture::Setup(int32_t nNumber, int32_t nPlacement, int32_t nX, int32_t nY, int32_t nOffsetX, int32_t nOffsetY,
                     int32_t nWidth, int32_t nHeight, int32_t bScreenFixed, int32_t nDepth, int32_t nPercent,
                     int32_t nDisplayMode, int32_t nTime, int32_t bCountWhileHeld, int32_t nCharaId, int32_t nIdMode,
                     int32_t nId)
{
    m_nNumber = nNumber;
    m_nPlacement = nPlacement;
    m_nX = nX;
    m_nY = nY;
    m_nOffsetX = nOffsetX;
    m_nOffsetY = nOffsetY;
    // Halves go away from zero.
    m_nWidth = TruncToInt(std::round(nWidth * (nPercent * 0.01)));
    m_nHeight = TruncToInt(std::round(nHeight * (nPercent * 0.01)));
    m_bScaled = nPercent != 100 ? 1 : 0;
    m_bScreenFixed = bScreenFixed;
    m_nDepth = nDepth;
    m_nDisplayMode = nDisplayMode;
    m_nTime = nTime;
    m_bCountWhileHeld = bCountWhileHeld;
    m_nCharaId = nCharaId;
    m_nIdMode = nIdMode;
    m_nId = nId;
    m_bPosSaved = 0;
}

void cPicture::GetDrawPos(int32_t& x, int32_t& y, cPlayWorld& world)
{
    if (const cCharaBase* c = FindCharaOrHeroById(world, m_nCharaId)) {
        m_dCentreX = c->m_dX + c->m_nBoxW / 2.0;
        m_dCentreY = c->m_dY + c->m_nBoxH / 2.0;
    }
    x = WrapInt32(int64_t{TruncToInt(m_dCentreX - m_nWidth / 2.0)} + m_nOffsetX);
    y = WrapInt32(int64_t{TruncToInt(m_dCentreY - m_nHeight / 2.0)} + m_nOffsetY);
}

int32_t cPicture::Draw(DDSURFACEDATA* lpTarget, DDSURFACEDATA* lpSurface, int32_t bHold, cPlayWorld& world)
{
    if (DisplayTimeOver(m_nTime, bHold)) return 1;
    const eOverlayPlace place = PicturePlace(m_nPlacement);
    int64_t x = m_nDrawX, y = m_nDrawY;
    if (place == eOverlayPlace::Chara) {
        int32_t px = m_nX, py = m_nY;
        // Projects saved before 833 follow the character every frame.
        if (SystemData.m_Legacy833) GetDrawPos(px, py, world);
        x = int64_t{px} - TruncToInt(world.m_ScrollX.m_dPos);
        y = int64_t{py} - TruncToInt(world.m_ScrollY.m_dPos);
    } else {
        PlaceOnScreen(place, m_nX, m_nY, world, x, y);
    }
    KeepPosition(place, world, x, y);
    m_nDrawX = WrapInt32(x);
    m_nDrawY = WrapInt32(y);
    if (!lpTarget || !lpSurface) return 0;
    if (m_bScaled)
        DDStretchBlt(lpTarget, m_nDrawX, m_nDrawY, m_nWidth, m_nHeight, lpSurface, 0, 0, lpSurface->nWidth,
                     lpSurface->nHeight, 1);
    else
        DDBlt(lpTarget, m_nDrawX, m_nDrawY, m_nWidth, m_nHeight, lpSurface, 0, 0, 1);
    return 0;
}

// ---------------------------------------------------------------------------

int32_t cPictureList::Add(const cPicture& picture, const std::string& strFile, int32_t nIndex, int32_t nMemType)
{
    const bool bAppend = nIndex < 0 || static_cast<size_t>(nIndex) >= m_Pictures.size();
    // Both surface lists follow the picture list entry for entry.
    auto itSurf = Off_Picture.end();
    auto itDesc = Desc_Picture.end();
    auto itPic = m_Pictures.end();
    if (!bAppend) {
        itSurf = std::next(Off_Picture.begin(), nIndex);
        itDesc = std::next(Desc_Picture.begin(), nIndex);
        itPic = std::next(m_Pictures.begin(), nIndex);
    }
    auto itNew = Off_Picture.emplace(itSurf);
    if (PlayDrawsPixels()) {
        // The memory type holds for whichever back end runs.
        const int32_t nCode = DDCreateSurfaceFromFile(&*itNew, strFile.c_str(), 1, DDMode.nBpp, nMemType, nMemType,
                                                      nullptr, 0, 0, 0, 0);
        if (!DDCheckSurfaceError(nCode)) {
            DDReleaseSurface(&*itNew);
            Off_Picture.erase(itNew);
            return 0;
        }
    }
    cSurfaceDesc desc;
    std::snprintf(desc.szFile, sizeof desc.szFile, "%s", strFile.c_str());
    desc.bTrans = 1;
    desc.nMemoryType = nMemType;
    desc.nDTMemoryType = nMemType;
    Desc_Picture.insert(itDesc, desc);
    m_Pictures.insert(itPic, picture);
    return 1;
}

int32_t cPictureList::FindById(int32_t nId) const
{
    int32_t i = 0;
    for (const cPicture& p : m_Pictures) {
        if (p.m_nIdMode && p.m_nId == nId) return i;
        ++i;
    }
    return -1;
}

int32_t cPictureList::IndexOfHandle(int32_t hPic) const
{
    if (hPic == 0) return -1;
    int32_t i = 0;
    for (const cPicture& p : m_Pictures) {
        if (p.m_nHandle == hPic) return i;
        ++i;
    }
    return -1;
}

cPicture* cPictureList::At(int32_t nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_Pictures.size()) return nullptr;
    return &*std::next(m_Pictures.begin(), nIndex);
}

DDSURFACEDATA* cPictureList::SurfaceAt(int32_t nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= Off_Picture.size()) return nullptr;
    return &*std::next(Off_Picture.begin(), nIndex);
}

void cPictureList::RemoveAt(int32_t nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_Pictures.size()) return;
    m_Pictures.erase(std::next(m_Pictures.begin(), nIndex));
    if (static_cast<size_t>(nIndex) < Off_Picture.size()) {
        auto it = std::next(Off_Picture.begin(), nIndex);
        DDReleaseSurface(&*it);
        Off_Picture.erase(it);
    }
    if (static_cast<size_t>(nIndex) < Desc_Picture.size()) Desc_Picture.erase(std::next(Desc_Picture.begin(), nIndex));
}

void cPictureList::DrawAll(DDSURFACEDATA* lpTarget, int32_t nDepth, int32_t bHold, cPlayWorld& world)
{
    int32_t i = 0;
    for (auto it = m_Pictures.begin(); it != m_Pictures.end();) {
        if (it->m_nDepth != nDepth) {
            ++it;
            ++i;
            continue;
        }
        if (it->Draw(lpTarget, SurfaceAt(i), bHold, world)) {
            ++it;
            RemoveAt(i);
            continue;
        }
        ++it;
        ++i;
    }
}

void cPictureList::ReleasePictures()
{
    DDReleaseSurfaceList(Off_Picture);
    Off_Picture.clear();
    Desc_Picture.clear();
    m_Pictures.clear();
}
