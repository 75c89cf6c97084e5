// tarnwick-dump: loads a data file of a game (a stage file, the common
// palette, one of the ten database files or the project's "System.dat",
// known by its name) and prints it as JSON; with --resave OUT it saves it
// again at the current data version. For tests, and for authors checking a
// project.
//
//   tarnwick-dump [--common FILE] [--resave OUT] FILE
//
// Stage files link to the common palette: it is read from --common, or from
// "data/CommonPalette.cplt4" under the working folder when that exists.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/DataRec.h"
#include "platform/text.h"
#include "project/Database.h"
#include "project/SystemData.h"
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"

namespace {

// Names of the registered members of each record, in registration order at
// the current version; records not named here print theirs as "m<i>".
const char* const kStageNames[] = {
    "width", "stored2", "stored3", "height", "scrollLimitLeftOn", "scrollLimitRightOn", "scrollLimitTopOn",
    "scrollLimitBottomOn", "scrollLimitLeft", "scrollLimitRight", "scrollLimitTop", "scrollLimitBottom",
    "frameRate", "timeLimitOn", "timeLimit", "timeWarning", "autoScrollX", "autoScrollY", "autoScrollSpeedX",
    "autoScrollSpeedY", "gravity", "speedLevel", "contactSteps", "bgm", "bgmValue", "keepTune", "layeredDraw",
    "carryStatus", "storeStatus", "statusBar", "noResultPanel", "ready1", "ready2", "clearPicture",
    "gameOverPicture", "heroBox0", "heroBox1", "heroBox2", "heroBox3", "heroJudge0", "heroJudge1", "heroJudge2",
    "heroJudge3", "heroJudge4", "heroJudge5", "heroJudge6", "heroJudge7", "heroBoxBottom0", "heroBoxBottom1",
    "heroJudgeSet0", "heroJudgeSet1", "overlay0", "overlay1", "overlay2", "overlay3", "overlay4", "overlay5",
    "overlay6", "overlay7", "charaArea0", "charaArea1", "charaArea2", "charaArea3", "charaArea4", "charaArea5",
    "charaArea6", "charaArea7", "charaArea8", "charaArea9", "charaArea10", "charaArea11", "charaArea12",
    "charaArea13", "itemBoxW", "itemBoxH", "shotBox0", "shotBox1", "shotBox2", "shotBox3", "shotBox4",
    "shotBox5", "shotBox6", "shotBox7", "stored84", "boundX", "boundY", "subSteps", "subStepsF", "subStepsSq",
    "speedLimit", "gravityPerStep", "speedLimitPerStep", "subSteps8", "contactOnScreen", "charaShotImmunity",
    "charaInvincible", "heroShotImmunity", "heroInvincible"};
const char* const kBlockNames[] = {"inheritSource", "inheritIndex", "condMode", "stayOn", "graphic", "graphicKind",
                                   "graphicSub", "drawLayer", "hidden", "markShown", "markIcon", "hitType", "group",
                                   "floorKind", "floorValue", "itemSource", "itemIndex", "protected"};
const char* const kCharaNames[] = {
    "inheritSource", "inheritIndex", "condMode", "stayOn", "setting5", "setting6", "offsetX", "offsetStepX",
    "offsetY", "offsetStepY", "mirrorX", "mirrorY", "graphic", "graphicKind", "graphicSub", "animSet",
    "drawLayer", "itemIconHidden", "charaEffect", "effectOption1", "effectOption2", "deathEffect", "deathOption",
    "markShown", "markIcon", "type", "setting27", "groupNumber", "charaId", "switch30", "setting31",
    "invincible", "colourVariation", "blockLike", "scale", "setting36", "sightShape", "sight", "maxHP", "maxSP",
    "stop", "boxType", "power", "impact", "hitEffect", "defence", "impactResist", "score", "setting49",
    "sightMember", "sightGroup", "wakeMode", "wakeOption"};
const char* const kItemNames[] = {"inheritSource", "inheritIndex", "condMode", "stayOn", "settingA", "settingB",
                                  "graphic", "graphicKind", "graphicSub", "settingC", "hidden", "markShown",
                                  "markIcon", "popUp", "pickUpMode", "scale", "sound"};

const char* const kSystemNames[] = {
    "extraLifeOn", "extraLifeScore", "pauseHidesPlay", "fontSwitch", "fontFace", "fontSetting", "keepTestFlows",
    "replayOn", "titleMenuPicture", "useSaveSlots", "storyKeepLives", "storyContinueMenu", "mapShowLives",
    "challengeCount", "challengeAllOpen", "mapShowScore", "slotShowTotal", "storyRestoreVars", "storyPauseRetry",
    "challengeShowHigh", "challengeShowTotal", "challengeRestoreVars", "challengePauseRetry", "freeRestoreVars",
    "startStageRestoreVars", "fullColour", "keyColourR", "keyColourG", "keyColourB", "legacy214", "legacy261",
    "deathDisplay", "drawSwitch287", "blinkStep", "paletteBlink", "storyPauseToMap", "legacy525", "legacy555",
    "legacy637", "legacy669", "legacy677", "legacy695", "legacy696", "legacy697", "legacy721", "legacy728",
    "legacy733", "legacy744", "legacy749", "legacy752", "legacy763A", "legacy763B", "legacy768", "legacy773",
    "legacy781", "legacy782", "legacy783", "legacy793", "legacy805", "legacy808", "legacy818A", "legacy818B",
    "legacy819", "legacy822", "legacy827", "legacy831", "legacy833", "depthD3D", "depthDD"};

template <size_t N>
std::vector<const char*> Names(const char* const (&a)[N])
{
    return std::vector<const char*>(a, a + N);
}

class cJson {
public:
    explicit cJson(FILE* fp) : m_fp(fp) {}

