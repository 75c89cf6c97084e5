#include "play/Overlay.h"

#include <cstddef>

#include "base/Trunc.h"
#include "objects/PlayWorld.h"

namespace {

using P = eOverlayPlace;

// By the command's placement number: 1..3 above, below and on the running
// character, 4..6 the same on the hero.
constexpr P kMessagePlaces[] = {
    P::Centre, P::Chara, P::Chara, P::Chara, P::Chara, P::Chara, P::Chara, P::ScreenBlocks, P::StageBlocks,
};

// 1 on the running character, 2 on the hero.
constexpr P kPicturePlaces[] = {P::Centre, P::Chara, P::Chara, P::ScreenBlocks, P::StageBlocks};

template <size_t N>
P Lookup(const P (&table)[N], int32_t n)
{
    return n >= 0 && static_cast<size_t>(n) < N ? table[n] : P::None;
}

} // namespace

eOverlayPlace MessagePlace(int32_t nPlacement) { return Lookup(kMessagePlaces, nPlacement); }
eOverlayPlace PicturePlace(int32_t nPlacement) { return Lookup(kPicturePlaces, nPlacement); }

void cOverlay::PlaceOnScreen(eOverlayPlace place, int32_t nBlockX, int32_t nBlockY, const cPlayWorld& world,
                             int64_t& x, int64_t& y) const
{
    const cScrollAxis& ax = world.m_ScrollX;
    const cScrollAxis& ay = world.m_ScrollY;
    switch (place) {
    case P::Centre:
        x = int64_t{m_nOffsetX} - m_nWidth / 2 + 320;
        y = int64_t{m_nOffsetY} - m_nHeight / 2 + 240;
        break;
    case P::ScreenBlocks:
        x = int64_t{nBlockX} * 32 + m_nOffsetX;
        y = int64_t{nBlockY} * 32 + m_nOffsetY;
        break;
    case P::StageBlocks:
        x = TruncToInt((int64_t{nBlockX} + ax.m_nMargin) * 32.0 + m_nOffsetX - ax.m_dPos);
        y = TruncToInt((int64_t{nBlockY} + ay.m_nMargin) * 32.0 + m_nOffsetY - ay.m_dPos);
        break;
    case P::Chara:
    case P::None:
        break;
    }
}

void cOverlay::KeepPosition(eOverlayPlace place, const cPlayWorld& world, int64_t& x, int64_t& y)
{
    const cScrollAxis& ax = world.m_ScrollX;
    const cScrollAxis& ay = world.m_ScrollY;
    if ((place == P::Chara || place == P::StageBlocks) && m_bScreenFixed) {
        if (!m_bPosSaved) {
            m_bPosSaved = 1;
            m_nSavedX = WrapInt32(x);
            m_nSavedY = WrapInt32(y);
        }
        x = m_nSavedX;
        y = m_nSavedY;
    } else if ((place == P::Centre || place == P::ScreenBlocks) && !m_bScreenFixed) {
        if (!m_bPosSaved) {
            m_bPosSaved = 1;
            m_nSavedX = TruncToInt(ax.m_dPos + 0.5 + static_cast<double>(x));
            m_nSavedY = TruncToInt(ay.m_dPos + 0.5 + static_cast<double>(y));
        }
        x = TruncToInt(m_nSavedX - (ax.m_dPos - 0.5));
        y = TruncToInt(m_nSavedY - (ay.m_dPos - 0.5));
    }
}

int32_t cOverlay::DisplayTimeOver(int32_t& nTime, int32_t bHold) const
{
    if (m_nDisplayMode != kDisplayForTime) return 0;
    // A 32-bit count: INT32_MIN goes on to INT32_MAX.
    if (!bHold || m_bCountWhileHeld) nTime = WrapInt32(int64_t{nTime} - 1);
    return nTime < 0 ? 1 : 0;
}

int32_t cHandleCounter::Next()
{
    // Wrapping past 0, which never names an overlay, starts again at 1.
    m_nLast = WrapInt32(int64_t{m_nLast} + 1);
    if (m_nLast <= 0) m_nLast = 1;
    return m_nLast;
}
