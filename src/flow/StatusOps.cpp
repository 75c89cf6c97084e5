#include "flow/StatusOps.h"

#include <climits>
#include <type_traits>

#include "flow/CmdTable.h"
#include "flow/Expr.h"
#include "flow/ParamTable.h"
#include "flow/Progress.h"
#include "objects/CharaBase.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "objects/Units.h"
#include "project/Globals.h"
#include "stagedata/Cond.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {

template <class T>
T Narrow(int64_t n)
{
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(n));
}

template <class T>
T& FieldOf(const cValueRef& ref)
{
    return *static_cast<T*>(ref.m_p);
}

// b as a percentage of the field when asked, then the operator, in the field's width.
template <class T>
void OperateAs(const cValueRef& ref, int32_t b, int32_t nOp, int32_t bPercent, int32_t nMin, int32_t nMax)
{
    T& field = FieldOf<T>(ref);
    T value = Narrow<T>(b);
    if (bPercent) value = PercentOf<T>(value, field);
    field = ApplyStatusOp<T>(field, value, nOp, nMin, nMax);
}

void Operate(const cValueRef& ref, int32_t b, int32_t nOp, int32_t bPercent, int32_t nMin, int32_t nMax)
{
    switch (ref.m_nWidth) {
    case 1: OperateAs<int8_t>(ref, b, nOp, bPercent, nMin, nMax); break;
    case 2: OperateAs<int16_t>(ref, b, nOp, bPercent, nMin, nMax); break;
    default: OperateAs<int32_t>(ref, b, nOp, bPercent, nMin, nMax); break;
    }
}

// Limits of the statuses in the status operations (hit points and skill points
// are limited further by the character's own change rules).
struct cRange {
    int32_t nMin, nMax;
};
constexpr cRange kOpRange[STATUS_COUNT] = {
    {-999999, 999999}, // variable
    {0, 999999},       // hp
    {0, 999999},       // sp
    {0, 999999},       // mhp
    {0, 999999},       // msp
    {0, 99},           // cid
    {0, 7},            // z
    {0, 119},          // mark
    {0, 40},           // sight
    {-999999, 999999}, // power
    {-20, 20},         // imp
    {0, 999999},       // def
    {0, 20},           // impd
    {0, 200},          // stop
    {-999999, 999999}, // getsc
};

cCheckedVector<int32_t>& VarList(cPlayWorld& world, int32_t nKind)
{
    return nKind == 0 ? CommonVars() : world.m_StageVars;
}

// A system value as the value sources read it: no time limit reads as time 0,
// unlimited lives as 100 (0 in projects made before that rule). A value
// outside the five names nothing and reads as 0, as a script error does.
int32_t ReadSystemValue(cPlayWorld& world, int32_t nValue)
{
    switch (nValue) {
    case SYSVAL_TIME: return world.m_bNoTimeLimit ? 0 : world.TimeLeftShown();
    case SYSVAL_SCRLX: return world.Stage().m_nAutoScrollSpeedX;
    case SYSVAL_SCRLY: return world.Stage().m_nAutoScrollSpeedY;
    case SYSVAL_SCORE: return GameScore();
    case SYSVAL_LIFE: {
        const int32_t nLives = GameLives();
        if (nLives == kUnlimitedLives) return SystemData.m_Legacy819 ? 0 : 100;
        return nLives;
    }
    default: return 0;
    }
}

// The value of a status of an owner (or a system value). Nothing can be read
// from an empty slot, nor the sight of another character than the hero: 0.
// A status outside the table reads as 0. Reading "stop" refreshes the
// owner's stopping step.
int32_t ReadOwnerValue(cCharaBase& chara, int32_t nOwner, int32_t nStatus, int32_t nVar, int32_t& nOut)
{
    if (nOwner == kOwnerSystem) {
        nOut = ReadSystemValue(chara.World(), nStatus);
        return 1;
    }
    cCharaBase* pObj = OwnerObject(chara, nOwner);
    if (!pObj) return 0;
    if (nStatus == STATUS_SIGHT && !IsPlayerHero(*pObj)) return 0;
    const cValueRef ref = StatusField(*pObj, nStatus, nVar);
    nOut = ref ? ref.Get() : 0;
    if (nStatus == STATUS_STOP) pObj->m_dDecel = PercentAccelToStep(pObj->Stage(), pObj->m_Def.m_nStop);
    return 1;
}