    void Open(char c)
    {
        std::fputc(c, m_fp);
        m_vFirst.push_back(true);
    }
    void Close(char c)
    {
        m_vFirst.pop_back();
        std::fputc('\n', m_fp);
        Indent();
        std::fputc(c, m_fp);
    }
    void Key(const char* szKey)
    {
        Next();
        String(szKey);
        std::fputs(": ", m_fp);
    }
    // An element of an array (no key).
    void Elem() { Next(); }
    void String(const std::string& sjis)
    {
        const std::string s = platform::SjisToUtf8(sjis);
        std::fputc('"', m_fp);
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') std::fprintf(m_fp, "\\%c", c);
            else if (c < 0x20) std::fprintf(m_fp, "\\u%04x", c);
            else std::fputc(c, m_fp);
        }
        std::fputc('"', m_fp);
    }
    void Int(int64_t n) { std::fprintf(m_fp, "%" PRId64, n); }
    void Double(double d)
    {
        if (std::isfinite(d)) std::fprintf(m_fp, "%.17g", d);
        else std::fputs("null", m_fp);
    }
    void KeyInt(const char* szKey, int64_t n)
    {
        Key(szKey);
        Int(n);
    }
    void KeyString(const char* szKey, const std::string& s)
    {
        Key(szKey);
        String(s);
    }

private:
    void Next()
    {
        if (!m_vFirst.back()) std::fputc(',', m_fp);
        m_vFirst.back() = false;
        std::fputc('\n', m_fp);
        Indent();
    }
    void Indent()
    {
        for (size_t i = 0; i < m_vFirst.size(); ++i) std::fputs("  ", m_fp);
    }
    FILE* m_fp;
    std::vector<bool> m_vFirst;
};

// The registered members and strings of a record, as they lie in memory.
// bUnsignedBytes: the record's one-byte members are unsigned (colour bytes).
void DumpMembers(cJson& js, cDataRec& rec, const std::vector<const char*>& vNames,
                 const std::vector<const char*>& vStrNames = {}, bool bUnsignedBytes = false)
{
    rec.SetupMembers(DATA_VERSION);
    const auto& vMember = rec.Members();
    for (size_t i = 0; i < vMember.size(); ++i) {
        const DATAMEMBER& m = vMember[i];
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, "m%zu", i);
        js.Key(i < vNames.size() ? vNames[i] : szKey);
        if (m.nCount != 1) js.Open('[');
        for (int32_t e = 0; e < m.nCount; ++e) {
            if (m.nCount != 1) js.Elem();
            const char* p = static_cast<const char*>(m.pData) + static_cast<size_t>(e) * m.nWidth;
            switch (m.nWidth) {
            case 1:
                if (bUnsignedBytes) js.Int(*reinterpret_cast<const uint8_t*>(p));
                else js.Int(*reinterpret_cast<const int8_t*>(p));
                break;
            case 2: js.Int(*reinterpret_cast<const int16_t*>(p)); break;
            case 4: js.Int(*reinterpret_cast<const int32_t*>(p)); break;
            default: js.Double(*reinterpret_cast<const double*>(p)); break;
            }
        }
        if (m.nCount != 1) js.Close(']');
    }
    const auto& vStr = rec.StrMembers();
    for (size_t i = 0; i < vStr.size(); ++i) {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, "s%zu", i);
        js.KeyString(i < vStrNames.size() ? vStrNames[i] : szKey, *vStr[i].pString);
    }
}

