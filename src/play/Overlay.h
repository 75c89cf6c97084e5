// What message windows and pictures share: where they stand on the screen, the
// position they keep while the stage scrolls, how long they live, and the
// handles they are named by.
#pragma once
#include <cstdint>

class cPlayWorld;

// Where an overlay stands. The message and the picture command number their
// placements each their own way; MessagePlace and PicturePlace map them here.
enum class eOverlayPlace : int32_t {
    Centre,       // the screen centre
    Chara,        // on a character or the hero (each overlay places itself there)
    ScreenBlocks, // a screen position in blocks
    StageBlocks,  // a stage position in blocks
    None,         // outside the vocabulary: no position of its own
};

// Message placements 0..8, picture placements 0..4.
eOverlayPlace MessagePlace(int32_t nPlacement);
eOverlayPlace PicturePlace(int32_t nPlacement);

// The display mode that ends an overlay when its time runs out (0 waits for
// the advance key, 1 for the end of the stage).
constexpr int32_t kDisplayForTime = 2;

class cOverlay {
public:
    // The top-left corner on the screen for the places that need no character
    // (nBlockX, nBlockY: the position in blocks); other places leave x and y.
    void PlaceOnScreen(eOverlayPlace place, int32_t nBlockX, int32_t nBlockY, const cPlayWorld& world, int64_t& x,
                       int64_t& y) const;
    // Screen-fixed on a character or a stage position: stays where it first
    // appeared. Not screen-fixed at a screen position: keeps the stage position
    // it first had and moves with the scroll.
    void KeepPosition(eOverlayPlace place, const cPlayWorld& world, int64_t& x, int64_t& y);
    // One frame of an overlay's time (counted outside holds unless asked); 1
    // when a timed overlay's time has gone below 0.
    int32_t DisplayTimeOver(int32_t& nTime, int32_t bHold) const;

    // The name its command holds it by (never 0), so that a hold's removal
    // cannot take out another overlay.
    int32_t m_nHandle = 0;
    int32_t m_nPlacement = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    int32_t m_nWidth = 0; // drawn size
    int32_t m_nHeight = 0;
    int32_t m_nCharaId = 0;
    int32_t m_bScreenFixed = 0;
    int32_t m_nDisplayMode = 0;
    int32_t m_bCountWhileHeld = 0;
    int32_t m_bPosSaved = 0;
    int32_t m_nSavedX = 0;
    int32_t m_nSavedY = 0;
};

// Gives out the handles of a list of overlays: never 0, and not again while
// the scene lives short of wrapping round.
class cHandleCounter {
public:
    int32_t Next();

    int32_t m_nLast = 0;
};
