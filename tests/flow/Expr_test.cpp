#include "flow/Expr.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "StatusTestPlay.h"
#include "base/Random.h"
#include "stagedata/Stage.h"

namespace {

// Box texts, Shift-JIS.
const std::string kCaption = "\x83G\x83\x89\x81["; // エラー
const std::string kE1 =
    "\")\"\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I"; // ")"が見つかりません！
std::string E2(const std::string& s) // 関数 s で")"が見つかりません！
{
    return "\x8A\xD6\x90\x94 " + s +
           " \x82\xC5\")\"\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I";
}
std::string E3(const std::string& s) // 関数 s の引数が不正です！
{
    return "\x8A\xD6\x90\x94 " + s + " \x82\xCC\x88\xF8\x90\x94\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I";
}
std::string E4(const std::string& s) // オブジェクト "s." が認識できません！
{
    return "\x83I\x83u\x83W\x83"
           "F\x83N\x83g \"" +
           s +
           ".\" \x82\xAA\x94"
           "F\x8E\xAF\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81I";
}
const std::string kE6 = "\x91\xE3\x93\xFC\x90\xE6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I"; // 代入先が不正です！
std::string E7(const std::string& s) // 0除算が行われました！(s)
{
    return "0\x8F\x9C\x8EZ\x82\xAA\x8Ds\x82\xED\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81I(" + s + ")";
}

using tProbe = std::function<int32_t(cStatusTestPlay&)>;

struct tCase {
    const char* szText;
    int32_t nValue;     // what ExpandCalls returns
    bool bError;        // the error flag afterwards
    std::string strBox; // the one box expected, empty for none
    tProbe probe = nullptr;
    int32_t nProbe = 0; // what the probe reads afterwards
    std::function<void(cStatusTestPlay&)> setup = nullptr;
};

int32_t& C(int32_t n) { return CommonVars()[static_cast<size_t>(n)]; }

TEST(ExprTest, TableOfLinesWithTheirValuesAndErrors)
{
    const tProbe c1 = [](cStatusTestPlay&) { return C(1); };
    const tCase kCases[] = {
        // Precedence and parentheses.
        {"C1 = 3 + 4 * 2", 11, false, "", c1, 11},
        {"C1 = ( 3 + 4 ) * 2", 14, false, "", c1, 14},
        {"1 + 2 + 3", 6, false, ""},
        {"10 - 4 - 3", 3, false, ""}, // left to right
        {"7 / 2 * 2", 6, false, ""},
        {"-7 / 2", -3, false, ""}, // toward zero
        {"-7 % 3", -1, false, ""}, // sign of the dividend
        {"(2 + 3) * (1 + 1)", 10, false, ""},
        {"((2))", 2, false, ""},
        {"( C1 = 5 ) + 1", 6, false, "", c1, 5}, // assignments inside parentheses count
        {"C1 = C2 = 4", 0, true, kE6, c1, 9, [](cStatusTestPlay&) { C(2) = 9; }}, // C1 = C2 first, then "9 = 4"
        {"", 0, false, ""},
        {"   7   ", 7, false, ""},
        {"5 7", 7, false, ""}, // no operator: the last token
        // Words: operators must stand apart.
        {"C1=5", 9, false, "", c1, 9, [](cStatusTestPlay&) { C(1) = 9; }}, // reads variable 1
        {"abc", 0, false, ""},
        {"12abc", 12, false, ""},
        // Clamping and widths.
        {"my.z = 12", 7, false, "", [](cStatusTestPlay& w) { return int32_t{w.pMe->m_Def.m_nDrawLayer}; }, 7},
        {"my.imp = -50", -20, false, "", [](cStatusTestPlay& w) { return int32_t{w.pMe->m_Def.m_nImpact}; }, -20},
        {"my.hp = 100000", 100, false, "", [](cStatusTestPlay& w) { return w.pMe->m_nHp; }, 100},
        {"my.cid = 300", 99, false, "", [](cStatusTestPlay& w) { return int32_t{w.pMe->m_Def.m_nCharaId}; }, 99},
        {"my.mark = 70000", 119, false, "", [](cStatusTestPlay& w) { return int32_t{w.pMe->m_Def.m_nMarkIcon}; }, 119},
        {"my.stop = -5", 0, false, "", [](cStatusTestPlay& w) { return int32_t{w.pMe->m_Def.m_nStop}; }, 0},
        {"my.v3 = 1234567", 999999, false, "", [](cStatusTestPlay& w) { return w.pMe->m_Vars[3]; }, 999999},
        {"C1 = -5000000", -999999, false, "", c1, -999999},
        {"S7 = 12", 12, false, "", [](cStatusTestPlay& w) { return w.t.world.m_StageVars[7]; }, 12},
        {"tg.power = my.hp * 2", 160, false, "", [](cStatusTestPlay& w) { return w.pFoe->m_Def.m_nPower; }, 160},
        {"pl.sp = 99", 10, false, "", [](cStatusTestPlay& w) { return w.pHero->m_nSp; }, 10},
        {"C1 = tg1.mhp + my.msp", 90, false, "", c1, 90},
        {"my.mhp = 50", 50, false, "", [](cStatusTestPlay& w) { return w.pMe->m_nHp; }, 50}, // HP brought down
        {"my.mhp = 0", 1, false, "", [](cStatusTestPlay& w) { return w.pMe->m_nHp; }, 1},    // at least 1
        {"my.msp = 5", 5, false, "", [](cStatusTestPlay& w) { return w.pMe->m_nSp; }, 5},
        // A token keeps the range it was read with: the maximum of 100 still holds for "hp".
        {"my.mhp = 1 my.hp = 80", 80, false, "", [](cStatusTestPlay& w) { return w.pMe->m_nHp; }, 80},
        {"tg.hp = 0", 0, false, "", [](cStatusTestPlay& w) { return w.t.world.m_bStatusChanged; }, 1},
        {"my.hp = 0", 0, false, "", [](cStatusTestPlay& w) { return w.t.world.m_bStatusChanged; }, 0},
        // System values.
        {"time = 5000", 999, false, "", [](cStatusTestPlay& w) { return w.t.world.m_nTimeLeft; }, 999},
        // A limit of 1,000 s or more counts from above 999 but reads as 999.
        {"time = time - 10", 989, false, "", [](cStatusTestPlay& w) { return w.t.world.m_nTimeLeft; }, 989,
         [](cStatusTestPlay& w) { w.t.world.m_nTimeLeft = 1500; }},
        {"score = score + 250", 250, false, "", [](cStatusTestPlay&) { return GameScore(); }, 250},
        {"life = 200", 99, false, "", [](cStatusTestPlay&) { return GameLives(); }, 99},
        {"life = 3", 999999, false, "", [](cStatusTestPlay&) { return GameLives(); }, 999999,
         [](cStatusTestPlay&) { GameLives() = kUnlimitedLives; }},
        {"C1 = life", 100, false, "", c1, 100, [](cStatusTestPlay&) { GameLives() = kUnlimitedLives; }},
        {"C1 = life", 0, false, "", c1, 0,
         [](cStatusTestPlay&) {
             GameLives() = kUnlimitedLives;
             SystemData.m_Legacy819 = 1;
         }},
        {"sys.scrlx = -1000", -480, false, "", [](cStatusTestPlay& w) { return w.t.stage.m_nAutoScrollSpeedX; }, -480},
        // The older rule keeps the right operand after the result.
        {"1 + 2 + 3", 5, false, "", nullptr, 0, [](cStatusTestPlay&) { SystemData.m_Legacy752 = 1; }},
        {"C1 = 3", 3, false, "", c1, 3, [](cStatusTestPlay&) { SystemData.m_Legacy752 = 1; }},
        // 1 + 2 = 3 leaves [3 2 + 3 + 4]; 2 + 3 = 5 leaves [3 5 3 + 4]; 3 + 4 = 7.
        {"1 + 2 + 3 + 4", 7, false, "", nullptr, 0, [](cStatusTestPlay&) { SystemData.m_Legacy752 = 1; }},
        // 2 * 3 = 6 leaves [1 + 6 3 - 1]; then 1 + 6 = 7 leaves [7 6 3 - 1]; 3 - 1 = 2.
        {"1 + 2 * 3 - 1", 2, false, "", nullptr, 0, [](cStatusTestPlay&) { SystemData.m_Legacy752 = 1; }},
        // The errors with boxes; nothing is assigned after them.
        {"C1 = ( 3 + 4 * 2", 0, true, kE1, c1, 0},
        {"C1 = rand(1,2", 0, true, E2("rand"), c1, 0},
        {"C1 = rand(5)", 0, true, E3("rand"), c1, 0},
        {"C1 = rand()", 0, true, E3("rand"), c1, 0},
        {"C1 = rand(1,2,3)", 0, true, E3("rand"), c1, 0},
        {"foo.hp = 1", 0, true, E4("foo")},
        {"C1 = 0.5", 0, true, E4("0")},
        {"%s%n.hp = 1", 0, true, E4("%s%n")}, // the user's text is never a format
        {"5 = 3", 0, true, kE6},
        {"3 = = 4", 0, true, kE6}, // the target is asked for before the value
        {"C1 = C2 / 0", 0, true, E7("C1 = C2 / 0"), c1, 0},
        {"C1 = 5 % ( 2 - 2 )", 0, true, E7("C1 = 5 % 0"), c1, 0},
        {"C2 = 4 + ( 1 / 0 )", 0, true, E7(" 1 / 0 "), [](cStatusTestPlay&) { return C(2); }, 0},
        {"( C1 = 6 ) / 0", 0, true, E7("6 / 0"), c1, 6}, // what was assigned stays
        // Errors without a box: an empty slot, a missing operand, no object.
        {"tg2.hp = 0", 0, true, ""},
        {"C1 = tg4.hp", 0, true, "", c1, 0},
        {"tg2.5", 0, true, ""}, // the slot is fetched for any operand
        {"sys.hp = 1", 0, true, ""},
        {"= 5", 0, true, ""},
        {"5 +", 0, true, ""},
        {"3 + * 2", 0, true, ""},
        {"C1 = 4 -", 0, true, "", c1, 0},
        // Arithmetic at the edges of 32 bits: defined, wrapping, saturating.
        {"2147483647 + 1", INT32_MIN, false, ""},
        {"-2147483648 - 1", INT32_MAX, false, ""},
        {"65536 * 65536", 0, false, ""},
        {"-2147483648 / -1", INT32_MIN, false, ""},
        {"-2147483648 % -1", 0, false, ""},
        {"99999999999", INT32_MAX, false, ""},
        {"-99999999999", INT32_MIN, false, ""},
        {"C99999999999999999999 = 3", 3, false, "", [](cStatusTestPlay&) { return C(0); },
         3}, // checked access: variable 0
        // Names that are not functions stay text and never loop the scan.
        {"foo(1,2) + 3", 3, false, ""},
        {"foo(", 0, false, ""},
        {"foo(bar(rand(1,2) + 1", 1, false, ""},
        {"C1 = 1 ) + 2", 1, false, "", c1, 1}, // ")" reads as 0: C1 = 1, then 0 + 2 is left over
        {"rand (1,6)", 1, false, ""},          // a blank before the "(": a parenthesis, read as "1,6"
    };

    for (const tCase& test : kCases) {
        SCOPED_TRACE(test.szText);
        cStatusTestPlay w;
        if (test.setup) test.setup(w);
        cExprEval eval(*w.pMe);
        EXPECT_EQ(eval.ExpandCalls(test.szText), test.nValue);
        EXPECT_EQ(eval.HasError() != 0, test.bError);
        const auto vBoxes = tw_test::TakeBoxes();
        if (test.strBox.empty()) {
            EXPECT_TRUE(vBoxes.empty());
        } else {
            EXPECT_EQ(vBoxes.size(), 1u);
            if (!vBoxes.empty()) {
                EXPECT_EQ(vBoxes[0].strText, test.strBox);
                EXPECT_EQ(vBoxes[0].strCaption, kCaption);
            }
        }
        if (test.probe) {
            EXPECT_EQ(test.probe(w), test.nProbe);
        }
    }
}

TEST(ExprTest, RandDrawsFromThePlayGeneratorInEitherOrder)
{
    cStatusTestPlay w;
    cRandom expect(w.t.world.m_Random.State());
    // rand(5,2): 2 + next % 4; rand over the whole int32 range: the span in 64 bits.
    const int32_t n1 = 2 + expect.Next() % 4;
    const int32_t n2 = static_cast<int32_t>(int64_t{INT32_MIN} + expect.Next() % 4294967296LL);
    EXPECT_EQ(EvalCode("C1 = rand(5,2)", *w.pMe), 1);
    EXPECT_EQ(C(1), n1);
    EXPECT_TRUE(n1 >= 2 && n1 <= 5);
    cExprEval eval(*w.pMe);
    EXPECT_EQ(eval.ExpandCalls("rand(-2147483648,2147483647)"), n2);
    EXPECT_EQ(w.t.world.m_Random.State(), expect.State());
    // Arguments are expressions, nested calls included; an empty argument does not count.
    C(2) = 7;
    EXPECT_EQ(eval.ExpandCalls("rand(C2 , ( C2 ))"), 7);
    EXPECT_EQ(eval.ExpandCalls("rand(rand(3,3),3)"), 3);
    EXPECT_EQ(eval.ExpandCalls("rand(,4,4)"), 4);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

// Any nesting a line can hold evaluates: the longest line the editor writes
// (5,119 characters) nested as deep as it goes, and deeper lines still.
TEST(ExprTest, NestingAsDeepAsTheLineGoesEvaluates)
{
    cStatusTestPlay w;
    // 64 parentheses around 1 after "C1 = ": 5 + 64 + 1 + 64 = 134 characters.
    const std::string str64 = "C1 = " + std::string(64, '(') + "1" + std::string(64, ')');
    ASSERT_EQ(str64.size(), 134u);
    EXPECT_EQ(EvalCode(str64, *w.pMe), 1);
    EXPECT_EQ(C(1), 1);

    // 2,559 pairs around 7: 5,119 characters.
    const std::string strFull = std::string(2559, '(') + "7" + std::string(2559, ')');
    ASSERT_EQ(strFull.size(), 5119u);
    cExprEval full(*w.pMe);
    EXPECT_EQ(full.ExpandCalls(strFull), 7);
    EXPECT_FALSE(full.HasError());

    // "(1 + (1 + (... (1) ...)))" n deep is n; each level's sum is its own pass.
    for (const int n : {850, 20000}) {
        std::string strSum;
        for (int i = 1; i < n; ++i)
            strSum += "(1 + ";
        strSum += "(1)" + std::string(static_cast<size_t>(n - 1), ')');
        cExprEval sum(*w.pMe);
        EXPECT_EQ(sum.ExpandCalls(strSum), n) << n;
        EXPECT_FALSE(sum.HasError());
    }

    // rand(rand(...rand(4,4)...,4),4) 600 deep (4,802 characters): 4, with the
    // innermost call drawn first and each level once.
    std::string strRand = "4";
    for (int i = 0; i < 600; ++i)
        strRand = "rand(" + strRand + ",4)";
    cExprEval rnd(*w.pMe);
    EXPECT_EQ(rnd.ExpandCalls(strRand), 4);
    EXPECT_FALSE(rnd.HasError());

    // An unclosed part around 2,999 closed ones: its box, once.
    cExprEval open(*w.pMe);
    EXPECT_EQ(open.ExpandCalls(std::string(3000, '(') + "7" + std::string(2999, ')')), 0);
    EXPECT_TRUE(open.HasError());
    const auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_EQ(vBoxes[0].strText, kE1);

    // A long line of many words and values longer than the parentheses they replace.
    std::string strLong = "C1 = 0";
    for (int i = 0; i < 1500; ++i)
        strLong += " + (1)";
    EXPECT_EQ(EvalCode(strLong, *w.pMe), 1);
    EXPECT_EQ(C(1), 1500);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

TEST(ExprTest, EvalCodeShowsTheGaugesOfTheCharacterThatRunsIt)
{
    cStatusTestPlay w;
    // HP 80 of 100 down by 30: length 50 x 50 / 100 = 25, change -30 x 50 / 100 = -15 units.
    EXPECT_EQ(EvalCode("my.hp = my.hp - 30", *w.pMe), 1);
    EXPECT_EQ(w.pMe->m_nHp, 50);
    EXPECT_EQ(w.pMe->m_HpGauge.m_nFrames, 120);
    EXPECT_EQ(w.pMe->m_HpGauge.m_nLength, 25);
    EXPECT_DOUBLE_EQ(w.pMe->m_HpGauge.m_dChange, -15.0);
    EXPECT_EQ(w.pMe->m_SpGauge.m_nFrames, 0);
    // SP 20 of 50 up by 5: length 25 x 50 / 50 = 25, change 5.
    EXPECT_EQ(EvalCode("my.sp = 25", *w.pMe), 1);
    EXPECT_EQ(w.pMe->m_SpGauge.m_nLength, 25);
    EXPECT_DOUBLE_EQ(w.pMe->m_SpGauge.m_dChange, 5.0);
    // Another character's change shows no gauge here; an error shows none at all.
    EXPECT_EQ(EvalCode("tg.hp = 1", *w.pMe), 1);
    EXPECT_EQ(w.pFoe->m_HpGauge.m_nFrames, 0);
    cStatusTestPlay w2;
    EXPECT_EQ(EvalCode("( my.hp = 10 ) / 0", *w2.pMe), 0);
    EXPECT_EQ(w2.pMe->m_nHp, 10);
    EXPECT_EQ(w2.pMe->m_HpGauge.m_nFrames, 0);
}

TEST(ExprTest, SideEffectsOfSightAndScroll)
{
    cStatusTestPlay w;
    // The hero's sight: radius in dots, and the mask rebuilt; another character's only stored.
    EXPECT_EQ(EvalCode("pl.sight = 5", *w.pMe), 1);
    EXPECT_EQ(w.pHero->m_nSightDots, 80);
    EXPECT_EQ(w.services.nSightMasks, 1);
    EXPECT_EQ(EvalCode("my.sight = 5", *w.pMe), 1);
    EXPECT_EQ(w.pMe->m_Def.m_nSight, 5);
    EXPECT_EQ(w.pMe->m_nSightDots, 0);
    EXPECT_EQ(w.services.nSightMasks, 1);
    // Scroll speeds with the stage's switch of each axis: 120 tenths over 2 sub-steps.
    w.t.stage.m_bAutoScrollX = 1;
    EXPECT_EQ(EvalCode("scrlx = 120", *w.pMe), 1);
    EXPECT_EQ(w.t.world.m_ScrollX.m_bAutoOn, 1);
    EXPECT_DOUBLE_EQ(w.t.world.m_ScrollX.m_dAutoSpeed, 120 * 0.1 / 2.0);
    EXPECT_EQ(EvalCode("scrly = 30", *w.pMe), 1);
    EXPECT_EQ(w.t.stage.m_nAutoScrollSpeedY, 30);
    EXPECT_EQ(w.t.world.m_ScrollY.m_bAutoOn, 0);
    EXPECT_DOUBLE_EQ(w.t.world.m_ScrollY.m_dAutoSpeed, 0.0);
}

TEST(ExprTest, NoHeroIsTheSilentError)
{
    cStatusTestPlay w(false);
    cExprEval eval(*w.pMe);
    EXPECT_EQ(eval.ExpandCalls("pl.hp = 1"), 0);
    EXPECT_TRUE(eval.HasError());
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
}

// A flow that runs a broken line every pass: every pass shows its box (answered
// at once by the hook here, as headless and scripted runs answer it), and the
// run goes on.
TEST(ExprTest, AStormOfErrorsIsAnsweredBoxByBox)
{
    cStatusTestPlay w;
    constexpr int kPasses = 5000;
    for (int i = 0; i < kPasses; ++i)
        EXPECT_EQ(EvalCode("C1 = C1 + 1 / 0", *w.pMe), 0);
    const auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), static_cast<size_t>(kPasses));
    EXPECT_EQ(vBoxes.back().strCaption, kCaption);
    EXPECT_EQ(C(1), 0);
}

TEST(ExprTest, StrMidAndStrLength)
{
    EXPECT_EQ(StrLength("abc"), 3);
    EXPECT_EQ(StrMid("abcdef", 1, 3), "bcd");
    EXPECT_EQ(StrMid("abcdef", 2, -1), "cdef");
    EXPECT_EQ(StrMid("abcdef", 4, 10), "ef");
    EXPECT_EQ(StrMid("abcdef", -2, 4), "ab"); // shortened by the negative start
    EXPECT_EQ(StrMid("abcdef", -9, 4), "");
    EXPECT_EQ(StrMid("abcdef", -2, -1), "abcdef");
    EXPECT_EQ(StrMid("abcdef", 6, 1), "");
    EXPECT_EQ(StrMid("abcdef", INT32_MIN, 5), "");
}

} // namespace
