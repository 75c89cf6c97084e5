// Statuses of characters and the values of the game that flows change and
// test: the status numbering shared by the status operations, the status
// condition and the expression language; the arithmetic of the operators
// (shared with the arrange command); the handlers of the two status-operation
// commands; and the status condition.
#pragma once
#include <cstdint>
#include <type_traits>

#include "base/Trunc.h"
#include "objects/CompareOp.h"

class cCharaBase;
class cCond;
class cFlowCmd;
class cPlayWorld;

// Status indices.
enum eStatus : int32_t {
    STATUS_VAR = 0, // a character variable, its index given apart ("v1".."v8")
    STATUS_HP,
    STATUS_SP,
    STATUS_MHP,
    STATUS_MSP,
    STATUS_CID,
    STATUS_Z,
    STATUS_MARK,
    STATUS_SIGHT,
    STATUS_POWER,
    STATUS_IMP,
    STATUS_DEF,
    STATUS_IMPD,
    STATUS_STOP,
    STATUS_GETSC,
    STATUS_COUNT
};

// System values (owner 5).
enum eSysValue : int32_t { SYSVAL_TIME = 0, SYSVAL_SCRLX, SYSVAL_SCRLY, SYSVAL_SCORE, SYSVAL_LIFE, SYSVAL_COUNT };

// Owner codes: 0 the character, 1..4 its target slots 0..3, 5 the system.
constexpr int32_t kOwnerSelf = 0;
constexpr int32_t kOwnerSystem = 5;

// Operators of the status operations and the arrange command.
enum eValueOp : int32_t { OP_SET = 0, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_PERCENT };

// Where one value is stored, and in how many bytes (1, 2 or 4).
struct cValueRef {
    void* m_p = nullptr;
    int32_t m_nWidth = 4;

    explicit operator bool() const { return m_p != nullptr; }
    int32_t Get() const;
    // Stores the low byte, the low 16 bits or all 32 bits.
    void Set(int32_t n) const;
};

// Status nStatus of a character (nVar: the variable for status 0, through the
// checked access); empty for an index outside 0..14.
cValueRef StatusField(cCharaBase& chara, int32_t nStatus, int32_t nVar);

// The object an owner code names: the character, or the object in one of its
// target slots; null for an empty slot, the system or an unknown code.
cCharaBase* OwnerObject(cCharaBase& chara, int32_t nOwner);

// 1 when the character is the player's hero (element 0 of the heroes).
int32_t IsPlayerHero(const cCharaBase& chara);

// Half away from zero.
int32_t RoundHalfAway(double d);

// The operators in the target's width, wrapping there, then limited to
// [nMin, nMax] (below nMin: nMin; above nMax: nMax). Multiply saturates by the
// signs of its factors; divide and remainder by 0 leave the target; percent
// scales the 32-bit product by 0.01, half away from zero; other operators leave
// the target. The 32-bit division of INT_MIN by -1 gives INT_MIN, its
// remainder 0.
template <class T>
T ApplyStatusOp(T nTarget, T nValue, int32_t nOp, int32_t nMin, int32_t nMax);

// Percentage of a base: the 32-bit product x 0.01, half away from zero.
template <class T>
T PercentOf(T nValue, T nBase)
{
    const int32_t nProduct = WrapInt32(int64_t{nValue} * nBase);
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(RoundHalfAway(nProduct * 0.01)));
}

// Value limited to nLow .. nHigh: below nLow nLow, else at most nHigh.
int32_t ClampValue(int32_t n, int32_t nLow, int32_t nHigh);

// The comparison by operator code in a status's width: both sides as 8-, 16-
// or 32-bit values.
template <class T>
int32_t CompareStatus(T a, T b, int32_t nOp)
{
    return CompareByOp(a, b, nOp);
}

// The status condition (condition kind 4) for the character whose conditions
// are evaluated: 1 when it holds. The value it compares with is stored into
// the condition's constant.
int32_t EvalStatusCond(cCond& cond, cCharaBase& chara);

// Command handlers: status operation (kind 22, hero numbering 7) and status
// operation 2 (kind 23, hero numbering 8), for the character whose flow or
// command list runs the command.
void StatusOpCmd(cCharaBase& chara, cFlowCmd& cmd);
void StatusOp2Cmd(cCharaBase& chara, cFlowCmd& cmd);
