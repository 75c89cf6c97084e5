#include "flow/Expr.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "base/Log.h"
#include "flow/Progress.h"
#include "objects/CharaBase.h"
#include "objects/Hero.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "objects/Units.h"
#include "project/Globals.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {

// Vocabulary. Each table's position is the code of its entry.
constexpr const char* kFunctions[] = {"rand"};
constexpr const char* kOperators[] = {"=", "+", "-", "*", "/", "%"};
enum : int32_t { OPR_ASSIGN = 0, OPR_ADD, OPR_SUB, OPR_MUL, OPR_DIV, OPR_MOD };
constexpr int32_t kOperatorPass[] = {2, 1, 1, 0, 0, 0};
constexpr const char* kPrefixes[] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys"};
enum : int32_t { PREFIX_MY = 0, PREFIX_TG, PREFIX_TG1, PREFIX_TG2, PREFIX_TG3, PREFIX_TG4, PREFIX_PL, PREFIX_SYS };
constexpr const char* kSysValues[] = {"time", "scrlx", "scrly", "score", "life"};

struct tStatusName {
    const char* szName;
    int32_t nStatus;
    int32_t nVar;
};
constexpr tStatusName kStatusNames[] = {
    {"v1", STATUS_VAR, 1},      {"v2", STATUS_VAR, 2},      {"v3", STATUS_VAR, 3},       {"v4", STATUS_VAR, 4},
    {"v5", STATUS_VAR, 5},      {"v6", STATUS_VAR, 6},      {"v7", STATUS_VAR, 7},       {"v8", STATUS_VAR, 8},
    {"hp", STATUS_HP, 0},       {"sp", STATUS_SP, 0},       {"mhp", STATUS_MHP, 0},      {"msp", STATUS_MSP, 0},
    {"cid", STATUS_CID, 0},     {"z", STATUS_Z, 0},         {"mark", STATUS_MARK, 0},    {"sight", STATUS_SIGHT, 0},
    {"power", STATUS_POWER, 0}, {"imp", STATUS_IMP, 0},     {"def", STATUS_DEF, 0},      {"impd", STATUS_IMPD, 0},
    {"stop", STATUS_STOP, 0},   {"getsc", STATUS_GETSC, 0},
};

template <size_t N>
int32_t Find(const char* const (&table)[N], std::string_view str)
{
    for (size_t i = 0; i < N; ++i)
        if (str == table[i]) return static_cast<int32_t>(i);
    return -1;
}

// atoi as the Windows C run-time library has it: white space, a sign, digits;
// a number beyond 32 bits saturates.
int32_t ParseInt(std::string_view str)
{
    size_t i = 0;
    auto At = [&](size_t k) { return k < str.size() ? str[k] : '\0'; };
    while (At(i) == ' ' || (At(i) >= '\t' && At(i) <= '\r')) ++i;
    const bool bNeg = At(i) == '-';
    if (At(i) == '-' || At(i) == '+') ++i;
    int64_t n = 0;
    while (At(i) >= '0' && At(i) <= '9') {
        n = n * 10 + (At(i) - '0');
        if (n > int64_t{INT32_MAX} + 1) n = int64_t{INT32_MAX} + 1;
        ++i;
    }
    if (bNeg) n = -n;
    if (n > INT32_MAX) n = INT32_MAX;
    return static_cast<int32_t>(n);
}

// Whether str[nFrom, nTo) is a name of the function table; compared in place,
// so that a long word with many "(" in it costs no copies.
bool IsFunctionName(const std::string& str, size_t nFrom, size_t nTo)
{
    for (const char* szName : kFunctions)
        if (nTo - nFrom == std::strlen(szName) && str.compare(nFrom, nTo - nFrom, szName) == 0) return true;
    return false;
}

// For each "(" of the line, the ")" that closes it (counting the pairs inside),
// or npos; taken once, so that no part is searched again at each level. A
// part's match lies inside the part, so the table serves every part and
// argument of the line as well as the line.
void MatchParens(const std::string& str, std::vector<size_t>& vClose, std::vector<size_t>& vOpen)
{
    vClose.assign(str.size(), std::string::npos);
    vOpen.clear();
    for (size_t i = 0; i < str.size(); ++i) {
        if (str[i] == '(') {
            vOpen.push_back(i);
        } else if (str[i] == ')' && !vOpen.empty()) {
            vClose[vOpen.back()] = i;
            vOpen.pop_back();
        }
    }
}

