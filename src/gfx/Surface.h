// Surfaces and textures: every picture and every off-screen target is a
// DDSURFACEDATA, a texture under the Direct3D back end and an off-screen
// surface under DirectDraw, created empty or from a BMP file.
#pragma once
#include "platform/video.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

constexpr int DD_MAX_PATH = 260;

enum : int32_t { DTMEMORYTYPE_VIDEO_RT = 0, DTMEMORYTYPE_SYSTEM = 1, DTMEMORYTYPE_VIDEO_NORT = 2 };

// Level-0 facts of a texture.
struct DTSURFACEDESC {
    int32_t Width = 0, Height = 0;
    platform::ePixelFormat Format = platform::ePixelFormat::None;
    platform::ePool Pool = platform::ePool::Managed;
};

// Direct3D part of a surface record.
struct DTDATA {
    int32_t nId = 0;
    platform::tVideoSurface* lpSurface = nullptr;       // level 0 of the texture, or the back buffer
    platform::tVideoSurface* lpSystemSurface = nullptr; // system-memory copy of a render target
    platform::tVertexBuffer* lpVB = nullptr;            // four vertices
    platform::tVideoTexture* lpTexture = nullptr;
    DTSURFACEDESC d3dDesc;
    int32_t nMemType = 0;
    int32_t bColorKey = 0;
    int32_t bRenderTarget = 0;
    std::unique_ptr<uint8_t[]> lpIndexImage;
};

// DirectDraw part of a surface record.
struct DDDATA {
    platform::tDDSurface* lpDDSurface = nullptr;
    std::unique_ptr<uint8_t[]> lpIndexImage;
};

struct DDSURFACEDATA {
    DTDATA* lpDT = nullptr;
    DDDATA* lpDDData = nullptr;
    char szName[DD_MAX_PATH] = {};
    int32_t nWidth = 0, nHeight = 0;
    int32_t nTexWidth = 0, nTexHeight = 0;
    char szFile[DD_MAX_PATH] = {};
    int32_t nMemoryType = 0;
    int32_t nMirrorWidth = 0, nMirrorHeight = 0;
    DDSURFACEDATA* lpLinked = nullptr;
    int32_t bLost = 0;
};

class cSurfaceDesc {
public:
    char szFile[DD_MAX_PATH] = {};
    int32_t bTrans = 0;
    int32_t nMemoryType = 0;
    int32_t nDTMemoryType = 0;
    int32_t lpLinked = 0; // a flag: this entry mirrors the one before it
    int32_t bIndexImage = 0;
    int32_t bOptional = 0;
    int32_t nMirrorWidth = 0, nMirrorHeight = 0;
    int32_t nWidth = 0, nHeight = 0;

    void Set(const char* szFileName, int32_t bTransIn, int32_t nMemoryTypeIn, int32_t nDTMemoryTypeIn, int32_t bLinked,
             int32_t bIndexImageIn, int32_t bOptionalIn, int32_t nMirrorW, int32_t nMirrorH, int32_t nW, int32_t nH);
};

// Every Direct3D surface that owns a texture, in creation order.
extern std::list<DDSURFACEDATA*> TextureList;

bool DDCreateSurface(DDSURFACEDATA* lpSD, int32_t nWidth, int32_t nHeight, int32_t bTrans, int32_t nMemoryType,
                     int32_t nDTMemoryType, DDSURFACEDATA* lpLinked, int32_t bRestore);
int32_t DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* szFile, int32_t bTrans, int32_t nBpp,
                                int32_t nMemoryType, int32_t nDTMemoryType, DDSURFACEDATA* lpLinked,
                                int32_t bIndexImage, int32_t nMirrorWidth, int32_t nMirrorHeight, int32_t bRestore);
bool DDCheckSurfaceError(int32_t nCode);
bool DDLoadSurfaces(DDSURFACEDATA* lpTable, const int32_t* pIndices, int32_t nCount);

bool DDAddSurface(std::vector<DDSURFACEDATA>& vSurfaces, std::vector<cSurfaceDesc>& vDescs, int32_t nWidth,
                  int32_t nHeight, int32_t bTrans, int32_t nMemoryType, int32_t nDTMemoryType,
                  DDSURFACEDATA* lpLinked);
bool DDAddSurfaceToList(std::list<DDSURFACEDATA>& lSurfaces, std::list<cSurfaceDesc>& lDescs, int32_t nWidth,
                        int32_t nHeight, int32_t bTrans, int32_t nMemoryType, int32_t nDTMemoryType,
                        DDSURFACEDATA* lpLinked);
bool DDInsertSurface(std::list<DDSURFACEDATA>& lSurfaces, std::list<cSurfaceDesc>& lDescs, int32_t nPos,
                     int32_t nWidth, int32_t nHeight, int32_t bTrans, int32_t nMemoryType, int32_t nDTMemoryType,
                     DDSURFACEDATA* lpLinked);
bool DDRemoveSurface(std::list<DDSURFACEDATA>& lSurfaces, std::list<cSurfaceDesc>& lDescs, DDSURFACEDATA* lpSD);

void DDFreeSurface(DDSURFACEDATA* lpSD);
void DDReleaseSurface(DDSURFACEDATA* lpSD);
void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& vSurfaces);
void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& lSurfaces);

bool DDCheckBitmapSize(int* pTooBig, const char* szFile, int32_t nMaxWidth, int32_t nMaxHeight);
void DDResolveLinkedSurface(DDSURFACEDATA** ppSD);
bool CopyBitmap(DDSURFACEDATA* lpSD, const char* szFile, int32_t nBpp, int32_t bIndexImage, int32_t nMirrorWidth,
                int32_t nMirrorHeight);
bool DDCreateMirror(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int32_t nMirrorWidth, int32_t nMirrorHeight);

// Texture size rules (Direct3D): rounds in place; false when beyond the device's limits.
void DDRoundTextureSize(int32_t* pWidth, int32_t* pHeight);
bool DDCheckTextureSize(int32_t nWidth, int32_t nHeight);
