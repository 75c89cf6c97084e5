// The statement language of the code command: a line such as
// "C3 = C3 + tg.hp * 2" or "my.v1 = rand(1,6)" that reads and changes common,
// stage and character variables, statuses and a few system values, always on
// behalf of one character (the one whose flow runs the command).
//
// Words are separated by blanks. Parentheses at the start of a word and calls
// of "rand" are replaced by their values first (ExpandCalls); the rest is cut
// into tokens and evaluated in three left-to-right passes: "* / %", "+ -",
// then "=" (EvalTokens). An assignment clamps to its target's range and stores
// in the target's width. Every error ends the evaluation with 0 and keeps what
// was already assigned; the user's mistakes in the line are shown in a box
// captioned "エラー", an empty target slot or a missing operand silently.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/StatusOps.h"

class cCharaBase;
class cFlowCmd;
class cPlayWorld;

// Runs a line for the character: 0 when an error ended it, else 1. A change of
// the character's HP or SP shows its gauge.
int32_t EvalCode(const std::string& strText, cCharaBase& chara);

// Code command (kind 37, hero numbering 22): the command's text for the character.
void CodeCmd(cCharaBase& chara, cFlowCmd& cmd);

// The length of a text.
int32_t StrLength(const std::string& str);
// nLength characters from nStart, or to the end for -1 or a length past it; a
// negative start shortens the length by as much and starts at 0; a start
// beyond the end gives an empty text.
std::string StrMid(const std::string& str, int32_t nStart, int32_t nLength);

// One element of the token list.
struct cExprToken {
    enum eKind : int32_t { NUMBER = 0, VARIABLE, STATUS, SYSVALUE, OPERATOR };
    int32_t m_nKind = NUMBER;
    int32_t m_nValue = 0;
    cValueRef m_Store;         // none for numbers and operators
    int32_t m_nMin = -999999;  // the range an assignment clamps to
    int32_t m_nMax = 999999;
    int32_t m_nIndex = 0;      // status, system value or operator
    cCharaBase* m_pObj = nullptr;
};

// One evaluation on behalf of a character; the error flag lives as long as it.
// Time and memory grow in proportion to the line's length, whatever its
// nesting: parts within parts wait on a list of their own, not on the stack.
// Evaluations may run in several threads, each with its own buffers.
class cExprEval {
public:
    explicit cExprEval(cCharaBase& chara);

    // Replaces parentheses and calls by their values, then EvalTokens; 0 after an error.
    int32_t ExpandCalls(const std::string& strText);
    // Tokenises and evaluates: the value of the last operation (of the last
    // token when there is none); 0 after an error.
    int32_t EvalTokens(const std::string& strText);
    int32_t HasError() const { return m_bError; }

private:
    int32_t EvalWords(std::string_view strText);
    int32_t AddWord(std::string_view strWord, int32_t nPrefix, std::vector<cExprToken>& vTokens);
    int32_t Operate(const cExprToken& a, int32_t nOp, const cExprToken& b, std::string_view strText, int32_t& nResult);
    int32_t Assign(const cExprToken& a, int32_t nValue);
    int32_t Fail();

    cCharaBase& m_Chara;
    cPlayWorld& m_World;
    int32_t m_bError = 0;
};
