// The ten databases: animation sets and animations over the cells of the
// character sheet, the extra character bitmap, a sword type, the effect
// strips, the character and screen effects, the welcome picture, the user
// sounds and the tunes. Pictures, sounds and tunes are the files the other
// writers make; the entries name them as the records store them.
#include "Art.h"
#include "Records.h"

#include "project/Database.h"

#include <initializer_list>

namespace {

struct tFrame {
    int32_t nCell;
    int32_t nTime; // tenths of a second
};

cAnim MakeAnim(const char* szName, std::initializer_list<tFrame> frames)
{
    cAnim anim;
    anim.m_strName = szName;
    anim.m_vFrame.clear();
    for (const tFrame& f : frames) {
        cAnimFrame frame;
        frame.m_nCell = f.nCell;
        frame.m_nTime = f.nTime;
        anim.m_vFrame.push_back(frame);
    }
    return anim;
}

// A run of n cells from nFirst, each shown nTime tenths.
cAnim CellRun(const char* szName, int32_t nFirst, int32_t n, int32_t nTime)
{
    cAnim anim = MakeAnim(szName, {});
    for (int32_t i = 0; i < n; ++i) {
        cAnimFrame frame;
        frame.m_nCell = nFirst + i;
        frame.m_nTime = nTime;
        anim.m_vFrame.push_back(frame);
    }
    return anim;
}

// A set of the four base animations. The picture offsets are 0: the sheet
// has no separate cells for invincible, block-like or switched characters,
// and the platform and the flag are both.
cAnimSet MakeAnimSet(const char* szName, cAnim stand, cAnim walk, cAnim fly, cAnim flyMove)
{
    cAnimSet set;
    set.m_strName = szName;
    set.m_nOffset[0] = set.m_nOffset[1] = set.m_nOffset[2] = 0;
    set.m_vAnim.clear();
    for (cAnim* p : {&stand, &walk, &fly, &flyMove}) set.m_vAnim.push_back(*p);
    for (int i = 0; i < cAnimSet::kBaseAnims; ++i) set.m_vAnim[size_t(i)].m_strName = AnimSetBaseNames[i];
    return set;
}

void BuildAnimSets(cCheckedVector<cAnimSet>& v)
{
    v.clear();
    v.push_back(MakeAnimSet("Walker", MakeAnim("", {{kCellStand, 6}, {kCellStand + 1, 6}}),
                            CellRun("", kCellWalk, 4, 1), CellRun("", kCellExtra, 4, 1),
                            CellRun("", kCellExtra, 4, 1)));
    v.push_back(MakeAnimSet("Flyer", CellRun("", kCellExtra, 4, 1), CellRun("", kCellExtra, 4, 1),
                            CellRun("", kCellExtra, 4, 1), CellRun("", kCellExtra, 4, 1)));
    v.push_back(MakeAnimSet("Waving", CellRun("", kCellExtra, 4, 2), CellRun("", kCellExtra, 4, 2),
                            CellRun("", kCellExtra, 4, 2), CellRun("", kCellExtra, 4, 2)));
    v.push_back(MakeAnimSet("Still", MakeAnim("", {{kCellStand, 10}}), MakeAnim("", {{kCellStand, 10}}),
                            MakeAnim("", {{kCellStand, 10}}), MakeAnim("", {{kCellStand, 10}})));
}

void BuildAnims(cCheckedVector<cAnim>& v)
{
    v.clear();
    v.push_back(MakeAnim("\x82\xC8\x82\xB5", {{kCellStand, 1}})); // なし: entry 0, never played
    v.push_back(MakeAnim("Jump", {{kCellJump, 4}, {kCellFall, 4}}));
    v.push_back(MakeAnim("Attack", {{kCellAttack, 1}, {kCellAttack + 1, 2}}));
    v.push_back(MakeAnim("Hurt", {{kCellHurt, 3}}));
}

template <class T>
T Named(const char* szName, const char* szFile)
{
    T rec;
    rec.m_strName = szName;
    rec.m_strFile = szFile;
    return rec;
}

cEffectAnimDef EffectStrip(const char* szName, const char* szFile, int32_t bScalable)
{
    cEffectAnimDef def = Named<cEffectAnimDef>(szName, szFile);
    def.m_nCellWidth = def.m_nCellHeight = 32;
    def.m_bScalable = bScalable;
    def.m_vFrame.clear();
    for (int32_t i = 0; i < kEffectCells; ++i) {
        cIntPairRec frame;
        frame.m_nFirst = i; // cell
        frame.m_nSecond = 1; // tenths of a second
        def.m_vFrame.push_back(frame);
    }
    return def;
}

template <class T>
T EffectDef(const char* szName, int32_t nKind, std::initializer_list<int32_t> params)
{
    T def;
    def.m_strName = szName;
    def.m_nKind = nKind;
    int i = 0;
    for (int32_t n : params) def.m_nParam[i++] = n;
    return def;
}

} // namespace

