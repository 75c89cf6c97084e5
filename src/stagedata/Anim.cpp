#include "stagedata/Anim.h"

const char* const AnimSetBaseNames[cAnimSet::kBaseAnims] = {
    "\x97\xA7\x82\xBF", // 立ち
    "\x97\xA7\x82\xBF\x88\xDA\x93\xAE", // 立ち移動
    "\x94\xF2\x8D\x73", // 飛行
    "\x94\xF2\x8D\x73\x88\xDA\x93\xAE", // 飛行移動
};

// ---- cAnimFrame

cAnimFrame::cAnimFrame()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_nTime = 1;
}

void cAnimFrame::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_nCell, 1);
    AddMember(&m_nTime, 1);
    AddMember(&m_bLock, 1);
}

// ---- cAnim

cAnim::cAnim()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cAnim::SetDefaults()
{
    Clear();
    m_vFrame.clear();
    m_vFrame.emplace_back();
    m_nSetting2 = 1;
}

void cAnim::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddString(&m_strName);
    if (nVersion >= 55) {
        AddMember(&m_nSetting1, 1);
        AddMember(&m_nSetting2, 1);
        AddMember(&m_nSetting3, 1);
    }
}

int cAnim::Load(cDataFile* pFile)
{
    if (!cDataRec::Load(pFile)) return 0;
    return ReadFrameList(pFile);
}

// The frames are brought to the count (the first ones staying as they are), then each is read.
int cAnim::ReadFrameList(cDataFile* pFile) { return LoadRecordList(pFile, m_vFrame, eListFill::kKeep); }

int cAnim::Save(cDataFile* pFile)
{
    if (!cDataRec::Save(pFile)) return 0;
    return SaveRecordList(pFile, m_vFrame);
}

// ---- cAnimSet

cAnimSet::cAnimSet()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_nOffset[0] = 4;
    m_nOffset[1] = 8;
    m_nOffset[2] = 0;
}

void cAnimSet::SetDefaults()
{
    Clear();
    m_nOffset[0] = 4;
    m_nOffset[1] = 8;
    m_nOffset[2] = 0;
    m_vAnim.assign(kBaseAnims, cAnim());
    for (int32_t i = 0; i < kBaseAnims; ++i) m_vAnim.At(i).m_strName = AnimSetBaseNames[i];
}

void cAnimSet::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddString(&m_strName);
    AddMember(&m_nOffset[0], 1);
    AddMember(&m_nOffset[1], 1);
    if (nVersion >= 119) AddMember(&m_nOffset[2], 1);
}

void cAnimSet::BringToBaseAnims() { m_vAnim.resize(kBaseAnims); }

int cAnimSet::Load(cDataFile* pFile)
{
    const int32_t nVersion = nFileVersion;
    int bOk = cDataRec::Load(pFile);
    bOk = bOk && LoadRecordList(pFile, m_vAnim);
    // Older sets always had exactly the four base animations; the flying pair
    // got its names at 128. A set the file ends inside is brought there too.
    if (nVersion < 119) BringToBaseAnims();
    if (nVersion < 128) {
        BringToBaseAnims();
        m_vAnim.At(2).m_strName = AnimSetBaseNames[2];
        m_vAnim.At(3).m_strName = AnimSetBaseNames[3];
    }
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cAnimSet::Save(cDataFile* pFile)
{
    if (!cDataRec::Save(pFile)) return 0;
    return SaveRecordList(pFile, m_vAnim);
}

// ---- cIntPairRec

cIntPairRec::cIntPairRec()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cIntPairRec::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_nFirst, 1);
    AddMember(&m_nSecond, 1);
}

int LoadIntPairList(cDataFile* pFile, cCheckedVector<cIntPairRec>& vPair)
{
    return LoadCountedList(
        pFile, vPair, eListFill::kFresh, [](int32_t) {},
        [](cCheckedVector<cIntPairRec>& v) { v.emplace_back().m_nSecond = 1; },
        [pFile](cIntPairRec& pair, size_t) { return pair.Load(pFile); }, cDataFile::kMinBlockBytes,
        ElementBytes<cIntPairRec>());
}
