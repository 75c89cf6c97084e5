// Message windows of the play screen: texts (with "#C" / "#S" references to
// common and stage variables replaced) and small icons, shown over the screen
// centre, on a character or at a screen or stage position; for a time, until
// the stage ends or until the advance key. A text window renders its text into
// a surface of its own once and then only blits it.
//
// Windows are named by handles (never 0) so that the message command never
// holds a window across a hold loop whose drawing may remove it.
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "objects/PlayServices.h"
#include "play/Overlay.h"

struct DDSURFACEDATA;
class cPlayWorld;
class cSurfaceDesc;

class cMessageWin : public cOverlay {
public:
    // The 24 values of the message command (cMessageSetup) and whether the
    // window's existing surface is drawn into again.
    void Setup(const cMessageSetup& setup, cPlayWorld& world, int32_t bReuse);
    // Replaces the variable references of a text in place.
    static void ExpandVars(std::string& strText, cPlayWorld& world);
    // Places, advances and draws the window for one frame (a null target
    // draws nothing); 1 when the window has ended.
    int32_t Update(DDSURFACEDATA* lpTarget, int32_t bHold, cPlayWorld& world);
    // The window's surface: appended to the message surfaces, or made again in place.
    void CreateSurfaceAtEnd();
    void CreateSurface();
    void DrawText();
    // Takes the window's surface out of the message surfaces.
    void ReleaseSurface();

    DDSURFACEDATA* m_pSurface = nullptr;
    cSurfaceDesc* m_pDesc = nullptr;
    int32_t m_nKind = 0;      // 1 text, 2 icon of a sheet, 3 the fixed icon
    std::string m_strText;
    std::string m_strTemplate;
    int32_t m_nIconKind = 0;
    int32_t m_nIconIndex = 0;
    int32_t m_nIconCell = 0;
    int32_t m_bSubstitute = 0;
    int32_t m_bLiveUpdate = 0;
    int32_t m_nInterval = 0;
    int32_t m_bFrame = 0;
    int32_t m_nBlockX = 0;
    int32_t m_nBlockY = 0;
    int32_t m_bKeepInside = 0;
    int32_t m_bHasId = 0;
    int32_t m_nId = 0;
    int32_t m_nDisplayTime = 0;
    int32_t m_bOpening = 0;
    double m_dOpening = 0.0;
    // The last position, kept for an icon whose character is gone.
    int32_t m_nX = 0;
    int32_t m_nY = 0;
};

// Size of a multi-line text in font 1, 2 added each way.
void MeasureText(int32_t& nWidth, int32_t& nHeight, const std::string& strText);

// The play scene's message windows in drawing order.
class cMessageList {
public:
    int32_t FindById(int32_t nId) const;
    int32_t SizeMatches(int32_t hWin, const std::string& strText, int32_t bSubstitute, cPlayWorld& world) const;
    int32_t Show(const cMessageSetup& setup, int32_t hWin, int32_t bReuse, cPlayWorld& world);
    void Close(int32_t hWin);
    // Every window for one frame; ended ones are removed.
    void UpdateAll(DDSURFACEDATA* lpTarget, int32_t bHold, cPlayWorld& world);
    // Forgets every window (their surfaces go with the message surfaces).
    void Clear();
    cMessageWin* Get(int32_t hWin);
    size_t Size() const { return m_Windows.size(); }

private:
    std::list<cMessageWin> m_Windows;
    cHandleCounter m_Handles;
};

// Releases every message surface and empties the lists of them.
void ReleaseMessageSurfaces();
