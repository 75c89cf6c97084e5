// tarnwick-dump: loads a data file of a game (a stage file, the common
// palette, one of the ten database files, the project's "System.dat", the
// world map, a story slot or the challenge file, a ranking file, the options;
// known by its name) and prints it as JSON; with --resave OUT it saves it
// again at the current data version. For tests, and for authors checking a
// project.
//
//   tarnwick-dump [--common FILE] [--kind KIND] [--resave OUT] FILE
//
// The player's files are known by their names ("WorldMap.dat", "Story01.dat",
// "Challenge.dat", "*.rkg", "Option.dat"), or by --kind: worldmap, progress,
// ranking or options. A progress file is read against the project under the
// working folder ("data/WorldMap.dat", "data/System.dat") when it is there.
//
// Stage files link to the common palette: it is read from --common, or from
// "data/CommonPalette.cplt4" of the game folder the file lies in (the nearest
// folder above it that has one, names in any letter case). Without it the
// links into it cannot be checked, and --resave refuses a stage that has any.
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "base/DataRec.h"
#include "platform/text.h"
#include "project/Database.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "project/RankFile.h"
#include "project/SaveData.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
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
    "inheritSource", "inheritIndex", "condMode", "stayOn", "startFacing", "memberCount", "offsetX", "offsetStepX",
    "offsetY", "offsetStepY", "mirrorX", "mirrorY", "graphic", "graphicKind", "graphicSub", "animSet",
    "drawLayer", "transparent", "charaEffect", "effectOption1", "effectOption2", "deathEffect", "deathOption",
    "markShown", "markIcon", "type", "playerNo", "faction", "charaId", "flyMode", "fixedDirection",
    "invincible", "colourVariation", "blockLike", "scale", "scrollSync", "sightShape", "sight", "maxHP", "maxSP",
    "stop", "boxType", "power", "impact", "hitEffect", "defence", "impactResist", "score", "control",
    "sightMember", "sightGroup", "wakeMode", "inViewMode"};