// A system value changed by a status operation.
void OperateSystem(cPlayWorld& world, int32_t nValue, int32_t b, int32_t nOp, int32_t bPercent)
{
    cStage& stage = world.Stage();
    switch (nValue) {
    // The count itself, which starts above 999 on a limit of 1,000 s or more.
    case SYSVAL_TIME: Operate({&world.m_nTimeLeft, 4}, b, nOp, bPercent, 0, 999); break;
    case SYSVAL_SCRLX:
        Operate({&stage.m_nAutoScrollSpeedX, 4}, b, nOp, bPercent, -480, 480);
        world.m_ScrollX.SetAutoScroll(stage.m_bAutoScrollX, stage.m_nAutoScrollSpeedX, stage.m_nSubSteps);
        break;
    case SYSVAL_SCRLY:
        Operate({&stage.m_nAutoScrollSpeedY, 4}, b, nOp, bPercent, -480, 480);
        world.m_ScrollY.SetAutoScroll(stage.m_bAutoScrollY, stage.m_nAutoScrollSpeedY, stage.m_nSubSteps);
        break;
    case SYSVAL_SCORE: Operate({&GameScore(), 4}, b, nOp, bPercent, 0, 999999); break;
    case SYSVAL_LIFE:
        if (GameLives() == kUnlimitedLives) break; // unlimited lives stay unlimited
        Operate({&GameLives(), 4}, b, nOp, bPercent, 0, 99);
        break;
    default: break;
    }
}

// Another character whose hit points fell to 0 is looked at by the play frame.
void MarkIfDown(cCharaBase& chara, cCharaBase& obj)
{
    if (&obj != &chara && obj.m_nHp <= 0) chara.World().m_bStatusChanged = 1;
}

// A status of an object changed by a status operation.
void OperateStatus(cCharaBase& chara, cCharaBase& obj, const cFlowCmd& cmd, int32_t b)
{
    const cCheckedVector<int32_t>& p = cmd.m_vParam;
    const int32_t nStatus = p.At(4);
    const int32_t nOp = p.At(5);
    const int32_t bPercent = p.At(14);
    cEdChara& def = obj.m_Def;
    switch (nStatus) {
    case STATUS_HP:
    case STATUS_SP: {
        const bool bHp = nStatus == STATUS_HP;
        const int32_t nOld = bHp ? obj.m_nHp : obj.m_nSp;
        const int32_t nMax = bHp ? def.m_nMaxHP : def.m_nMaxSP;
        int32_t nValue = b;
        if (p.At(15) == 1) nValue = PercentOf<int32_t>(b, nMax);
        else if (p.At(15) == 2) nValue = PercentOf<int32_t>(b, nOld);
        const int32_t nNew = ApplyStatusOp<int32_t>(nOld, nValue, nOp, 0, 999999);
        const int32_t nDelta = WrapInt32(int64_t{nNew} - nOld);
        if (bHp) {
            obj.ChangeHp(nDelta, 1, p.At(16));
            MarkIfDown(chara, obj);
        } else {
            obj.ChangeSp(nDelta, p.At(16));
        }
        break;
    }
    case STATUS_MHP:
        Operate({&def.m_nMaxHP, 4}, b, nOp, bPercent, 0, 999999);
        if (obj.m_nHp > def.m_nMaxHP) obj.m_nHp = def.m_nMaxHP;
        MarkIfDown(chara, obj);
        break;
    case STATUS_MSP:
        Operate({&def.m_nMaxSP, 4}, b, nOp, bPercent, 0, 999999);
        if (obj.m_nSp > def.m_nMaxSP) obj.m_nSp = def.m_nMaxSP;
        break;
    case STATUS_SIGHT:
        if (!IsPlayerHero(obj)) break;
        Operate(StatusField(obj, nStatus, 0), b, nOp, bPercent, 0, 40);
        obj.m_nSightDots = def.m_nSight * 16;
        chara.World().Services().BuildSightMask();
        break;
    case STATUS_STOP:
        Operate(StatusField(obj, nStatus, 0), b, nOp, bPercent, 0, 200);
        obj.m_dDecel = PercentAccelToStep(obj.Stage(), def.m_nStop);
        break;
    case STATUS_VAR:
    case STATUS_CID:
    case STATUS_Z:
    case STATUS_MARK:
    case STATUS_POWER:
    case STATUS_IMP:
    case STATUS_DEF:
    case STATUS_IMPD:
    case STATUS_GETSC: {
        const cValueRef ref = StatusField(obj, nStatus, p.At(2));
        Operate(ref, b, nOp, bPercent, kOpRange[nStatus].nMin, kOpRange[nStatus].nMax);
        break;
    }
    default: break;
    }
}

} // namespace