// The texts of the boxes; what the user wrote is always an argument.
void ShowUnclosedParen() { ErrorBoxF("%s", "\")\"\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I"); } // ")"が見つかりません！
void ShowUnclosedCall(const std::string& strName)
{
    ErrorBoxF("\x8A\xD6\x90\x94 %s \x82\xC5\")\"\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I", strName.c_str()); // 関数 %s で")"が見つかりません！
}
void ShowBadArguments(const std::string& strName)
{
    ErrorBoxF("\x8A\xD6\x90\x94 %s \x82\xCC\x88\xF8\x90\x94\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I", strName.c_str()); // 関数 %s の引数が不正です！
}
void ShowBadPrefix(std::string_view strPrefix)
{
    ErrorBoxF("\x83I\x83u\x83W\x83""F\x83N\x83g \"%s.\" \x82\xAA\x94""F\x8E\xAF\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81I", std::string(strPrefix).c_str()); // オブジェクト "%s." が認識できません！
}
void ShowBadTarget() { ErrorBoxF("%s", "\x91\xE3\x93\xFC\x90\xE6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81I"); } // 代入先が不正です！
void ShowDivideByZero(std::string_view strText)
{
    ErrorBoxF("0\x8F\x9C\x8EZ\x82\xAA\x8Ds\x82\xED\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81I(%s)", std::string(strText).c_str()); // 0除算が行われました！(%s)
}
// The table of operators holds only the six above, so this is for the debug log's box alone.
void ShowBadOperator() { DebugBoxF("%s", "\x89\x89\x8EZ\x8Eq\x82\xCC\x83G\x83\x89\x81[\x81i\x96\xA2\x92\xE8\x8B`\x81H\x81j"); } // 演算子のエラー（未定義？）

int32_t Add32(int32_t a, int32_t b) { return WrapInt32(int64_t{a} + b); }
int32_t Sub32(int32_t a, int32_t b) { return WrapInt32(int64_t{a} - b); }
int32_t Mul32(int32_t a, int32_t b) { return WrapInt32(int64_t{a} * b); }

// Truncating toward zero; in 64 bits so that INT_MIN / -1 gives INT_MIN (and
// its remainder 0) instead of trapping.
int32_t Div32(int32_t a, int32_t b) { return WrapInt32(int64_t{a} / b); }
int32_t Mod32(int32_t a, int32_t b) { return WrapInt32(int64_t{a} % b); }

cExprToken NumberToken(int32_t n)
{
    cExprToken token;
    token.m_nValue = n;
    return token;
}

// One text being expanded: the line, a parenthesised part or an argument of a
// call. The expanded text of every level under way is kept in one buffer, the
// innermost last.
struct cLevel {
    enum eWait : int32_t { NOTHING = 0, PART, CALL };
    size_t nPos;        // the next character of the line to read
    size_t nEnd;        // where the level's text ends in the line
    size_t nOut;        // where its expanded text begins in the buffer
    size_t nWord;       // where the current word began in the buffer
    int32_t nWait = NOTHING; // what the level above it evaluates for it
    size_t nClose = 0;  // the ")" of that part or call
    size_t nArg = 0;    // a call's next argument in the line
    size_t nArgBase = 0; // where the call's argument values begin
};

// Buffers kept by the thread from one evaluation to the next: a long line
// would otherwise map fresh memory at every run, which costs many times the
// evaluation itself. An evaluation that starts while the thread's buffers are
// in use has buffers of its own; buffers grown past kKeepBytes are given back.
struct cExpandBuffers {
    std::vector<size_t> vClose, vOpen;
    std::string strOut;
    std::vector<int32_t> vArgs; // the values of the arguments of the calls under way
    std::vector<cLevel> vLevels;
    size_t Bytes() const
    {
        return (vClose.capacity() + vOpen.capacity()) * sizeof(size_t) + strOut.capacity() +
               vArgs.capacity() * sizeof(int32_t) + vLevels.capacity() * sizeof(cLevel);
    }
};
struct cTokenBuffers {
    std::vector<cExprToken> vTokens, vLeft;
    size_t Bytes() const { return (vTokens.capacity() + vLeft.capacity()) * sizeof(cExprToken); }
};