const char* const kItemNames[] = {"inheritSource", "inheritIndex", "condMode", "stayOn", "offsetX", "offsetY",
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
    void Null() { std::fputs("null", m_fp); }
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

// ---- The player's files ----

void DumpMapNodes(cJson& js, const char* szKey, cCheckedVector<cMapNode>& vNodes)
{
    DumpList(js, szKey, vNodes, [&](cMapNode& n) {
        DumpMembers(js, n, {"x", "y"});
        DumpList(js, "entries", n.m_Entries, [&](cMapEntry& e) {
            DumpMembers(js, e, {"kind", "icon", "clearFlag", "freePass", "replay", "afterClear", "needFlag",
                                "condVar", "condValue", "condOp", "needTotal", "courseOn", "course", "part"});
        });
    });
}

void DumpWorldMap(cJson& js, cWorldMap& map)
{
    js.Open('{');
    js.KeyString("kind", "worldMap");
    js.KeyInt("fileVersion", nFileVersion);
    DumpMembers(js, map, {"width", "height", "pitch", "pitchShift", "startX", "startY", "backColour",
                          "showBackPicture"});
    DumpList(js, "chips", map.m_Chips, [&](cMapChip& c) { DumpMembers(js, c, {"extra", "blocks", "cell"}); });
    js.Key("grid");
    js.Open('[');
    for (int32_t y = 0; y < map.m_Height; ++y) {
        js.Elem();
        js.Open('[');
        for (int32_t x = 0; x < map.m_Width; ++x) {
            js.Elem();
            // A cell the file's grid does not hold is shown as null.
            const int32_t nIndex = map.GridIndex(x, y);
            if (nIndex >= 0 && static_cast<size_t>(nIndex) < map.m_Grid.size()) js.Int(map.m_Grid[static_cast<size_t>(nIndex)]);
            else js.Null();
        }
        js.Close(']');
    }
    js.Close(']');
    DumpMapNodes(js, "nodes", map.m_Nodes);
    DumpMapNodes(js, "namedNodes", map.m_NamedNodes);
    js.Close('}');
}

void DumpSaveData(cJson& js, cSaveData& rec)
{
    js.Open('{');
    js.KeyString("kind", "progress");
    js.KeyInt("fileVersion", nFileVersion);
    DumpMembers(js, rec,
                {"carryValid", "mapX", "mapY", "mapNode", "resetCount", "course", "courseNumber", "coursePart",
                 "stageNo", "stageSeq", "livesShown", "lives", "score", "gameScore", "totalScore", "sumTimeLeft",
                 "sumPlayTime", "sumHp", "sumSp", "numbered", "bgm", "bgmValue", "mapState", "mapReturn", "menuCol",
                 "menuRow", "challengeOpen", "slot", "autoSave", "rankShown", "rankGenre", "nextPos", "nextX",
                 "nextY", "nextDir"});
    const SYSTEMTIME& t = rec.m_SaveTime;
    DumpBytes(js, "saveTime",
              std::vector<int>{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds});
    DumpBytes(js, "carryFlags", rec.m_vCarryFlag);
    DumpList(js, "carry", rec.m_vCarry, [&](cCarryRec& c) {
        DumpMembers(js, c, {"hp", "sp", "timeLeft", "lives", "bgm"});
        js.Key("chara");
        js.Open('{');
        DumpChara(js, c.m_Chara);
        js.Close('}');
    });
    DumpList(js, "scores", rec.m_vScores, [&](cScoreEntry& e) {
        DumpMembers(js, e, {"course", "courseNumber", "coursePart", "best"});
    });
    DumpList(js, "challenge", rec.m_vChallenge, [&](cChallengeRec& c) { DumpMembers(js, c, {"cleared", "best"}); });
    DumpBytes(js, "stageClear", rec.m_vStageClear);
    DumpBytes(js, "commonVars", rec.m_vCommonVar);
    js.Close('}');
}

void DumpRankFile(cJson& js, cRankFile& rank)
{
    js.Open('{');
    js.KeyString("kind", "ranking");
    js.KeyInt("fileVersion", nFileVersion);
    DumpList(js, "lists", rank.m_vLists, [&](cRankList& l) {
        DumpMembers(js, l, {"higherBetter"});
        DumpList(js, "entries", l.m_vEntries, [&](cRankEntry& e) { DumpMembers(js, e, {"used", "value"}); });
    });
    js.Close('}');
}

void DumpOptions(cJson& js, cOptionData& opt)
{
    js.Open('{');
    js.KeyString("kind", "options");
    js.KeyInt("fileVersion", nFileVersion);
    DumpMembers(js, opt, {"palette", "music", "volume", "rankMode"});
    js.Close('}');
}

enum eKind { KIND_STAGE, KIND_COMMON, KIND_WORLDMAP, KIND_PROGRESS, KIND_RANKING, KIND_OPTIONS, KIND_UNKNOWN };

std::string LowerBaseName(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of("/\\");
    std::string s = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

eKind KindByName(const char* szKind)
{
    static const struct {
        const char* sz;
        eKind e;
    } kKinds[] = {{"stage", KIND_STAGE},       {"common", KIND_COMMON},   {"worldmap", KIND_WORLDMAP},
                  {"progress", KIND_PROGRESS}, {"ranking", KIND_RANKING}, {"options", KIND_OPTIONS}};
    for (const auto& k : kKinds)
        if (!std::strcmp(szKind, k.sz)) return k.e;
    return KIND_UNKNOWN;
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

// The file's bytes at the current version; empty when the record cannot be saved.
std::vector<uint8_t> SaveBytes(cDataRec& rec, const char* szName)
{
    auto pFile = cDataFile::OpenMemoryWrite(szName);
    pFile->WriteInt32(DATA_VERSION);
    if (!rec.Save(pFile.get())) return {};
    return std::vector<uint8_t>(pFile->Bytes().begin(), pFile->Bytes().end());
}

int WriteHost(const std::vector<uint8_t>& vBytes, const char* szPath)
{
    if (vBytes.empty()) return 0;
    std::ofstream out(szPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(vBytes.data()), static_cast<std::streamsize>(vBytes.size()));
    return out.good() ? 1 : 0;
}

int SaveHost(cDataRec& rec, const char* szPath) { return WriteHost(SaveBytes(rec, szPath), szPath); }

// The entries of folder whose names match strName in any letter case.
std::vector<std::filesystem::path> FindEntries(const std::filesystem::path& folder, const std::string& strName)
{
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::vector<std::filesystem::path> vFound;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (lower(entry.path().filename().string()) == lower(strName)) vFound.push_back(entry.path());
    return vFound;
}

// "data/CommonPalette.cplt4" of the nearest folder above the file that has one.
std::string FindCommonPalette(const char* szFile)
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(szFile, ec).parent_path();
    for (; !folder.empty(); folder = folder.parent_path()) {
        for (const auto& data : FindEntries(folder, "data"))
            for (const auto& common : FindEntries(data, "CommonPalette.cplt4"))
                if (std::filesystem::is_regular_file(common, ec)) return common.string();
        if (folder == folder.root_path()) break;
    }
    return "";
}

// Without the common palette every link into it is out of range and is reset
// while loading. Loaded again against a palette that holds every entry (the
// ones past its list read as default definitions), a stage that has no such
// link saves to the same bytes.
bool LosesCommonLinks(cStage& stage, cDefSet& common, const char* szFile, const std::vector<uint8_t>& vLoaded)
{
    constexpr int32_t kEvery = std::numeric_limits<int32_t>::max();
    common.m_nBlockFill = common.m_nCharaFill = common.m_nItemFill = kEvery;
    bool bLoses = LoadHost(stage, szFile) < 0 || SaveBytes(stage, szFile) != vLoaded;
    common.m_nBlockFill = common.m_nCharaFill = common.m_nItemFill = 0;
    return bLoses;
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

eKind KindOfFile(const std::string& strPath)
{
    if (IsCommonPalette(strPath)) return KIND_COMMON;
    const std::string strBase = LowerBaseName(strPath);
    auto endsWith = [&](const char* sz) {
        const size_t n = std::strlen(sz);
        return strBase.size() >= n && strBase.compare(strBase.size() - n, n, sz) == 0;
    };
    if (strBase == "worldmap.dat") return KIND_WORLDMAP;
    if (strBase == "option.dat") return KIND_OPTIONS;
    if (strBase == "challenge.dat" || (strBase.rfind("story", 0) == 0 && endsWith(".dat"))) return KIND_PROGRESS;
    if (endsWith(".rkg")) return KIND_RANKING;
    return KIND_STAGE;
}

// Loads, prints and re-saves one of the player's files; the load's result.
template <class tRec, class F>
int DumpPlayerFile(cJson& js, tRec& rec, const char* szFile, const char* szResave, F&& fnDump)
{
    int bOk = LoadHost(rec, szFile);
    if (bOk < 0) return bOk;
    fnDump(js, rec);
    if (szResave && !SaveHost(rec, szResave)) bOk = 0;
    return bOk;
}

} // namespace

int main(int argc, char** argv)
{
    const char* szCommon = nullptr;
    const char* szResave = nullptr;
    const char* szFile = nullptr;
    const char* szKind = nullptr;
    bool bHelp = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            bHelp = true;
            break;
        }
        if (!std::strcmp(argv[i], "--common") && i + 1 < argc) szCommon = argv[++i];
        else if (!std::strcmp(argv[i], "--resave") && i + 1 < argc) szResave = argv[++i];
        else if (!std::strcmp(argv[i], "--kind") && i + 1 < argc) szKind = argv[++i];
        else if (!szFile && argv[i][0] != '-') szFile = argv[i];
        else {
            szFile = nullptr;
            break;
        }
    }
    const eKind eFileKind = szKind ? KindByName(szKind) : szFile ? KindOfFile(szFile) : KIND_UNKNOWN;
    if (bHelp || !szFile || eFileKind == KIND_UNKNOWN) {
        std::fprintf(bHelp ? stdout : stderr,
                     "usage: %s [--common FILE] [--kind stage|common|worldmap|progress|ranking|options] "
                     "[--resave OUT] FILE\n",
                     argv[0]);
        return bHelp ? 0 : 2;
    }

    static cDefSet common;
    static cStage stage;
    SetCommonPalette(&common);
    SetRunningStage(&stage);
    cJson js(stdout);
    int bOk = 0;
    if (eFileKind == KIND_WORLDMAP || eFileKind == KIND_PROGRESS || eFileKind == KIND_RANKING ||
        eFileKind == KIND_OPTIONS) {
        // Static: the records are large, and the progress reads the map's size.
        static cWorldMap map;
        static cSaveData progress;
        static cRankFile rank;
        static cOptionData options;
        switch (eFileKind) {
        case KIND_WORLDMAP: bOk = DumpPlayerFile(js, map, szFile, szResave, DumpWorldMap); break;
        case KIND_PROGRESS:
            // The progress keeps its map position on the project's map and
            // one challenge record per stage of the project's course.
            if (std::ifstream("data/WorldMap.dat").good() && LoadHost(WorldMap, "data/WorldMap.dat") != 1)
                std::fprintf(stderr, "data/WorldMap.dat: not read whole\n");
            if (std::ifstream("data/System.dat").good() && LoadHost(SystemData, "data/System.dat") != 1)
                std::fprintf(stderr, "data/System.dat: not read whole\n");
            bOk = DumpPlayerFile(js, progress, szFile, szResave, DumpSaveData);
            break;
        case KIND_RANKING: bOk = DumpPlayerFile(js, rank, szFile, szResave, DumpRankFile); break;
        default: bOk = DumpPlayerFile(js, options, szFile, szResave, DumpOptions); break;
        }
        if (bOk < 0) return 1;
    } else if (!szKind && IsSystemFile(szFile)) {
        static cSystemData system;
        bOk = LoadHost(system, szFile);
        if (bOk < 0) return 1;
        DumpSystem(js, system);
        if (szResave && !SaveHost(system, szResave)) bOk = 0;
    } else if (const int32_t nList = szKind ? -1 : cDatabase::ListOfFileName(szFile); nList >= 0) {
        static cDatabase db;
        bOk = LoadHostDatabase(db, nList, szFile);
        if (bOk < 0) return 1;
        DumpDatabase(js, db, nList);
        if (szResave && !SaveHostDatabase(db, nList, szResave)) bOk = 0;
    } else if (eFileKind == KIND_COMMON) {
        bOk = LoadHost(common, szFile);
        if (bOk < 0) return 1;
        DumpDefSet(js, common);
        if (szResave && !SaveHost(common, szResave)) bOk = 0;
    } else {
        std::string strCommon = szCommon ? szCommon : FindCommonPalette(szFile);
        bool bCommon = false;
        if (strCommon.empty()) std::fprintf(stderr, "%s: no data/CommonPalette.cplt4 in the folders above it\n", szFile);
        else if (LoadHost(common, strCommon.c_str()) != 1) std::fprintf(stderr, "%s: not read whole\n", strCommon.c_str());
        else bCommon = true;
        if (!bCommon) common = cDefSet();
        bOk = LoadHost(stage, szFile);
        if (bOk < 0) return 1;
        DumpStage(js, stage);
        if (szResave) {
            std::vector<uint8_t> vLoaded = SaveBytes(stage, szResave);
            if (!bCommon && LosesCommonLinks(stage, common, szFile, vLoaded)) {
                std::fputc('\n', stdout);
                std::fprintf(stderr, "%s: links to the common palette would be lost; not re-saved (give --common FILE)\n",
                             szFile);
                return 1;
            }
            if (!WriteHost(vLoaded, szResave)) bOk = 0;
        }
    }
    std::fputc('\n', stdout);
    if (!bOk) std::fprintf(stderr, "%s: broken or not saved; see Report_Game.txt\n", szFile);
    return bOk ? 0 : 1;
}
