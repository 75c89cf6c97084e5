// Pictures of the picture database shown over the stage by the picture
// command: at the screen centre, on a character or the hero, or at a screen
// or stage position in blocks; scaled by a percentage; behind the block map or
// in front of the stage; for a time, until the stage ends or until a key.
//
// Each picture's surface lives in the picture surface list (Off_Picture with
// Desc_Picture beside it) at the same position as the picture in the list here.
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "play/Overlay.h"

struct DDSURFACEDATA;
class cPlayWorld;

class cPicture : public cOverlay {
public:
    // The 17 values of the picture command, in order: picture number,
    // placement, position in blocks, offset in dots, the picture's width and
    // height, screen-fixed flag, depth, size in percent, display mode, display
    // time in frames, count-while-held flag, character id, ID mode and ID.
    void Setup(int32_t nNumber, int32_t nPlacement, int32_t nX, int32_t nY, int32_t nOffsetX, int32_t nOffsetY,
               int32_t nWidth, int32_t nHeight, int32_t bScreenFixed, int32_t nDepth, int32_t nPercent,
               int32_t nDisplayMode, int32_t nTime, int32_t bCountWhileHeld, int32_t nCharaId, int32_t nIdMode,
               int32_t nId);
    // Placements 1 and 2: the stage position of the top-left corner, following
    // the character while it exists, else from its last known centre.
    void GetDrawPos(int32_t& x, int32_t& y, cPlayWorld& world);
    // One frame; 1 when the display time is over. A null target or surface draws nothing.
    int32_t Draw(DDSURFACEDATA* lpTarget, DDSURFACEDATA* lpSurface, int32_t bHold, cPlayWorld& world);

    int32_t m_nNumber = 0;
    // The position in blocks; for placements 1 and 2 the stage position.
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_bScaled = 0;
    int32_t m_nDepth = 0;
    int32_t m_nTime = 0; // display time in frames
    int32_t m_nIdMode = 0;
    int32_t m_nId = 0;
    double m_dCentreX = 0.0;
    double m_dCentreY = 0.0;
    // The position of the last frame (a placement outside the vocabulary keeps it).
    int32_t m_nDrawX = 0;
    int32_t m_nDrawY = 0;
};

// The play scene's pictures, parallel to the picture surface lists.
class cPictureList {
public:
    // Inserts the picture at nIndex (appended when nIndex is not a position of
    // the list) with a surface loaded from the file (nMemType: memory type of
    // the surface). 0 when the picture could not be loaded: nothing is added.
    int32_t Add(const cPicture& picture, const std::string& strFile, int32_t nIndex, int32_t nMemType);
    // Index of the first picture with the ID (ID mode set), -1 none.
    int32_t FindById(int32_t nId) const;
    cPicture* At(int32_t nIndex);
    // The surface beside picture nIndex (null without one).
    DDSURFACEDATA* SurfaceAt(int32_t nIndex);
    // Takes picture nIndex and its surface out (the surface released).
    void RemoveAt(int32_t nIndex);
    // Every picture of the depth for one frame; ended ones are removed.
    void DrawAll(DDSURFACEDATA* lpTarget, int32_t nDepth, int32_t bHold, cPlayWorld& world);
    // Releases every picture surface and empties the lists.
    void ReleasePictures();
    size_t Size() const { return m_Pictures.size(); }
    // Index of the picture with the handle, -1 none (handle 0 names none).
    int32_t IndexOfHandle(int32_t hPic) const;
    // A handle not given out before.
    int32_t NextHandle() { return m_Handles.Next(); }

private:
    std::list<cPicture> m_Pictures;
    cHandleCounter m_Handles;
};