void BuildDatabases(cDatabase& db)
{
    BuildAnimSets(db.m_vAnimSet);
    BuildAnims(db.m_vAnim);

    db.m_vCharaBmp.assign(kCharaBmpCount, cCharaBmpDef());
    db.m_vCharaBmp[kCharaBmpCast] = Named<cCharaBmpDef>("Cast", kCastStripFile);

    // The player loads every sword type's pictures from entry 0 on, so the one
    // type points at a real picture: the first star of the shot sheet.
    cSwordTypeDef sword;
    sword.m_strName = "Star";
    sword.m_strPictureLeft = sword.m_strPictureRight = "bmp\\Shot.bmp";
    sword.m_vFrame[0].m_nWidth = sword.m_vFrame[0].m_nHeight = 16;
    sword.m_vFrame[0].m_nSrcY = kShotStar * 16;
    sword.m_vFrame[0].m_nTime = 2;
    db.m_vSword.assign(1, sword);

    db.m_vEffect.assign(kEffectCount, cEffectAnimDef());
    db.m_vEffect[kEffectBurst] = EffectStrip("Burst", kEffectBurstFile, 1);
    db.m_vEffect[kEffectSparkle] = EffectStrip("Sparkle", kEffectSparkleFile, 0);

    // Kinds and parameter slots as the effect tables number them; slot 1 is
    // always the running time in tenths of a second.
    db.m_vCharaEffect.assign(kCharaEffectCount, cCharaEffectDef());
    db.m_vCharaEffect[kCharaEffectNone].m_nKind = 0;
    db.m_vCharaEffect[kCharaEffectBlink] = EffectDef<cCharaEffectDef>("Blink", 6, {10, 3});    // every 3 frames
    db.m_vCharaEffect[kCharaEffectBurst] = EffectDef<cCharaEffectDef>("Burst", 1, {5, 0, 32}); // bursts apart
    db.m_vCharaEffect[kCharaEffectSpin] = EffectDef<cCharaEffectDef>("Spin", 7, {10, 0, 720}); // two turns
    // Both turns held at angle 0 for 999 tenths: the picture must land where it stands.
    db.m_vCharaEffect[kCharaEffectTurnA] = EffectDef<cCharaEffectDef>("Turn A", 7, {999, 0, 0});
    db.m_vCharaEffect[kCharaEffectTurnB] = EffectDef<cCharaEffectDef>("Turn B", 8, {999, 0, 0});

    db.m_vScrEffect.assign(kScrEffectCount, cScrEffectDef());
    db.m_vScrEffect[kScrEffectNone].m_nKind = 0;
    db.m_vScrEffect[kScrEffectShake] = EffectDef<cScrEffectDef>("Shake", 2, {3, 4, 4}); // 4 dots, 4 times
    db.m_vScrEffect[kScrEffectWave] = EffectDef<cScrEffectDef>("Wave", 6, {10, 0, 16, 4, 8});

    db.m_vPicture.assign(kPictureCount, cPictureDef());
    db.m_vPicture[kPictureWelcome] = Named<cPictureDef>("Welcome", kPictureSignFile);

    db.m_vSound.assign(size_t(kSoundRecords), cSoundDef());
    for (int k = 0; k < kUserSoundCount; ++k) {
        static const char* const kNames[kUserSoundCount] = {"Jump", "Shot", "Coin", "Power up", "Explode"};
        db.m_vSound[size_t(DemoSound(eUserSound(k)))] = Named<cSoundDef>(kNames[k], kUserSoundFiles[k]);
    }

    db.m_vBgm.assign(size_t(kBgmRecords), cBgmDef());
    for (int n = 0; n < kTuneCount; ++n) {
        cBgmDef& bgm = db.m_vBgm[size_t(DemoBgm(eTune(n)))];
        bgm = Named<cBgmDef>(kTuneNames[n], kTuneFiles[n]);
        bgm.m_nVolume = 100;
    }

    db.m_vCharaEffectWork.clear();
    db.m_vScrEffectWork.clear();
}

bool WriteDatabases()
{
    cDatabase db;
    BuildDatabases(db);
    bool bOk = true;
    for (int32_t n = 0; n < cDatabase::kFiles; ++n) bOk = WriteProjectList(cDatabase::FileName(n), db, n) && bOk;
    return bOk;
}
