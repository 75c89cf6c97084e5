// The statement language of the code command from hostile text. The first
// byte chooses the form: odd, the rest is the line as it stands; even, each
// further byte picks a word of the language (names, prefixes, parentheses,
// calls, operators, numbers at the edges of 32 bits), glued to the previous one
// or after a blank, so that the evaluator meets deep and well-formed lines as
// well as noise. Lines are not cut at the editor's 5,119 characters: a record
// holds a line of any length, and the evaluator must take it in time and
// memory in proportion to its length.
//
// Each line runs for a character of a small play whose values start inside
// their ranges; afterwards every value an assignment can reach must still be
// inside its range, whatever the line did.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "flow/Expr.h"
#include "flow/Progress.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/PlayWorld.h"
#include "platform/msgbox.h"
#include "project/Globals.h"
#include "stagedata/Stage.h"

namespace {

const char* const kWords[] = {
    "C1", "C0", "C1000", "C1001", "C-1", "C99999999999", "S5", "S999", "S1000", "my.", "tg.", "tg1.", "tg2.",
    "tg3.", "tg4.", "pl.", "sys.", "foo.", ".", "v1", "v8", "hp", "sp", "mhp", "msp", "cid", "z", "mark", "sight",
    "power", "imp", "def", "impd", "stop", "getsc", "time", "scrlx", "scrly", "score", "life", "rand(", "rand",
    ",", "(", ")", "=", "+", "-", "*", "/", "%", "0", "1", "-1", "7", "100", "999999", "2147483647", "-2147483648",
    "99999999999", "foo(", "rand(1,6)", "rand(-2147483648,2147483647)", "%s%n", "(C1", "C1=5",
};
constexpr size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

struct cPlay {
    cStage stage;
    cPlayWorld world;
    cHero* pHero = nullptr;
    cChara* pMe = nullptr;
    cChara* pFoe = nullptr;

    cPlay()
    {
        stage.m_nWidth = 20;
        stage.m_nHeight = 15;
        stage.SetSpeedLevel(3);
        world.m_pStage = &stage;
        pHero = &world.m_Heroes.Emplace(world);
        pMe = &world.m_Charas.Emplace(world);
        pFoe = &world.m_Charas.Emplace(world);
        cEdChara def;
        pHero->Setup(&def, 400, 400, 0);
        pMe->Setup(&def, 500, 500, 0);
        pFoe->Setup(&def, 600, 500, 0);
        pMe->cStageObj::Setup(1, 1, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0);
        pMe->SetTargetSlot(0, pFoe, 1);
        pMe->SetTargetSlot(2, pHero, 1);
    }

    // Every value a line may assign, inside its range.
    void Reset(int32_t nSeed)
    {
        world.m_Random.Seed(static_cast<uint32_t>(nSeed));
        for (cCharaBase* c : {static_cast<cCharaBase*>(pHero), static_cast<cCharaBase*>(pMe), static_cast<cCharaBase*>(pFoe)}) {
            cEdChara& d = c->m_Def;
            d.m_nMaxHP = 100;
            d.m_nMaxSP = 50;
            c->m_nHp = 80;
            c->m_nSp = 20;
            d.m_nCharaId = 5;
            d.m_nDrawLayer = 3;
            d.m_nMarkIcon = 10;
            d.m_nSight = 4;
            d.m_nPower = 10;
            d.m_nImpact = 2;
            d.m_nDefence = 1;
            d.m_nImpactResist = 1;
            d.m_nStop = 10;
            d.m_nScore = 100;
            c->m_Vars.assign(9, 0);
        }
        CommonVars().assign(1001, 0);
        world.m_StageVars.assign(1000, 0);
        world.m_nTimeLeft = 100;
        stage.m_nAutoScrollSpeedX = 0;
        stage.m_nAutoScrollSpeedY = 0;
        GameScore() = 0;
        GameLives() = (nSeed & 1) ? cSaveData::kUnlimitedLives : 3;
        SystemData.m_Legacy752 = (nSeed >> 1) & 1;
        SystemData.m_Legacy819 = (nSeed >> 2) & 1;
    }

    void Check() const
    {
        auto In = [](int64_t n, int64_t lo, int64_t hi) {
            if (n < lo || n > hi) std::abort();
        };
        for (const cCharaBase* c : {static_cast<const cCharaBase*>(pHero), static_cast<const cCharaBase*>(pMe),
                                    static_cast<const cCharaBase*>(pFoe)}) {
            const cEdChara& d = c->m_Def;
            In(d.m_nMaxHP, 1, 999999);
            In(d.m_nMaxSP, 1, 999999);
            // A token keeps the range it was read with, so "mhp = 1 hp = 80"
            // leaves 80 hit points over a maximum of 1, as it always has.
            In(c->m_nHp, 0, 999999);
            In(c->m_nSp, 0, 999999);
            In(d.m_nCharaId, 0, 99);
            In(d.m_nDrawLayer, 0, 7);
            In(d.m_nMarkIcon, 0, 119);
            In(d.m_nSight, 0, 40);
            In(d.m_nPower, -999999, 999999);
            In(d.m_nImpact, -20, 20);
            In(d.m_nDefence, 0, 999999);
            In(d.m_nImpactResist, 0, 20);
            In(d.m_nStop, 0, 200);
            In(d.m_nScore, -999999, 999999);
            for (int32_t v : c->m_Vars) In(v, -999999, 999999);
        }
        for (int32_t v : CommonVars()) In(v, -999999, 999999);
        for (int32_t v : world.m_StageVars) In(v, -999999, 999999);
        In(world.m_nTimeLeft, 0, 999);
        In(stage.m_nAutoScrollSpeedX, -480, 480);
        In(stage.m_nAutoScrollSpeedY, -480, 480);
        In(GameScore(), 0, 999999);
        if (GameLives() != cSaveData::kUnlimitedLives) In(GameLives(), 0, 99);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1) return 0;
    static cPlay* pPlay = [] {
        // Boxes are answered at once and not shown.
        platform::SetMessageBoxHook([](const std::string&, const std::string&, uint32_t) { return 1; });
        return new cPlay;
    }();
    std::string strLine;
    if (pData[0] & 1) {
        strLine.assign(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    } else {
        for (size_t i = 1; i < nSize; ++i) {
            if (pData[i] & 0x80) strLine += ' ';
            strLine += kWords[(pData[i] & 0x7F) % kWordCount];
        }
    }
    // A NUL ends a text as the records hold it.
    strLine = strLine.c_str();

    pPlay->Reset(pData[0] >> 1);
    EvalCode(strLine, *pPlay->pMe);
    pPlay->Check();
    return 0;
}