template <class T>
void DumpBytes(cJson& js, const char* szKey, const T& v)
{
    js.Key(szKey);
    js.Open('[');
    for (auto x : v) {
        js.Elem();
        js.Int(x);
    }
    js.Close(']');
}

template <class T, class F>
void DumpList(cJson& js, const char* szKey, T& list, F&& fnOne)
{
    js.Key(szKey);
    js.Open('[');
    for (auto& x : list) {
        js.Elem();
        js.Open('{');
        fnOne(x);
        js.Close('}');
    }
    js.Close(']');
}

void DumpFlow(cJson& js, cFlow& flow);

void DumpConds(cJson& js, const char* szKey, cCheckedVector<cCond>& v)
{
    DumpList(js, szKey, v, [&](cCond& c) { DumpMembers(js, c, {}); });
}

void DumpCmd(cJson& js, cFlowCmd& cmd)
{
    DumpMembers(js, cmd, {});
    DumpBytes(js, "params", cmd.m_vParam);
    if (cmd.m_pMove) {
        js.Key("move");
        js.Open('{');
        DumpMembers(js, *cmd.m_pMove, {});
        js.Close('}');
    }
    if (cmd.m_pShot) {
        js.Key("shot");
        js.Open('{');
        DumpMembers(js, *cmd.m_pShot, {});
        js.Close('}');
    }
    if (cmd.m_pCondList) {
        js.Key("condList");
        js.Open('{');
        DumpMembers(js, *cmd.m_pCondList, {});
        DumpConds(js, "conds", cmd.m_pCondList->m_vCond);
        js.Close('}');
    }
    DumpList(js, "flows", cmd.m_vFlow, [&](cFlow& f) { DumpFlow(js, f); });
}

void DumpFlow(cJson& js, cFlow& flow)
{
    DumpMembers(js, flow, {});
    DumpConds(js, "conds", flow.m_vCond);
    DumpList(js, "keySteps", flow.m_vKeyStep, [&](cFlowSub& s) {
        DumpMembers(js, s, {});
        DumpBytes(js, "keyStates", s.m_vKeyState);
    });
    DumpList(js, "cmds", flow.m_vCmd, [&](cFlowCmd& c) { DumpCmd(js, c); });
}

void DumpBlock(cJson& js, cEdBlock& b)
{
    js.KeyInt("column", b.m_nColumn);
    js.KeyInt("row", b.m_nRow);
    DumpMembers(js, b, Names(kBlockNames));
    DumpBytes(js, "inheritFlags", b.m_vInheritFlag);
    DumpConds(js, "conds", b.m_vCond);
}

void DumpChara(cJson& js, cEdChara& c)
{
    js.KeyInt("column", c.m_nColumn);
    js.KeyInt("row", c.m_nRow);
    js.KeyInt("carriedItem", c.m_nCarriedItem);
    DumpMembers(js, c, Names(kCharaNames));
    DumpBytes(js, "inheritFlags", c.m_vInheritFlag);
    DumpConds(js, "conds", c.m_vCond);
    DumpList(js, "flows", c.m_vFlow, [&](cFlow& f) { DumpFlow(js, f); });
}

void DumpItem(cJson& js, cEdItem& t)
{
    js.KeyInt("column", t.m_nColumn);
    js.KeyInt("row", t.m_nRow);
    DumpMembers(js, t, Names(kItemNames));
    DumpBytes(js, "inheritFlags", t.m_vInheritFlag);
    DumpConds(js, "conds", t.m_vCond);
    DumpList(js, "cmds", t.m_vCmd, [&](cFlowCmd& c) { DumpCmd(js, c); });
}

void DumpPalettes(cJson& js, cCheckedVector<cEdBlock>& vBlock, cCheckedVector<cEdChara>& vChara,
                  cCheckedVector<cEdItem>& vItem, const char* szBlock, const char* szChara, const char* szItem)
{
    DumpList(js, szBlock, vBlock, [&](cEdBlock& b) { DumpBlock(js, b); });
    DumpList(js, szChara, vChara, [&](cEdChara& c) { DumpChara(js, c); });
    DumpList(js, szItem, vItem, [&](cEdItem& t) { DumpItem(js, t); });
}