constexpr size_t kKeepBytes = size_t{64} << 20;

template <class T>
class cBuffers {
public:
    cBuffers()
    {
        if (!Busy()) {
            Busy() = true;
            m_p = &Shared();
        } else {
            m_pOwn = std::make_unique<T>();
            m_p = m_pOwn.get();
        }
    }
    ~cBuffers()
    {
        if (m_pOwn) return;
        if (m_p->Bytes() > kKeepBytes) *m_p = T();
        Busy() = false;
    }
    cBuffers(const cBuffers&) = delete;
    cBuffers& operator=(const cBuffers&) = delete;
    T& operator*() { return *m_p; }

private:
    static T& Shared()
    {
        thread_local T buffers;
        return buffers;
    }
    static bool& Busy()
    {
        thread_local bool bBusy = false;
        return bBusy;
    }
    T* m_p = nullptr;
    std::unique_ptr<T> m_pOwn;
};

} // namespace

int32_t StrLength(const std::string& str) { return static_cast<int32_t>(str.size()); }

std::string StrMid(const std::string& str, int32_t nStart, int32_t nLength)
{
    int64_t nFrom = nStart, nCount = nLength;
    if (nFrom < 0) {
        if (nCount != -1) nCount += nFrom;
        nFrom = 0;
    }
    const int64_t nSize = static_cast<int64_t>(str.size());
    if (nFrom >= nSize) return {};
    if (nCount == -1 || nCount > nSize - nFrom) nCount = nSize - nFrom;
    if (nCount <= 0) return {};
    return str.substr(static_cast<size_t>(nFrom), static_cast<size_t>(nCount));
}

cExprEval::cExprEval(cCharaBase& chara) : m_Chara(chara), m_World(chara.World()) {}

int32_t cExprEval::Fail()
{
    m_bError = 1;
    return 0;
}

int32_t cExprEval::ExpandCalls(const std::string& strText)
{
    if (m_bError) return 0;
    cBuffers<cExpandBuffers> buffers;
    std::vector<size_t>& vClose = (*buffers).vClose;
    std::string& strOut = (*buffers).strOut;
    std::vector<int32_t>& vArgs = (*buffers).vArgs;
    std::vector<cLevel>& vLevels = (*buffers).vLevels;
    MatchParens(strText, vClose, (*buffers).vOpen);
    strOut.clear();
    vArgs.clear();
    vLevels.clear();
    vLevels.push_back({0, strText.size(), 0, 0});
    auto Enter = [&](size_t nFrom, size_t nTo) { vLevels.push_back({nFrom, nTo, strOut.size(), strOut.size()}); };
    // The part or call is replaced by its value; the scan goes on after its
    // ")" inside the word the value now begins.
    auto Replace = [&](cLevel& lv, int32_t nValue) {
        strOut.resize(lv.nWord);
        strOut += std::to_string(nValue);
        lv.nPos = lv.nClose + 1;
        lv.nWait = cLevel::NOTHING;
    };

    for (;;) {
        cLevel& lv = vLevels.back();
        if (lv.nWait == cLevel::CALL) {
            // Arguments split at the commas outside nested parentheses; an empty
            // one is not evaluated and does not count.
            bool bEntered = false;
            while (lv.nArg <= lv.nClose) {
                size_t k = lv.nArg;
                while (k < lv.nClose && strText[k] != ',') k = strText[k] == '(' ? vClose[k] + 1 : k + 1;
                const size_t nFrom = lv.nArg;
                lv.nArg = k + 1;
                if (k > nFrom) {
                    Enter(nFrom, k);
                    bEntered = true;
                    break;
                }
            }
            if (bEntered) continue;
            if (vArgs.size() - lv.nArgBase != 2) {
                ShowBadArguments(strOut.substr(lv.nWord));
                return Fail();
            }
            const int32_t nValue = m_World.DDRandom(vArgs[lv.nArgBase], vArgs[lv.nArgBase + 1]);
            vArgs.resize(lv.nArgBase);
            Replace(lv, nValue);
        }

        bool bEntered = false;
        while (lv.nPos < lv.nEnd) {
            const char c = strText[lv.nPos];
            if (c != '(') {
                strOut += c;
                ++lv.nPos;
                if (c == ' ') lv.nWord = strOut.size();
                continue;
            }
            if (strOut.size() == lv.nWord) {
                // A parenthesised part: evaluated on its own, assignments included.
                lv.nClose = vClose[lv.nPos];
                if (lv.nClose == std::string::npos) {
                    ShowUnclosedParen();
                    return Fail();
                }
                lv.nWait = cLevel::PART;
                Enter(lv.nPos + 1, lv.nClose);
                bEntered = true;
                break;
            }
            // The word's text before the "(" names the function; a name that is
            // none stays in the text as it is (and reads as a number).
            if (!IsFunctionName(strOut, lv.nWord, strOut.size())) {
                strOut += c;
                ++lv.nPos;
                continue;
            }
            lv.nClose = vClose[lv.nPos];
            if (lv.nClose == std::string::npos) {
                ShowUnclosedCall(strOut.substr(lv.nWord));
                return Fail();
            }
            lv.nWait = cLevel::CALL;
            lv.nArg = lv.nPos + 1;
            lv.nArgBase = vArgs.size();
            bEntered = true;
            break;
        }
        if (bEntered) continue;

        // The level's text is expanded: its value goes to the level above.
        const int32_t nValue = EvalWords(std::string_view(strOut).substr(lv.nOut));
        if (m_bError) return 0;
        strOut.resize(lv.nOut);
        vLevels.pop_back();
        if (vLevels.empty()) return nValue;
        cLevel& up = vLevels.back();
        if (up.nWait == cLevel::PART) Replace(up, nValue);
        else vArgs.push_back(nValue);
    }
}