int32_t cValueRef::Get() const
{
    switch (m_nWidth) {
    case 1: return *static_cast<const int8_t*>(m_p);
    case 2: return *static_cast<const int16_t*>(m_p);
    default: return *static_cast<const int32_t*>(m_p);
    }
}

void cValueRef::Set(int32_t n) const
{
    switch (m_nWidth) {
    case 1: *static_cast<int8_t*>(m_p) = WrapInt8(n); break;
    case 2: *static_cast<int16_t*>(m_p) = WrapInt16(n); break;
    default: *static_cast<int32_t*>(m_p) = n; break;
    }
}

cValueRef StatusField(cCharaBase& chara, int32_t nStatus, int32_t nVar)
{
    cEdChara& def = chara.m_Def;
    switch (nStatus) {
    case STATUS_VAR: return {&chara.m_Vars.At(nVar), 4};
    case STATUS_HP: return {&chara.m_nHp, 4};
    case STATUS_SP: return {&chara.m_nSp, 4};
    case STATUS_MHP: return {&def.m_nMaxHP, 4};
    case STATUS_MSP: return {&def.m_nMaxSP, 4};
    case STATUS_CID: return {&def.m_nCharaId, 1};
    case STATUS_Z: return {&def.m_nDrawLayer, 1};
    case STATUS_MARK: return {&def.m_nMarkIcon, 2};
    case STATUS_SIGHT: return {&def.m_nSight, 1};
    case STATUS_POWER: return {&def.m_nPower, 4};
    case STATUS_IMP: return {&def.m_nImpact, 1};
    case STATUS_DEF: return {&def.m_nDefence, 4};
    case STATUS_IMPD: return {&def.m_nImpactResist, 1};
    case STATUS_STOP: return {&def.m_nStop, 2};
    case STATUS_GETSC: return {&def.m_nScore, 4};
    default: return {};
    }
}

cCharaBase* OwnerObject(cCharaBase& chara, int32_t nOwner)
{
    if (nOwner == kOwnerSelf) return &chara;
    if (nOwner >= 1 && nOwner <= kTargetSlots) return chara.Target(nOwner - 1);
    return nullptr;
}

int32_t IsPlayerHero(const cCharaBase& chara)
{
    return static_cast<const cCharaBase*>(chara.World().PlayerHero()) == &chara ? 1 : 0;
}

int32_t RoundHalfAway(double d) { return d < 0 ? TruncToInt(d - 0.5) : TruncToInt(d + 0.5); }

int32_t ClampValue(int32_t n, int32_t nLow, int32_t nHigh)
{
    if (n < nLow) return nLow;
    return n < nHigh ? n : nHigh;
}