void DumpStage(cJson& js, cStage& st)
{
    js.Open('{');
    js.KeyString("kind", "stage");
    js.KeyInt("fileVersion", nFileVersion);
    js.KeyString("name", st.m_strName);
    js.Key("settings");
    js.Open('{');
    DumpMembers(js, st, Names(kStageNames));
    js.Close('}');
    DumpBytes(js, "resultItems", st.m_vResultItem);
    DumpList(js, "rules", st.m_Rule, [&](cOutRule& r) {
        DumpMembers(js, r, {"left", "right", "top", "bottom", "leftMargin", "rightMargin", "topMargin",
                            "bottomMargin"});
    });
    DumpPalettes(js, st.m_vBlockPalette, st.m_vCharaPalette, st.m_vItemPalette, "blockPalette", "charaPalette",
                 "itemPalette");
    DumpPalettes(js, st.m_vBlock, st.m_vChara, st.m_vItem, "blocks", "charas", "items");
    DumpList(js, "layers", st.m_vLayer, [&](cBgLayer& l) {
        DumpMembers(js, l, {"shown", "fill", "fillColour", "depthKey", "factorX", "factorY", "autoScrollX",
                            "autoScrollY", "offsetX", "offsetY"});
    });
    js.Key("varNames");
    js.Open('[');
    for (auto& n : st.m_vVarName) {
        js.Elem();
        js.String(n.m_strName);
    }
    js.Close(']');
    js.Close('}');
}

void DumpDefSet(cJson& js, cDefSet& ds)
{
    js.Open('{');
    js.KeyString("kind", "commonPalette");
    js.KeyInt("fileVersion", nFileVersion);
    DumpPalettes(js, ds.m_vBlock, ds.m_vChara, ds.m_vItem, "blocks", "charas", "items");
    js.Close('}');
}

void DumpStrings(cJson& js, const char* szKey, const cCheckedVector<std::string>& v)
{
    js.Key(szKey);
    js.Open('[');
    for (const std::string& str : v) {
        js.Elem();
        js.String(str);
    }
    js.Close(']');
}

void DumpSystem(cJson& js, cSystemData& d)
{
    js.Open('{');
    js.KeyString("kind", "system");
    js.KeyInt("fileVersion", nFileVersion);
    js.Key("settings");
    js.Open('{');
    DumpMembers(js, d, Names(kSystemNames), {"title"}, true);
    js.Close('}');
    DumpBytes(js, "carryItems", d.m_CarryItems);
    DumpBytes(js, "carryClear", d.m_CarryClear);
    DumpList(js, "displayItems", d.m_DisplayItems, [&](cDisplayItem& i) {
        DumpMembers(js, i, {"show", "icon", "width", "showNumber", "threshold", "thresholdPercent"});
    });
    DumpBytes(js, "startLives", d.m_StartLives);
    DumpBytes(js, "infiniteLives", d.m_InfiniteLives);
    DumpList(js, "rankRules", d.m_RankRules, [&](cRankRule& r) {
        DumpMembers(js, r, {"on"});
        DumpBytes(js, "genres", r.m_Genres);
    });
    DumpStrings(js, "texts", d.m_Texts);
    DumpStrings(js, "systemSounds", d.m_SystemSounds);
    DumpBytes(js, "sceneBgm", d.m_SceneBgm);
    DumpBytes(js, "sceneBgmKeep", d.m_SceneBgmKeep);
    auto menu = [&](cCmd& c) {
        js.KeyInt("enabled", c.m_Enabled);
        js.KeyString("caption", c.m_Caption);
    };
    DumpList(js, "titleMenu", d.m_TitleMenu, menu);
    DumpList(js, "mapMenu", d.m_MapMenu, menu);
    DumpList(js, "optionMenu", d.m_OptionMenu, menu);
    DumpStrings(js, "rankModeNames", d.m_RankModeNames);
    DumpList(js, "iniKeys", d.m_IniKeys, [&](cIniKey& k) {
        js.KeyString("key", k.m_Key);
        js.KeyInt("isText", k.m_IsText);
        js.KeyInt("number", k.m_Number);
        js.KeyString("text", k.m_Text);
    });
    js.Close('}');
}