int32_t cExprEval::AddWord(std::string_view strWord, int32_t nPrefix, std::vector<cExprToken>& vTokens)
{
    cExprToken token;
    const int32_t nOperator = Find(kOperators, strWord);
    if (nOperator >= 0) {
        token.m_nKind = cExprToken::OPERATOR;
        token.m_nIndex = nOperator;
        vTokens.push_back(token);
        return 1;
    }

    // The object of the prefix; an empty target slot (or no hero) ends the
    // evaluation without a box.
    cCharaBase* pObj = nullptr;
    switch (nPrefix) {
    case PREFIX_MY: pObj = &m_Chara; break;
    case PREFIX_TG:
    case PREFIX_TG1: pObj = m_Chara.Target(0); break;
    case PREFIX_TG2: pObj = m_Chara.Target(1); break;
    case PREFIX_TG3: pObj = m_Chara.Target(2); break;
    case PREFIX_TG4: pObj = m_Chara.Target(3); break;
    case PREFIX_PL: pObj = m_World.PlayerHero(); break;
    default: break;
    }
    if (!pObj && nPrefix != PREFIX_SYS) return Fail();

    if (strWord[0] == 'C' || strWord[0] == 'S') {
        // A common or stage variable, whatever the prefix.
        cCheckedVector<int32_t>& vVars = strWord[0] == 'C' ? CommonVars() : m_World.m_StageVars;
        int32_t& nVar = vVars.At(ParseInt(strWord.substr(1)));
        token.m_nKind = cExprToken::VARIABLE;
        token.m_Store = {&nVar, 4};
        token.m_nValue = nVar;
        vTokens.push_back(token);
        return 1;
    }

    for (const tStatusName& name : kStatusNames) {
        if (strWord != name.szName) continue;
        // "sys" names no object to take a status from.
        if (!pObj) return Fail();
        token.m_nKind = cExprToken::STATUS;
        token.m_nIndex = name.nStatus;
        token.m_pObj = pObj;
        token.m_Store = StatusField(*pObj, name.nStatus, name.nVar);
        token.m_nValue = token.m_Store.Get();
        switch (name.nStatus) {
        case STATUS_HP: token.m_nMin = 0; token.m_nMax = pObj->m_Def.m_nMaxHP; break;
        case STATUS_SP: token.m_nMin = 0; token.m_nMax = pObj->m_Def.m_nMaxSP; break;
        case STATUS_MHP:
        case STATUS_MSP: token.m_nMin = 1; token.m_nMax = 999999; break;
        case STATUS_CID: token.m_nMin = 0; token.m_nMax = 99; break;
        case STATUS_Z: token.m_nMin = 0; token.m_nMax = 7; break;
        case STATUS_MARK: token.m_nMin = 0; token.m_nMax = 119; break;
        case STATUS_SIGHT: token.m_nMin = 0; token.m_nMax = 40; break;
        case STATUS_IMP: token.m_nMin = -20; token.m_nMax = 20; break;
        case STATUS_DEF: token.m_nMin = 0; token.m_nMax = 999999; break;
        case STATUS_IMPD: token.m_nMin = 0; token.m_nMax = 20; break;
        case STATUS_STOP: token.m_nMin = 0; token.m_nMax = 200; break;
        default: break; // the variables, "power" and "getsc": -999999..999999
        }
        vTokens.push_back(token);
        return 1;
    }

    const int32_t nSys = Find(kSysValues, strWord);
    if (nSys >= 0) {
        cStage& stage = m_World.Stage();
        token.m_nKind = cExprToken::SYSVALUE;
        token.m_nIndex = nSys;
        switch (nSys) {
        case SYSVAL_TIME: token.m_Store = {&m_World.m_nTimeLeft, 4}; token.m_nMin = 0; token.m_nMax = 999; break;
        case SYSVAL_SCRLX: token.m_Store = {&stage.m_nAutoScrollSpeedX, 4}; token.m_nMin = -480; token.m_nMax = 480; break;
        case SYSVAL_SCRLY: token.m_Store = {&stage.m_nAutoScrollSpeedY, 4}; token.m_nMin = -480; token.m_nMax = 480; break;
        case SYSVAL_SCORE: token.m_Store = {&GameScore(), 4}; token.m_nMin = 0; token.m_nMax = 999999; break;
        default: token.m_Store = {&GameLives(), 4}; token.m_nMin = 0; token.m_nMax = 99; break;
        }
        token.m_nValue = nSys == SYSVAL_TIME ? m_World.TimeLeftShown() : token.m_Store.Get();
        if (nSys == SYSVAL_LIFE && token.m_nValue == kUnlimitedLives) {
            // Unlimited lives read as 100 (0 in projects made before that rule)
            // and an assignment keeps them unlimited.
            token.m_nValue = SystemData.m_Legacy819 ? 0 : 100;
            token.m_nMin = token.m_nMax = kUnlimitedLives;
        }
        vTokens.push_back(token);
        return 1;
    }

    vTokens.push_back(NumberToken(ParseInt(strWord)));
    return 1;
}

