#include "project/DbRecords.h"

const char* const SwordPositionNames[5] = {
    "\x91\x4F", // 前
    "\x8C\xE3", // 後
    "\x8F\xE3", // 上
    "\x89\xBA", // 下
    "",
};

namespace {

// The editor's stored integer came with 151 (152 for bitmaps); files before
// 153 may hold a value the player must not keep.
void ResetOldStored(int32_t& nStored)
{
    if (nFileVersion < 153) nStored = 0;
}

} // namespace

// ---- cCharaBmpDef

cCharaBmpDef::cCharaBmpDef() { SetupMembers(DATA_VERSION); }

void cCharaBmpDef::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    if (nVersion >= 152) AddMember(&m_nStored);
    if (nVersion >= 172) {
        AddMember(&m_bOwnCellSize);
        AddMember(&m_nCellSize);
    }
    AddString(&m_strName);
    AddString(&m_strFile);
}

int cCharaBmpDef::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    ResetOldStored(m_nStored);
    return bOk;
}

// ---- cSwordFrame

cSwordFrame::cSwordFrame() { SetupMembers(DATA_VERSION); }

void cSwordFrame::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddMember(&m_nOffsetX);
    AddMember(&m_nOffsetY);
    if (nVersion >= 138) {
        AddMember(&m_bMirrorX);
        AddMember(&m_bMirrorY);
    }
    AddMember(&m_nPosition);
    AddMember(&m_nSrcX);
    AddMember(&m_nSrcY);
    AddMember(&m_nWidth);
    AddMember(&m_nHeight);
    AddMember(&m_nTime);
}

int cSwordFrame::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    // Before 138 every sword mirrored its x offset and never its y offset.
    if (nFileVersion < 138) {
        m_bMirrorX = 1;
        m_bMirrorY = 0;
    }
    return bOk;
}

// ---- cSwordTypeDef

cSwordTypeDef::cSwordTypeDef()
{
    SetupMembers(DATA_VERSION);
    m_vFrame.emplace_back();
}

void cSwordTypeDef::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    if (nVersion >= 151) AddMember(&m_nStored);
    AddString(&m_strName);
    AddString(&m_strPictureLeft);
    AddString(&m_strPictureRight);
}

int cSwordTypeDef::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    bOk = LoadRecordList(pFile, m_vFrame) && bOk;
    ResetOldStored(m_nStored);
    return bOk;
}

int cSwordTypeDef::Save(cDataFile* pFile)
{
    if (!cDataRec::Save(pFile)) return 0;
    return SaveRecordList(pFile, m_vFrame);
}

// ---- cEffectAnimDef

cEffectAnimDef::cEffectAnimDef()
{
    SetupMembers(DATA_VERSION);
    m_vFrame.emplace_back();
    m_vFrame.back().m_nSecond = 1;
}

void cEffectAnimDef::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    if (nVersion >= 151) AddMember(&m_nStored);
    AddMember(&m_nCellWidth);
    AddMember(&m_nCellHeight);
    AddMember(&m_bScalable);
    AddString(&m_strName);
    AddString(&m_strFile);
}

int cEffectAnimDef::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    bOk = LoadIntPairList(pFile, m_vFrame) && bOk;
    ResetOldStored(m_nStored);
    return bOk;
}

int cEffectAnimDef::Save(cDataFile* pFile)
{
    if (!cDataRec::Save(pFile)) return 0;
    return SaveRecordList(pFile, m_vFrame);
}

// ---- cPictureDef

cPictureDef::cPictureDef() { SetupMembers(DATA_VERSION); }

void cPictureDef::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    if (nVersion >= 151) AddMember(&m_nStored);
    AddString(&m_strName);
    AddString(&m_strFile);
}

int cPictureDef::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    ResetOldStored(m_nStored);
    return bOk;
}

// ---- cSoundDef

cSoundDef::cSoundDef() { SetupMembers(DATA_VERSION); }

void cSoundDef::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    if (nVersion >= 151) AddMember(&m_nStored);
    AddString(&m_strName);
    AddString(&m_strFile);
}

int cSoundDef::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    ResetOldStored(m_nStored);
    return bOk;
}

// ---- cBgmDef

cBgmDef::cBgmDef() { SetupMembers(DATA_VERSION); }

void cBgmDef::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    if (nVersion >= 151) AddMember(&m_nStored);
    if (nVersion >= 814) AddMember(&m_nVolume);
    AddString(&m_strName);
    AddString(&m_strFile);
}

int cBgmDef::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    ResetOldStored(m_nStored);
    // Tunes had no volume of their own before 814: they played at full volume.
    if (nFileVersion < 814) m_nVolume = 100;
    return bOk;
}