void DumpAnim(cJson& js, cAnim& a)
{
    DumpMembers(js, a, {"setting1", "setting2", "setting3"}, {"name"});
    DumpList(js, "frames", a.m_vFrame, [&](cAnimFrame& f) { DumpMembers(js, f, {"cell", "time", "lock"}); });
}

// One database list: every record with its nested lists.
void DumpDatabase(cJson& js, cDatabase& db, int32_t nList)
{
    js.Open('{');
    js.KeyString("kind", "database");
    js.KeyString("file", cDatabase::FileName(nList));
    js.KeyInt("fileVersion", nFileVersion);
    const std::vector<const char*> vNameFile = {"name", "file"};
    switch (nList) {
    case cDatabase::LIST_ANIMSET:
        DumpList(js, "records", db.m_vAnimSet, [&](cAnimSet& s) {
            DumpMembers(js, s, {"offsetA", "offsetB", "offsetC"}, {"name"});
            DumpList(js, "anims", s.m_vAnim, [&](cAnim& a) { DumpAnim(js, a); });
        });
        break;
    case cDatabase::LIST_ANIM: DumpList(js, "records", db.m_vAnim, [&](cAnim& a) { DumpAnim(js, a); }); break;
    case cDatabase::LIST_CHARA_BMP:
        DumpList(js, "records", db.m_vCharaBmp,
                 [&](cCharaBmpDef& b) { DumpMembers(js, b, {"stored", "ownCellSize", "cellSize"}, vNameFile); });
        break;
    case cDatabase::LIST_SWORD:
        DumpList(js, "records", db.m_vSword, [&](cSwordTypeDef& s) {
            DumpMembers(js, s, {"stored"}, {"name", "pictureLeft", "pictureRight"});
            DumpList(js, "frames", s.m_vFrame, [&](cSwordFrame& f) {
                DumpMembers(js, f,
                            {"x", "y", "mirrorX", "mirrorY", "position", "srcX", "srcY", "width", "height", "time"});
            });
        });
        break;
    case cDatabase::LIST_EFFECT:
        DumpList(js, "records", db.m_vEffect, [&](cEffectAnimDef& e) {
            DumpMembers(js, e, {"stored", "cellWidth", "cellHeight", "scalable"}, vNameFile);
            DumpList(js, "frames", e.m_vFrame, [&](cIntPairRec& f) { DumpMembers(js, f, {"cell", "time"}); });
        });
        break;
    case cDatabase::LIST_CHARA_EFFECT:
        DumpList(js, "records", db.m_vCharaEffect,
                 [&](cCharaEffectDef& e) { DumpMembers(js, e, {"kind", "params"}, {"name"}); });
        break;
    case cDatabase::LIST_SCR_EFFECT:
        DumpList(js, "records", db.m_vScrEffect,
                 [&](cScrEffectDef& e) { DumpMembers(js, e, {"kind", "params"}, {"name"}); });
        break;
    case cDatabase::LIST_PICTURE:
        DumpList(js, "records", db.m_vPicture, [&](cPictureDef& p) { DumpMembers(js, p, {"stored"}, vNameFile); });
        break;
    case cDatabase::LIST_SOUND:
        DumpList(js, "records", db.m_vSound, [&](cSoundDef& p) { DumpMembers(js, p, {"stored"}, vNameFile); });
        break;
    default:
        DumpList(js, "records", db.m_vBgm, [&](cBgmDef& b) { DumpMembers(js, b, {"stored", "volume"}, vNameFile); });
        break;
    }
    js.Close('}');
}