int32_t cExprEval::Assign(const cExprToken& a, int32_t nValue)
{
    a.m_Store.Set(ClampValue(nValue, a.m_nMin, a.m_nMax));
    const int32_t nStored = a.m_Store.Get();
    if (a.m_nKind == cExprToken::STATUS) {
        cCharaBase& obj = *a.m_pObj;
        switch (a.m_nIndex) {
        case STATUS_HP:
            if (&obj != &m_Chara && obj.m_nHp < 1) m_World.m_bStatusChanged = 1;
            break;
        case STATUS_MHP: obj.m_nHp = ClampValue(obj.m_nHp, 1, obj.m_Def.m_nMaxHP); break;
        case STATUS_MSP: obj.m_nSp = ClampValue(obj.m_nSp, 1, obj.m_Def.m_nMaxSP); break;
        case STATUS_SIGHT:
            if (obj.m_nControl == 0) {
                obj.m_nSightDots = HblToDot(obj.m_Def.m_nSight);
                m_World.Services().BuildSightMask();
            }
            break;
        default: break;
        }
    } else if (a.m_nKind == cExprToken::SYSVALUE) {
        cStage& stage = m_World.Stage();
        if (a.m_nIndex == SYSVAL_SCRLX)
            m_World.m_ScrollX.SetAutoScroll(stage.m_bAutoScrollX, nStored, stage.m_nSubSteps);
        else if (a.m_nIndex == SYSVAL_SCRLY)
            m_World.m_ScrollY.SetAutoScroll(stage.m_bAutoScrollY, nStored, stage.m_nSubSteps);
    }
    return nStored;
}