template <class T>
T ApplyStatusOp(T nTarget, T nValue, int32_t nOp, int32_t nMin, int32_t nMax)
{
    const int64_t t = nTarget, v = nValue;
    int32_t n = nTarget;
    switch (nOp) {
    case OP_SET: n = nValue; break;
    case OP_ADD: n = Narrow<T>(t + v); break;
    case OP_SUB: n = Narrow<T>(t - v); break;
    case OP_MUL: {
        // A product that wrapped to the wrong sign saturates.
        const T p = Narrow<T>(t * v);
        const bool bSameSign = (t >= 0) == (v >= 0);
        if (bSameSign && p < 0) n = nMax;
        else if (!bSameSign && p > 0) n = nMin;
        else n = p;
        break;
    }
    // In 64 bits, so that INT_MIN / -1 wraps instead of trapping.
    case OP_DIV: if (v != 0) n = Narrow<T>(t / v); break;
    case OP_MOD: if (v != 0) n = Narrow<T>(t % v); break;
    case OP_PERCENT: n = Narrow<T>(RoundHalfAway(WrapInt32(t * v) * 0.01)); break;
    default: break;
    }
    return Narrow<T>(ClampValue(n, nMin, nMax));
}

template int8_t ApplyStatusOp<int8_t>(int8_t, int8_t, int32_t, int32_t, int32_t);
template int16_t ApplyStatusOp<int16_t>(int16_t, int16_t, int32_t, int32_t, int32_t);
template int32_t ApplyStatusOp<int32_t>(int32_t, int32_t, int32_t, int32_t, int32_t);

void StatusOpCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    const cCheckedVector<int32_t>& p = cmd.m_vParam;

    int32_t b = 0;
    switch (p.At(6)) {
    case 0: b = p.At(7); break;
    case 1: b = world.DDRandom(p.At(8), p.At(9)); break;
    case 2:
        if (!ReadOwnerValue(chara, p.At(12), p.At(13), p.At(11), b)) return;
        break;
    case 3: b = VarList(world, p.At(10)).At(p.At(11)); break;
    default: break; // no such source: 0
    }

    if (p.At(0) == 1) {
        Operate({&VarList(world, p.At(1)).At(p.At(2)), 4}, b, p.At(5), p.At(14), -999999, 999999);
        return;
    }
    if (p.At(0) != 0) return;
    if (p.At(3) == kOwnerSystem) {
        OperateSystem(world, p.At(4), b, p.At(5), p.At(14));
        return;
    }
    cCharaBase* pObj = OwnerObject(chara, p.At(3));
    if (!pObj) return;
    if (p.At(17) && pObj->IsInvincible()) return;
    OperateStatus(chara, *pObj, cmd, b);
}

void StatusOp2Cmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    const cCheckedVector<int32_t>& p = cmd.m_vParam;
    const int32_t a = p.At(2);

    if (p.At(0) == kOwnerSystem) {
        cStage& stage = world.Stage();
        if (p.At(1) == 0) {
            stage.m_bAutoScrollX = a;
            world.m_ScrollX.SetAutoScroll(a, stage.m_nAutoScrollSpeedX, stage.m_nSubSteps);
        } else if (p.At(1) == 1) {
            stage.m_bAutoScrollY = a;
            world.m_ScrollY.SetAutoScroll(a, stage.m_nAutoScrollSpeedY, stage.m_nSubSteps);
        }
        return;
    }
    cCharaBase* pObj = OwnerObject(chara, p.At(0));
    if (!pObj) return;
    cEdChara& def = pObj->m_Def;
    cHero* pHero = dynamic_cast<cHero*>(pObj);
    switch (p.At(1)) {
    case 0: // vanish: removed at its next flows pass; the hero dies instead
        if (pHero) pObj->m_nHp = 0;
        else pObj->m_bVanished = 1;
        if (pObj != &chara) world.m_bStatusChanged = 1;
        break;
    case 1: DefTransparent(def) = WrapInt8(a); break;
    case 2: DefFixedDirection(def) = WrapInt8(a); break;
    case 3:
        if (IsPlayerHero(*pObj)) world.PlayerHero()->SetFlyMode(a, 1, p.At(3), p.At(4));
        break;
    case 4: def.m_bInvincible = WrapInt8(a); break;
    case 5: {
        const int8_t nNew = WrapInt8(a);
        const int8_t nOld = def.m_nScale;
        // Two passes in which a change of size does not count as a crush.
        if (!SystemData.m_Legacy831 && nNew != nOld) pObj->m_nRideAux = 2;
        pObj->SetScale(nNew, nOld, 0);
        def.m_nScale = nNew;
        if (pHero) pHero->BuildHitAreaOverlay();
        break;
    }
    case 6:
        DefScrollSync(def) = WrapInt8(a);
        pObj->m_bAutoScrollSync = static_cast<uint8_t>(a);
        break;
    default: break;
    }
}