bool ReadHostFile(const char* szPath, std::string& bytes)
{
    std::ifstream in(szPath, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Loads rec from a host file; 1 when it was read whole.
int LoadHost(cDataRec& rec, const char* szPath)
{
    std::string bytes;
    if (!ReadHostFile(szPath, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", szPath);
        return -1;
    }
    cDataFile* pFile = OpenDataFileReadMemory(bytes.data(), bytes.size(), szPath);
    if (!pFile) {
        std::fprintf(stderr, "%s: %s\n", szPath, bNewerFile ? "written by a newer version" : "no data version");
        return -1;
    }
    int bOk = rec.Load(pFile);
    bOk = CloseDataFile(pFile) && bOk;
    return bOk;
}

// Loads database list nList from a host file; 1 when it was read whole.
int LoadHostDatabase(cDatabase& db, int32_t nList, const char* szPath)
{
    std::string bytes;
    if (!ReadHostFile(szPath, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", szPath);
        return -1;
    }
    cDataFile* pFile = OpenDataFileReadMemory(bytes.data(), bytes.size(), szPath);
    if (!pFile) {
        std::fprintf(stderr, "%s: %s\n", szPath, bNewerFile ? "written by a newer version" : "no data version");
        return -1;
    }
    int bOk = db.ReadListFile(nList, pFile);
    bOk = CloseDataFile(pFile) && bOk;
    return bOk;
}

int WriteHost(const cDataFile& file, const char* szPath)
{
    std::ofstream out(szPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.Bytes().data()), static_cast<std::streamsize>(file.Bytes().size()));
    return out.good() ? 1 : 0;
}

int SaveHostDatabase(cDatabase& db, int32_t nList, const char* szPath)
{
    auto pFile = cDataFile::OpenMemoryWrite(szPath);
    pFile->WriteInt32(DATA_VERSION);
    if (!db.WriteList(nList, pFile.get())) return 0;
    return WriteHost(*pFile, szPath);
}

int SaveHost(cDataRec& rec, const char* szPath)
{
    auto pFile = cDataFile::OpenMemoryWrite(szPath);
    pFile->WriteInt32(DATA_VERSION);
    if (!rec.Save(pFile.get())) return 0;
    std::ofstream out(szPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pFile->Bytes().data()), static_cast<std::streamsize>(pFile->Bytes().size()));
    return out.good() ? 1 : 0;
}

bool IsCommonPalette(const std::string& strPath)
{
    const size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos) return false;
    std::string strExt = strPath.substr(nDot + 1);
    for (char& c : strExt) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return strExt.rfind("cplt", 0) == 0;
}

bool IsSystemFile(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of("/\\");
    std::string strBase = strPath.substr(nSlash == std::string::npos ? 0 : nSlash + 1);
    for (char& c : strBase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return strBase == "system.dat";
}

} // namespace

int main(int argc, char** argv)
{
    const char* szCommon = nullptr;
    const char* szResave = nullptr;
    const char* szFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--common") && i + 1 < argc) szCommon = argv[++i];
        else if (!std::strcmp(argv[i], "--resave") && i + 1 < argc) szResave = argv[++i];
        else if (!szFile && argv[i][0] != '-') szFile = argv[i];
        else {
            szFile = nullptr;
            break;
        }
    }
    if (!szFile) {
        std::fprintf(stderr, "usage: %s [--common FILE] [--resave OUT] FILE\n", argv[0]);
        return 2;
    }

    static cDefSet common;
    static cStage stage;
    SetCommonPalette(&common);
    SetRunningStage(&stage);
    cJson js(stdout);
    int bOk = 0;
    if (IsSystemFile(szFile)) {
        static cSystemData system;
        bOk = LoadHost(system, szFile);
        if (bOk < 0) return 1;
        DumpSystem(js, system);
        if (szResave && !SaveHost(system, szResave)) bOk = 0;
    } else if (const int32_t nList = cDatabase::ListOfFileName(szFile); nList >= 0) {
        static cDatabase db;
        bOk = LoadHostDatabase(db, nList, szFile);
        if (bOk < 0) return 1;
        DumpDatabase(js, db, nList);
        if (szResave && !SaveHostDatabase(db, nList, szResave)) bOk = 0;
    } else if (IsCommonPalette(szFile)) {
        bOk = LoadHost(common, szFile);
        if (bOk < 0) return 1;
        DumpDefSet(js, common);
        if (szResave && !SaveHost(common, szResave)) bOk = 0;
    } else {
        const char* szDefault = "data/CommonPalette.cplt4";
        if (!szCommon && std::ifstream(szDefault).good()) szCommon = szDefault;
        if (szCommon && LoadHost(common, szCommon) != 1) std::fprintf(stderr, "%s: not read whole\n", szCommon);
        bOk = LoadHost(stage, szFile);
        if (bOk < 0) return 1;
        DumpStage(js, stage);
        if (szResave && !SaveHost(stage, szResave)) bOk = 0;
    }
    std::fputc('\n', stdout);
    if (!bOk) std::fprintf(stderr, "%s: broken or not saved; see Report_Game.txt\n", szFile);
    return bOk ? 0 : 1;
}