int32_t cExprEval::Operate(const cExprToken& a, int32_t nOp, const cExprToken& b, std::string_view strText,
                           int32_t& nResult)
{
    switch (nOp) {
    case OPR_ADD: nResult = Add32(a.m_nValue, b.m_nValue); return 1;
    case OPR_SUB: nResult = Sub32(a.m_nValue, b.m_nValue); return 1;
    case OPR_MUL: nResult = Mul32(a.m_nValue, b.m_nValue); return 1;
    case OPR_DIV:
    case OPR_MOD:
        if (b.m_nValue == 0) {
            ShowDivideByZero(strText);
            return Fail();
        }
        nResult = nOp == OPR_DIV ? Div32(a.m_nValue, b.m_nValue) : Mod32(a.m_nValue, b.m_nValue);
        return 1;
    case OPR_ASSIGN:
        if (!a.m_Store) {
            ShowBadTarget();
            return Fail();
        }
        nResult = Assign(a, b.m_nValue);
        return 1;
    default: ShowBadOperator(); return Fail();
    }
}

int32_t cExprEval::EvalTokens(const std::string& strText) { return EvalWords(strText); }

int32_t cExprEval::EvalWords(std::string_view strText)
{
    if (m_bError) return 0;
    cBuffers<cTokenBuffers> buffers;
    std::vector<cExprToken>& vTokens = (*buffers).vTokens;
    std::vector<cExprToken>& vLeft = (*buffers).vLeft;
    vTokens.clear();
    int32_t nPrefix = PREFIX_MY;
    size_t nWord = 0; // where the word being collected began
    for (size_t i = 0; i <= strText.size(); ++i) {
        const char c = i < strText.size() ? strText[i] : ' ';
        if (c == '.') {
            // The text so far names the object of the next operand.
            const std::string_view strPrefix = strText.substr(nWord, i - nWord);
            nPrefix = Find(kPrefixes, strPrefix);
            if (nPrefix < 0) {
                ShowBadPrefix(strPrefix);
                return Fail();
            }
            nWord = i + 1;
        } else if (c == ' ') {
            if (i > nWord) {
                if (!AddWord(strText.substr(nWord, i - nWord), nPrefix, vTokens)) return 0;
                if (vTokens.back().m_nKind != cExprToken::OPERATOR) nPrefix = PREFIX_MY;
            }
            nWord = i + 1;
        }
    }

    // Each pass in one sweep from the left: an operator of the pass works on
    // the result so far to its left and the token to its right, as a search
    // from the start of the list for its first such operator would find them.
    const bool bKeepRight = SystemData.m_Legacy752 != 0;
    int32_t nLast = vTokens.empty() ? 0 : vTokens.back().m_nValue;
    vLeft.reserve(vTokens.size());
    for (int32_t nPass = 0; nPass < 3; ++nPass) {
        vLeft.clear();
        for (size_t k = 0; k < vTokens.size(); ++k) {
            const cExprToken& op = vTokens[k];
            if (!(op.m_nKind == cExprToken::OPERATOR && kOperatorPass[op.m_nIndex] == nPass)) {
                vLeft.push_back(op);
                continue;
            }
            // An operator without an operand on either side: an error without a
            // box. An operator is no operand either (it has no value), but "="
            // first asks its left token for storage, which neither a number
            // nor an operator has: that is the target's error, with its box.
            if (vLeft.empty() || k + 1 == vTokens.size()) return Fail();
            const bool bNoTarget = op.m_nIndex == OPR_ASSIGN && !vLeft.back().m_Store;
            if (!bNoTarget && (vLeft.back().m_nKind == cExprToken::OPERATOR ||
                               vTokens[k + 1].m_nKind == cExprToken::OPERATOR))
                return Fail();
            if (!Operate(vLeft.back(), op.m_nIndex, vTokens[k + 1], strText, nLast)) return 0;
            vLeft.back() = NumberToken(nLast);
            // Projects made before one rule keep the right operand in the list.
            if (!bKeepRight) ++k;
        }
        vTokens.swap(vLeft);
    }
    return nLast;
}

int32_t EvalCode(const std::string& strText, cCharaBase& chara)
{
    cExprEval eval(chara);
    const int32_t nHp = chara.m_nHp;
    const int32_t nSp = chara.m_nSp;
    eval.ExpandCalls(strText);
    if (eval.HasError()) return 0;
    if (chara.m_nHp != nHp) chara.ShowHpGauge(WrapInt32(int64_t{chara.m_nHp} - nHp));
    if (chara.m_nSp != nSp) chara.ShowSpGauge(WrapInt32(int64_t{chara.m_nSp} - nSp));
    return 1;
}

void CodeCmd(cCharaBase& chara, cFlowCmd& cmd) { EvalCode(cmd.m_strText, chara); }