int32_t EvalStatusCond(cCond& cond, cCharaBase& chara)
{
    cPlayWorld& world = chara.World();
    int32_t v = 0;
    switch (cond.m_nRightSource) {
    case 0: v = cond.m_nValue; break;
    case 1: v = world.DDRandom(cond.m_nRandLow, cond.m_nRandHigh); break;
    case 2:
        if (!ReadOwnerValue(chara, cond.m_nRightSubject, cond.m_nRightItem, cond.m_nRightIndex, v)) return 0;
        break;
    case 3: v = VarList(world, cond.m_nRightVarKind).At(cond.m_nRightIndex); break;
    default: break; // no such source: 0
    }
    cond.m_nValue = v;
    const int32_t nOp = cond.m_nOperator;
    const bool bPercent = cond.m_nPercentMode != 0;

    // A common or stage variable; a percentage of nothing is 0.
    if (cond.m_nLeftKind == 1)
        return CompareByOp(VarList(world, cond.m_nLeftVarKind).At(cond.m_nIndex), bPercent ? 0 : v, nOp);

    if (cond.m_nSubject == kOwnerSystem) {
        int32_t s = 0, nMin = 0, nMax = 0;
        switch (cond.m_nItem) {
        case SYSVAL_TIME: nMax = 999; break;
        case SYSVAL_SCRLX:
        case SYSVAL_SCRLY: nMin = -480; nMax = 480; break;
        case SYSVAL_SCORE: nMax = 999999; break;
        case SYSVAL_LIFE:
            // Unlimited lives count as 100, or never hold in projects made before that rule.
            if (GameLives() == kUnlimitedLives && SystemData.m_Legacy819) return 0;
            nMax = 99;
            break;
        default: break; // no such value: 0, and a percentage of it 0
        }
        if (cond.m_nItem == SYSVAL_LIFE) s = GameLives() == kUnlimitedLives ? 100 : GameLives();
        else s = ReadSystemValue(world, cond.m_nItem);
        return CompareByOp(s, bPercent ? ClampValue(0, nMin, nMax) : v, nOp);
    }

    cCharaBase* pObj = OwnerObject(chara, cond.m_nSubject);
    if (!pObj) return 0;
    const int32_t nStatus = cond.m_nItem;
    if (nStatus < 0 || nStatus >= STATUS_COUNT) return 1;
    const cValueRef ref = StatusField(*pObj, nStatus, cond.m_nIndex);
    int32_t c = v;
    if (bPercent) {
        // Only hit and skill points have a base; the others compare with the
        // low end of their range, or 0 when it lies inside.
        const int32_t nBase = nStatus == STATUS_HP ? pObj->m_Def.m_nMaxHP
                              : nStatus == STATUS_SP ? pObj->m_Def.m_nMaxSP
                                                     : 0;
        c = ClampValue(PercentOf<int32_t>(v, nBase), kOpRange[nStatus].nMin, kOpRange[nStatus].nMax);
    }
    switch (ref.m_nWidth) {
    case 1: return CompareStatus<int8_t>(FieldOf<int8_t>(ref), Narrow<int8_t>(c), nOp);
    case 2: return CompareStatus<int16_t>(FieldOf<int16_t>(ref), Narrow<int16_t>(c), nOp);
    default: return CompareStatus<int32_t>(FieldOf<int32_t>(ref), c, nOp);
    }
}

void RegisterStatusCmds(cActionCmdTable& table)
{
    // Start-up builds the table; an interpreter made without it (a tool, a
    // test) builds it here, so that arrange entries find their limits.
    if (ParamTable.empty()) InitParamTable();
    table.SetCmdHandler(22, StatusOpCmd);
    table.SetCmdHandler(23, StatusOp2Cmd);
    table.SetCmdHandler(37, CodeCmd);
    table.SetCmdHandler(38, ArrangeCmd);
}
