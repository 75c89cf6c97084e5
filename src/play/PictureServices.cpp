// The picture command's services of the play scene: pictures named by handles,
// replaced in place, removed one by one or all together.
#include <iterator>

#include "gfx/Device.h"
#include "gfx/Surface.h"
#include "play/PlayScene.h"
#include "project/Globals.h"

namespace {

// System memory for a scaled picture under Direct3D (stretching reads the
// surface back), and whenever video memory runs low (under 20 % free).
int32_t PictureMemoryType(int32_t nPercent)
{
    if (!PlayDrawsPixels()) return 0;
    if (lpDTCon && nPercent != 100) return 1;
    int32_t nTotal = 0, nFree = 0;
    GetVideoMemory(&nTotal, &nFree);
    return nTotal > 0 && nFree * 5 < nTotal ? 1 : 0;
}

} // namespace

int32_t cPlayScene::FindPictureById(int32_t nId)
{
    const cPicture* p = m_Pictures.At(m_Pictures.FindById(nId));
    return p ? p->m_nHandle : 0;
}

int32_t cPlayScene::ShowPicture(const cPictureSetup& s, int32_t hReplace)
{
    int32_t nIndex = m_Pictures.IndexOfHandle(hReplace);
    bool bReuse = false;
    if (nIndex >= 0) {
        // The replaced picture leaves; its surface stays when it holds the same file.
        bReuse = static_cast<size_t>(nIndex) < Desc_Picture.size() &&
                 s.m_strFile == std::next(Desc_Picture.begin(), nIndex)->szFile;
        if (!bReuse) m_Pictures.RemoveAt(nIndex);
    }
    if (!bReuse) {
        if (!m_Pictures.Add(cPicture(), s.m_strFile, nIndex, PictureMemoryType(s.m_nPercent))) return 0;
        if (nIndex < 0) nIndex = static_cast<int32_t>(m_Pictures.Size()) - 1;
    }
    cPicture* pPic = m_Pictures.At(nIndex);
    if (!pPic) return 0;
    const DDSURFACEDATA* pSurface = m_Pictures.SurfaceAt(nIndex);
    const int32_t nWidth = pSurface ? pSurface->nWidth : 0;
    const int32_t nHeight = pSurface ? pSurface->nHeight : 0;
    *pPic = cPicture();
    pPic->Setup(s.m_nPicture, s.m_nPlacement, s.m_nBlockX, s.m_nBlockY, s.m_nOffsetX, s.m_nOffsetY, nWidth, nHeight,
                s.m_bScreenFixed, s.m_nDepth, s.m_nPercent, s.m_nDisplayMode, s.m_nDisplayTime, s.m_bCountWhileHeld,
                s.m_nCharaId, s.m_bHasId, s.m_nId);
    if (s.m_nPlacement == 1 || s.m_nPlacement == 2) {
        // The character's centre now; newer projects keep the position taken here.
        int32_t x = 0, y = 0;
        pPic->GetDrawPos(x, y, m_World);
        if (!SystemData.m_Legacy833) {
            pPic->m_nX = x;
            pPic->m_nY = y;
        }
    }
    pPic->m_nHandle = m_Pictures.NextHandle();
    return pPic->m_nHandle;
}

void cPlayScene::RemovePicture(int32_t hPic) { m_Pictures.RemoveAt(m_Pictures.IndexOfHandle(hPic)); }

void cPlayScene::RemoveAllPictures() { m_Pictures.ReleasePictures(); }
