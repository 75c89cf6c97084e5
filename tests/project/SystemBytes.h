// Test-side writer of "data\System.dat" bytes, field by field from the
// record's tables, for any data version. Independent of cSystemData::Save.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/ByteWriter.h"

namespace sys_bytes {

using tw_test::cByteWriter;

// The scalar members in file order with the first version that stores each
// (and the last, for the value only versions 221 to 259 hold).
struct tScalar {
    const char* szName;
    int32_t nFrom;
    int32_t nTo;
    int nWidth;
};

inline const std::vector<tScalar>& Scalars()
{
    static const std::vector<tScalar> v = {
        {"ExtraLifeOn", 185, 9999, 4},       {"ExtraLifeScore", 0, 9999, 4},       {"PauseHidesPlay", 0, 9999, 4},
        {"FontSwitch", 0, 9999, 4},          {"FontFace", 205, 9999, 4},           {"FontSetting", 170, 9999, 4},
        {"KeepTestFlows", 113, 9999, 4},     {"ReplayOn", 184, 9999, 4},           {"TitleMenuPicture", 157, 9999, 4},
        {"UseSaveSlots", 821, 9999, 4},      {"StoryKeepLives", 0, 9999, 4},       {"StoryContinueMenu", 191, 9999, 4},
        {"MapShowLives", 191, 9999, 4},      {"ChallengeCount", 0, 9999, 4},       {"ChallengeAllOpen", 0, 9999, 4},
        {"MapShowScore", 167, 9999, 4},      {"SlotShowTotal", 167, 9999, 4},      {"StoryRestoreVars", 188, 9999, 4},
        {"StoryPauseRetry", 224, 9999, 4},   {"ChallengeShowHigh", 167, 9999, 4},  {"ChallengeShowTotal", 167, 9999, 4},
        {"ChallengeRestoreVars", 188, 9999, 4}, {"ChallengePauseRetry", 224, 9999, 4}, {"FreeRestoreVars", 188, 9999, 4},
        {"StartStageRestoreVars", 192, 9999, 4}, {"FullColour", 187, 9999, 4},     {"KeyColourR", 187, 9999, 1},
        {"KeyColourG", 187, 9999, 1},        {"KeyColourB", 187, 9999, 1},         {"Legacy214", 214, 9999, 4},
        {"(dropped)", 221, 259, 4},          {"Legacy261", 261, 9999, 4},          {"DeathDisplay", 272, 9999, 4},
        {"DrawSwitch287", 287, 9999, 4},     {"BlinkStep", 515, 9999, 4},          {"PaletteBlink", 289, 9999, 4},
        {"StoryPauseToMap", 757, 9999, 4},   {"Legacy525", 525, 9999, 4},          {"Legacy555", 555, 9999, 4},
        {"Legacy637", 637, 9999, 4},         {"Legacy669", 669, 9999, 4},          {"Legacy677", 677, 9999, 4},
        {"Legacy695", 695, 9999, 4},         {"Legacy696", 696, 9999, 4},          {"Legacy697", 697, 9999, 4},
        {"Legacy721", 721, 9999, 4},         {"Legacy728", 728, 9999, 4},          {"Legacy733", 733, 9999, 4},
        {"Legacy744", 744, 9999, 4},         {"Legacy749", 749, 9999, 4},          {"Legacy752", 752, 9999, 4},
        {"Legacy763A", 763, 9999, 4},        {"Legacy763B", 763, 9999, 4},         {"Legacy768", 768, 9999, 4},
        {"Legacy773", 773, 9999, 4},         {"Legacy781", 781, 9999, 4},          {"Legacy782", 782, 9999, 4},
        {"Legacy783", 783, 9999, 4},         {"Legacy793", 793, 9999, 4},          {"Legacy805", 805, 9999, 4},
        {"Legacy808", 808, 9999, 4},         {"Legacy818A", 818, 9999, 4},         {"Legacy818B", 818, 9999, 4},
        {"Legacy819", 819, 9999, 4},         {"Legacy822", 822, 9999, 4},          {"Legacy827", 827, 9999, 4},
        {"Legacy831", 831, 9999, 4},         {"Legacy833", 833, 9999, 4},          {"DepthD3D", 670, 9999, 4},
        {"DepthDD", 670, 9999, 4},
    };
    return v;
}

inline bool Stored(const tScalar& s, int32_t v) { return v >= s.nFrom && v <= s.nTo; }

struct tDisplay {
    int32_t nShow = 1, nIcon = 1, nWidth = 0, nShowNumber = 0, nThreshold = 0, nPercent = 0;
    std::string strCaption;
};
struct tRule {
    int32_t nOn = 0;
    std::vector<uint8_t> vGenres;
};
struct tCmd {
    int32_t nEnabled = 1;
    std::string strCaption;
};
struct tKey {
    int32_t nIsText = 0;
    std::string strKey;
    int32_t nNumber = 0;
    std::string strText;
};

// Everything a file holds; lists a version lacks are not written.
struct tSystem {
    std::vector<int64_t> vScalar; // one per Scalars() row, the file's value
    std::string strTitle;
    std::vector<uint8_t> vCarryItems, vCarryClear;
    std::vector<tDisplay> vDisplay;
    std::vector<int32_t> vStartLives, vInfiniteLives;
    std::vector<tRule> vRules;
    std::vector<std::string> vTexts, vSounds;
    std::vector<int32_t> vSceneBgm;
    std::vector<uint8_t> vSceneBgmKeep;
    std::vector<tCmd> vTitleMenu, vMapMenu, vOptionMenu;
    std::vector<std::string> vRankModeNames;
    std::vector<tKey> vKeys;
};

inline void Cmds(cByteWriter& w, const std::vector<tCmd>& v)
{
    w.Count(static_cast<int32_t>(v.size()));
    for (const tCmd& c : v) w.Count(1).I32(c.nEnabled).Count(1).Str(c.strCaption);
}

inline void Strings(cByteWriter& w, const std::vector<std::string>& v)
{
    w.Count(static_cast<int32_t>(v.size()));
    for (const std::string& s : v) w.Str(s);
}

template <class T>
void Ints(cByteWriter& w, const std::vector<T>& v)
{
    w.Count(static_cast<int32_t>(v.size()));
    for (T x : v) {
        if (sizeof(T) == 1) w.U8(static_cast<uint8_t>(x));
        else w.I32(static_cast<int32_t>(x));
    }
}

inline std::string File(int32_t v, const tSystem& s)
{
    cByteWriter w;
    w.Version(v);
    const auto& rows = Scalars();
    int32_t n = 0;
    for (const tScalar& r : rows) n += Stored(r, v);
    w.Count(n);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!Stored(rows[i], v)) continue;
        if (rows[i].nWidth == 1) w.U8(static_cast<uint8_t>(s.vScalar[i]));
        else w.I32(static_cast<int32_t>(s.vScalar[i]));
    }
    w.Count(1).Str(s.strTitle);
    Ints(w, s.vCarryItems);
    if (v >= 501) Ints(w, s.vCarryClear);
    w.Count(static_cast<int32_t>(s.vDisplay.size()));
    for (const tDisplay& d : s.vDisplay) {
        w.Count(3 + (v >= 204) + 2 * (v >= 587)).I32(d.nShow).I32(d.nIcon).I32(d.nWidth);
        if (v >= 204) w.I32(d.nShowNumber);
        if (v >= 587) w.I32(d.nThreshold).I32(d.nPercent);
        w.Count(1).Str(d.strCaption);
    }
    Ints(w, s.vStartLives);
    if (v >= 191) Ints(w, s.vInfiniteLives);
    if (v >= 186) {
        w.Count(static_cast<int32_t>(s.vRules.size()));
        for (const tRule& r : s.vRules) {
            w.Count(1).I32(r.nOn).Count(0);
            Ints(w, r.vGenres);
        }
    }
    Strings(w, s.vTexts);
    Strings(w, s.vSounds);
    Ints(w, s.vSceneBgm);
    if (v >= 202) Ints(w, s.vSceneBgmKeep);
    Cmds(w, s.vTitleMenu);
    Cmds(w, s.vMapMenu);
    Cmds(w, s.vOptionMenu);
    if (v >= 674) Strings(w, s.vRankModeNames);
    w.Count(static_cast<int32_t>(s.vKeys.size()));
    for (const tKey& k : s.vKeys) w.Count(2).I32(k.nIsText).I32(k.nNumber).Count(2).Str(k.strKey).Str(k.strText);
    return w.Data();
}

} // namespace sys_bytes
