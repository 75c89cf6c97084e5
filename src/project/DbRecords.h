// Records of the project databases that the editor writes and the player
// only reads: character bitmaps, sword types with their swing frames, effect
// animations, pictures, sounds and tunes. (Animation sets and animations are
// the stage data's records; effect definitions live in EffectDef.h.)
//
// In a file a record is its member block, then its strings, then any nested
// list as a count and the nested records. Members added in a later data
// version are registered from that version on; an older file leaves them at
// their defaults.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "stagedata/Anim.h"

// One extra character picture sheet.
class cCharaBmpDef : public cDataRec {
public:
    cCharaBmpDef();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;

    int32_t m_nStored = 0;     // the editor's; from 152, and 0 for files before 153
    int32_t m_bOwnCellSize = 0; // 0: cells of 32 dots; else m_nCellSize says (from 172)
    int32_t m_nCellSize = 2;    // in units of 32 dots (from 172)
    std::string m_strName;
    std::string m_strFile; // BMP path as stored
};

// One frame of a sword's swing. No strings.
class cSwordFrame : public cDataRec {
public:
    cSwordFrame();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;

    int32_t m_nOffsetX = 0;  // dots, times the sword's scale
    int32_t m_nOffsetY = 0;
    int32_t m_bMirrorX = 1;  // from 138: the x offset is subtracted while the owner faces right
    int32_t m_bMirrorY = 0;  // from 138: likewise for y
    int32_t m_nPosition = 0; // 0 in front, 1 behind, 2 above, 3 below
    int32_t m_nSrcX = 0;     // the frame in the sword picture, dots
    int32_t m_nSrcY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nTime = 1; // tenths of a second
};

// Labels of a frame's position, as the editor shows them (Shift-JIS); the
// fifth entry is empty. Nothing in the player reads them.
extern const char* const SwordPositionNames[5];

// One sword type: its pictures per facing and its swing.
class cSwordTypeDef : public cDataRec {
public:
    static constexpr size_t kDefaultHeldBytes = sizeof(cSwordFrame); // its one frame

    cSwordTypeDef();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    int32_t m_nStored = 0; // from 151, and 0 for files before 153
    std::string m_strName;
    std::string m_strPictureLeft;  // drawn while the sword faces left
    std::string m_strPictureRight; // drawn while it faces right
    cCheckedVector<cSwordFrame> m_vFrame;
};

// One effect animation: a strip of cells in one row and its frames
// {cell, time in tenths of a second}.
class cEffectAnimDef : public cDataRec {
public:
    static constexpr size_t kDefaultHeldBytes = sizeof(cIntPairRec); // its one frame

    cEffectAnimDef();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    int32_t m_nStored = 0; // from 151, and 0 for files before 153
    int32_t m_nCellWidth = 32;
    int32_t m_nCellHeight = 32;
    int32_t m_bScalable = 0; // drawn enlarged when started with a scale above 1
    std::string m_strName;
    std::string m_strFile;
    cCheckedVector<cIntPairRec> m_vFrame;
};

// A picture of the picture command.
class cPictureDef : public cDataRec {
public:
    cPictureDef();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;

    int32_t m_nStored = 0; // from 151, and 0 for files before 153
    std::string m_strName;
    std::string m_strFile;
};

// A user sound effect (record k is sound-table entry 16 + k; record 0 never plays).
class cSoundDef : public cDataRec {
public:
    cSoundDef();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;

    int32_t m_nStored = 0; // from 151, and 0 for files before 153
    std::string m_strName;
    std::string m_strFile;
};

// A tune; its file's extension decides the player kind.
class cBgmDef : public cDataRec {
public:
    cBgmDef();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;

    int32_t m_nStored = 0;    // from 151, and 0 for files before 153
    int32_t m_nVolume = 100;  // percent, from 814
    std::string m_strName;
    std::string m_strFile;
};
