#include "flow/ParamTable.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "flow/Progress.h"
#include "objects/CharaBase.h"
#include "objects/Hero.h"
#include "objects/PlayWorld.h"
#include "objects/ShotDef.h"
#include "project/Globals.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Vocab.h"

cCheckedVector<cCheckedVector<cParamInfo>> ParamTable;

namespace {

struct tParamRow {
    int32_t nKind;
    const char* szName;
    int32_t nMin;
    int32_t nMax;
};

// In kind order, each kind's rows in parameter order.
const tParamRow kParamRows[] = {
    // kind 2
    {2, "\x96\xDA\x95WX(bl)", -640, 640}, // 目標X(bl)
    {2, "\x96\xDA\x95WX(dot)", -640, 640}, // 目標X(dot)
    {2, "\x96\xDA\x95WY(bl)", -640, 640}, // 目標Y(bl)
    {2, "\x96\xDA\x95WY(dot)", -640, 640}, // 目標Y(dot)
    {2, "\x8Ap\x93x", -7200, 7200}, // 角度
    {2, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x8Ap\x93x", -7200, 7200}, // 分身値による増加角度
    // kind 5
    {5, "\x96\xDA\x95WX(bl)", -640, 640}, // 目標X(bl)
    {5, "\x96\xDA\x95WX(dot)", -640, 640}, // 目標X(dot)
    {5, "\x96\xDA\x95WY(bl)", -640, 640}, // 目標Y(bl)
    {5, "\x96\xDA\x95WY(dot)", -640, 640}, // 目標Y(dot)
    {5, "\x8Ap\x93x", -7200, 7200}, // 角度
    {5, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x8Ap\x93x", -7200, 7200}, // 分身値による増加角度
    // kind 6
    {6, "\x97U\x93\xB1\x90\xAB\x94\\\x82\xCC\x88\xAB\x82\xB3", 0, 10}, // 誘導性能の悪さ
    {6, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x97U\x93\xB1\x90\xAB\x94\\\x82\xCC\x88\xAB\x82\xB3", 0, 10}, // 分身値による増加誘導性能の悪さ
    {6, "\x96\xDA\x95WX(bl)", -640, 640}, // 目標X(bl)
    {6, "\x96\xDA\x95WX(dot)", -640, 640}, // 目標X(dot)
    {6, "\x96\xDA\x95WY(bl)", -640, 640}, // 目標Y(bl)
    {6, "\x96\xDA\x95WY(dot)", -640, 640}, // 目標Y(dot)
    // kind 11
    {11, "\x83O\x83\x89\x83t\x83""B\x83""b\x83N", 1, 120}, // グラフィック
    {11, "Z\x8D\xC0\x95W", 0, 7}, // Z座標
    {11, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L1", 0, INT32_MAX}, // フォーメーション固有1
    {11, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L2", 0, INT32_MAX}, // フォーメーション固有2
    {11, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L3", 0, INT32_MAX}, // フォーメーション固有3
    {11, "\x94\xAD\x8E\xCB\x90\x94", 1, 127}, // 発射数
    {11, "\x94\xAD\x8E\xCB\x90\x94\x82\xC9\x91\xCE\x82\xB7\x82\xE9\x95\xAA\x90g\x90\x94", 0, 20}, // 発射数に対する分身数
    {11, "\x8Ap\x93x\x82\xCC\x83Y\x83\x8C", -7200, 7200}, // 角度のズレ
    {11, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x8Ap\x93x\x82\xCC\x83Y\x83\x8C", -7200, 7200}, // 分身値による角度のズレ
    {11, "\x95\xAA\x8EU\x8Ap\x93x", 0, 180}, // 分散角度
    {11, "\x94\xAD\x8E\xCB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -640, 640}, // 発射位置のズレX(dot)
    {11, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x94\xAD\x8E\xCB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -640, 640}, // 分身値による発射位置のズレX(dot)
    {11, "\x94\xAD\x8E\xCB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -640, 640}, // 発射位置のズレY(dot)
    {11, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x94\xAD\x8E\xCB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -640, 640}, // 分身値による発射位置のズレY(dot)
    {11, "\x90\xA8\x97\xCD", 0, 7}, // 勢力
    {11, "\x88\xDA\x93\xAE\x83^\x83""C\x83v\x8C\xC5\x97L1", 0, INT32_MAX}, // 移動タイプ固有1
    {11, "\x88\xDA\x93\xAE\x83^\x83""C\x83v\x8C\xC5\x97L2", 0, INT32_MAX}, // 移動タイプ固有2
    {11, "\x88\xDA\x93\xAE\x83^\x83""C\x83v\x8C\xC5\x97L3", 0, INT32_MAX}, // 移動タイプ固有3
    {11, "\x91\xAC\x93x", -200, 200}, // 速度
    {11, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x91\xAC\x93x", -200, 200}, // 分身値による増加速度
    {11, "\x89\xC1\x91\xAC\x93x", -200, 200}, // 加速度
    {11, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x89\xC1\x91\xAC\x93x", -200, 200}, // 分身値による増加加速度
    {11, "\x94\xF2\x8B\x97\x97\xA3(hbl)", 0, 64}, // 飛距離(hbl)
    {11, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x94\xF2\x8B\x97\x97\xA3", -40, 40}, // 分身値による増加飛距離
    {11, "\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4(1/10s)", 1, 999}, // 存在時間(1/10s)
    {11, "\x95\xAA\x90g\x92l\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4", -99, 99}, // 分身値よる増加存在時間
    {11, "\x8F\xC1\x96\xC5\x92l", 1, 9}, // 消滅値
    {11, "\x88\xD0\x97\xCD", -999999, 999999}, // 威力
    {11, "\x8F\xD5\x8C\x82", -20, 20}, // 衝撃
    // kind 12
    {12, "\x90\xA8\x97\xCD", 0, 7}, // 勢力
    {12, "Z\x8D\xC0\x95W", 0, 7}, // Z座標
    {12, "\x88\xD0\x97\xCD", -999999, 999999}, // 威力
    {12, "\x8F\xD5\x8C\x82", -20, 20}, // 衝撃
    // kind 13
    {13, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L1", 0, INT32_MAX}, // フォーメーション固有1
    {13, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L2", 0, INT32_MAX}, // フォーメーション固有2
    {13, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L3", 0, INT32_MAX}, // フォーメーション固有3
    {13, "\x90\x94", 1, 127}, // 数
    {13, "\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -640, 640}, // 召喚位置のズレX(dot)
    {13, "\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -640, 640}, // 召喚位置のズレY(dot)
    // kind 14
    {14, "\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4(1/10s)", 1, 9999}, // 存在時間(1/10s)
    {14, "\x90\xA8\x97\xCD", 0, 7}, // 勢力
    {14, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L1", 0, INT32_MAX}, // フォーメーション固有1
    {14, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L2", 0, INT32_MAX}, // フォーメーション固有2
    {14, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L3", 0, INT32_MAX}, // フォーメーション固有3
    {14, "\x90\x94", 1, 127}, // 数
    {14, "\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -640, 640}, // 召喚位置のズレX(dot)
    {14, "\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -640, 640}, // 召喚位置のズレY(dot)
    // kind 15
    {15, "\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4(1/10s)", 1, 9999}, // 存在時間(1/10s)
    {15, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L1", 0, INT32_MAX}, // フォーメーション固有1
    {15, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L2", 0, INT32_MAX}, // フォーメーション固有2
    {15, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L3", 0, INT32_MAX}, // フォーメーション固有3
    {15, "\x90\x94", 1, 127}, // 数
    {15, "\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -640, 640}, // 召喚位置のズレX(dot)
    {15, "\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -640, 640}, // 召喚位置のズレY(dot)
    // kind 17
    {17, "\x8E\x9F\x82\xCC\x83X\x83""e\x81[\x83W\x82\xCC\x94\xD4\x8D\x86", 1, 99}, // 次のステージの番号
    {17, "\x8E\x9F\x82\xCC\x83X\x83""e\x81[\x83W\x82\xCC\x8F\x89\x8A\xFA\x88\xCA\x92uX(bl)", 0, 999}, // 次のステージの初期位置X(bl)
    {17, "\x8E\x9F\x82\xCC\x83X\x83""e\x81[\x83W\x82\xCC\x8F\x89\x8A\xFA\x88\xCA\x92uY(bl)", 0, 999}, // 次のステージの初期位置Y(bl)
    {17, "\x83N\x83\x8A\x83""A\x8C\xE3\x82\xCC\x83\x8F\x81[\x83\x8B\x83h\x83}\x83""b\x83v\x82\xCC\x88\xCA\x92uX", 0, 999}, // クリア後のワールドマップの位置X
    {17, "\x83N\x83\x8A\x83""A\x8C\xE3\x82\xCC\x83\x8F\x81[\x83\x8B\x83h\x83}\x83""b\x83v\x82\xCC\x88\xCA\x92uY", 0, 999}, // クリア後のワールドマップの位置Y
    // kind 19
    {19, "\x83\x81\x83""b\x83Z\x81[\x83WID", 0, 999}, // メッセージID
    {19, "\x8D\xC0\x95WX(bl)", 0, 20}, // 座標X(bl)
    {19, "\x8D\xC0\x95WY(bl)", 0, 15}, // 座標Y(bl)
    {19, "\x95\\\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -999, 999}, // 表示位置のズレX(dot)
    {19, "\x95\\\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -999, 999}, // 表示位置のズレY(dot)
    // kind 20
    {20, "\x8B\x97\x97\xA3(hbl)", 0, 64}, // 距離(hbl)
    {20, "\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x8B\x97\x97\xA3(hbl)", -40, 40}, // 分身値による増加距離(hbl)
    {20, "\x96\xDA\x95WX(bl)", -640, 640}, // 目標X(bl)
    {20, "\x96\xDA\x95WY(bl)", -640, 640}, // 目標Y(bl)
    {20, "\x96\xDA\x95WX\x82\xCC\x83Y\x83\x8C(dot)", -640, 640}, // 目標Xのズレ(dot)
    {20, "\x96\xDA\x95WY\x82\xCC\x83Y\x83\x8C(dot)", -640, 640}, // 目標Yのズレ(dot)
    // kind 21
    {21, "\x91\xCE\x8F\xDB\x90\xA8\x97\xCD", 0, 7}, // 対象勢力
    {21, "\x91\xCE\x8F\xDB\x83L\x83\x83\x83\x89ID", 0, 99}, // 対象キャラID
    {21, "\x83L\x83\x83\x83\x89\x95\xCF\x90\x94\x82\xC6\x94\xE4\x8Ar\x82\xB7\x82\xE9\x90\x94\x92l", -999999, 999999}, // キャラ変数と比較する数値
    // kind 22
    {22, "\x97\x90\x90\x94\x82\xCC\x8D\xC5\x8F\xAC\x92l", -999999, 999999}, // 乱数の最小値
    {22, "\x97\x90\x90\x94\x82\xCC\x8D\xC5\x91\xE5\x92l", -999999, 999999}, // 乱数の最大値
    // kind 24
    {24, "\x91\xCE\x8F\xDB\x90\xA8\x97\xCD", 0, 7}, // 対象勢力
    // kind 26
    {26, "\x83O\x83\x89\x83t\x83""B\x83""b\x83N", 1, 119}, // グラフィック
    {26, "\x83Y\x83\x8C", -999, 999}, // ズレ
    // kind 29
    {29, "\x8D\xC0\x95WX(bl)", 0, 511}, // 座標X(bl)
    {29, "\x8D\xC0\x95WY(bl)", 0, 511}, // 座標Y(bl)
    {29, "\x95\\\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -999, 999}, // 表示位置のズレX(dot)
    {29, "\x95\\\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -999, 999}, // 表示位置のズレY(dot)
    {29, "\x95\\\x8E\xA6\x94{\x97\xA6(%)", 1, 1000}, // 表示倍率(%)
    // kind 32
    {32, "\x83s\x83N\x83`\x83\x83\x81[ID", 0, 999}, // ピクチャーID
    {32, "\x8D\xC0\x95WX(bl)", 0, 511}, // 座標X(bl)
    {32, "\x8D\xC0\x95WY(bl)", 0, 511}, // 座標Y(bl)
    {32, "\x95\\\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -999, 999}, // 表示位置のズレX(dot)
    {32, "\x95\\\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -999, 999}, // 表示位置のズレY(dot)
    {32, "\x95\\\x8E\xA6\x94{\x97\xA6(%)", 1, 1000}, // 表示倍率(%)
    // kind 33
    {33, "R", 0, 255}, // R
    {33, "G", 0, 255}, // G
    {33, "B", 0, 255}, // B
    {33, "%", 0, 100}, // %
    // kind 34
    {34, "\x94w\x8Ci\x94\xD4\x8D\x86", 1, 8}, // 背景番号
};

// The kinds that have an arrange access (getter and setter); kinds 3, 4 and 7
// have one that reaches nothing.
bool HasArrangeAccess(int32_t nKind)
{
    switch (nKind) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 11: case 12: case 13: case 14: case 15:
    case 17: case 19: case 20: case 21: case 22: case 24: case 26: case 29: case 32: case 33: case 34:
        return true;
    default:
        return false;
    }
}

// Parameter n of the command; -1 is an index without a place, which does nothing.
cValueRef Param(cFlowCmd& cmd, int32_t n) { return n < 0 ? cValueRef{} : cValueRef{&cmd.m_vParam.At(n), 4}; }

template <class T>
cValueRef Field(T& field)
{
    return {&field, static_cast<int32_t>(sizeof(T))};
}

// Movement targets in the order blocks X, dots X, blocks Y, dots Y.
cValueRef MoveTarget(cEdMove& move, int32_t n)
{
    switch (n) {
    case 0: return Field(move.m_nTargetXBlocks);
    case 1: return Field(move.m_nTargetXDots);
    case 2: return Field(move.m_nTargetYBlocks);
    case 3: return Field(move.m_nTargetYDots);
    default: return {};
    }
}

cValueRef ShotPlace(cEdShot& s, int32_t nKind, int32_t i)
{
    switch (nKind) {
    case 11:
        switch (i) {
        case 0: return Field(s.m_nGraphic);
        case 1: return Field(ShotZLayer(s));
        case 2: case 3: case 4: return Field(s.m_nKindParam[i - 2]);
        case 5: return Field(s.m_nShots);
        case 6: return Field(s.m_nVolleys);
        case 7: return Field(s.m_nStartAngle);
        case 8: return Field(s.m_nAngleStep);
        case 9: return Field(s.m_nSpread);
        case 10: return Field(s.m_nOffsetX);
        case 11: return Field(s.m_nStepX);
        case 12: return Field(s.m_nOffsetY);
        case 13: return Field(s.m_nStepY);
        case 14: return Field(s.m_nFaction);
        case 15: case 16: case 17: return Field(s.m_nMoveParam[i - 15]);
        case 18: return Field(s.m_nSpeed);
        case 19: return Field(s.m_nSpeedStep);
        case 20: return Field(ShotAccel(s));
        case 21: return Field(ShotAccelStep(s));
        case 22: return Field(s.m_nValueA);
        case 23: return Field(s.m_nValueAStep);
        case 24: return Field(s.m_nValueB);
        case 25: return Field(s.m_nValueBStep);
        case 26: return Field(ShotVanishValue(s));
        case 27: return Field(s.m_nPower);
        case 28: return Field(s.m_nImpact);
        default: return {};
        }
    case 12:
        switch (i) {
        case 0: return Field(s.m_nFaction);
        case 1: return Field(ShotZLayer(s));
        case 2: return Field(s.m_nPower);
        case 3: return Field(s.m_nImpact);
        default: return {};
        }
    case 13:
        switch (i) {
        case 0: case 1: case 2: return Field(s.m_nKindParam[i]);
        case 3: return Field(s.m_nShots);
        case 4: return Field(s.m_nOffsetX);
        case 5: return Field(s.m_nOffsetY);
        default: return {};
        }
    case 14:
        switch (i) {
        case 0: return Field(s.m_nValueB);
        case 1: return Field(s.m_nFaction);
        case 2: case 3: case 4: return Field(s.m_nKindParam[i - 2]);
        case 5: return Field(s.m_nShots);
        case 6: return Field(s.m_nOffsetX);
        case 7: return Field(s.m_nOffsetY);
        default: return {};
        }
    case 15:
        switch (i) {
        case 0: return Field(s.m_nValueB);
        case 1: case 2: case 3: return Field(s.m_nKindParam[i - 1]);
        case 4: return Field(s.m_nShots);
        case 5: return Field(s.m_nOffsetX);
        case 6: return Field(s.m_nOffsetY);
        default: return {};
        }
    default: return {};
    }
}

cValueRef MovePlace(cEdMove& m, int32_t nKind, int32_t i)
{
    switch (nKind) {
    case 2:
    case 5:
        if (i <= 3) return MoveTarget(m, i);
        if (i == 4) return Field(m.m_nAngle);
        if (i == 5) return Field(m.m_nAngleStep);
        return {};
    case 6:
        // The homing slackness is kept where circles keep their radius.
        if (i == 0) return Field(m.m_nRadius);
        if (i == 1) return Field(m.m_nRadiusStep);
        return MoveTarget(m, i - 2);
    case 20:
        switch (i) {
        case 0: return Field(m.m_nDistance);
        case 1: return Field(m.m_nDistanceStep);
        case 2: return Field(m.m_nTargetXBlocks);
        case 3: return Field(m.m_nTargetYBlocks);
        case 4: return Field(m.m_nTargetXDots);
        case 5: return Field(m.m_nTargetYDots);
        default: return {};
        }
    default: return {};
    }
}

// The parameter indices (pN) of the kinds whose arrangeable values are plain parameters.
int32_t PlainParam(int32_t nKind, int32_t i)
{
    static const int32_t k17[] = {1, 6, 7, 3, 4}, k19[] = {13, 1, 2, 3, 4}, k21[] = {2, 10, 13}, k22[] = {8, 9},
                         k24[] = {1}, k26[] = {1, 2}, k29[] = {2, 3, 4, 5, 6}, k32[] = {13, 2, 3, 4, 5, 7},
                         k33[] = {0, 1, 2, 3}, k34[] = {0};
    auto Pick = [i](const auto& table) {
        return i >= 0 && static_cast<size_t>(i) < std::size(table) ? table[i] : -1;
    };
    switch (nKind) {
    case 17: return Pick(k17);
    case 19: return Pick(k19);
    case 21: return Pick(k21);
    case 22: return Pick(k22);
    case 24: return Pick(k24);
    case 26: return Pick(k26);
    case 29: return Pick(k29);
    case 32: return Pick(k32);
    case 33: return Pick(k33);
    case 34: return Pick(k34);
    default: return -1;
    }
}

// Limits of the shot pattern's and shot movement's own parameters come from
// their slot tables; nFirst is the kind's index of its first such parameter.
void SlotLimits(const cParamSlot* pTable, int32_t nRows, int32_t nCode, int32_t nIndex, int32_t nFirst,
                int32_t& nMin, int32_t& nMax)
{
    const int64_t nRow = int64_t{nCode} * 3 + (nIndex - nFirst);
    if (nRow < 0 || nRow >= nRows) {
        // A code outside its table has no row: the general limits, within
        // the 16 bits of the field, so a large value cannot wrap below them.
        nMin = std::max<int32_t>(nMin, INT16_MIN);
        nMax = std::min<int32_t>(nMax, INT16_MAX);
        return;
    }
    nMin = pTable[nRow].m_nMin;
    nMax = pTable[nRow].m_nMax;
}

} // namespace

void cParamInfo::Set(const char* szName, int32_t nMin, int32_t nMax)
{
    m_strName = szName ? szName : "";
    m_nMin = nMin;
    m_nMax = nMax;
}

void InitParamTable()
{
    ParamTable.clear();
    ParamTable.resize(kParamTableKinds);
    for (const tParamRow& row : kParamRows) {
        cParamInfo info;
        info.Set(row.szName, row.nMin, row.nMax);
        ParamTable[static_cast<size_t>(row.nKind)].push_back(info);
    }
}

cValueRef ArrangeParamPlace(cFlowCmd& cmd, int32_t nKind, int32_t nIndex)
{
    switch (nKind) {
    case 2: case 5: case 6: case 20:
        return cmd.m_pMove ? MovePlace(*cmd.m_pMove, nKind, nIndex) : cValueRef{};
    case 11: case 12: case 13: case 14: case 15:
        return cmd.m_pShot ? ShotPlace(*cmd.m_pShot, nKind, nIndex) : cValueRef{};
    default:
        return Param(cmd, PlainParam(nKind, nIndex));
    }
}

void ArrangeCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    if (cmd.m_nNumbering == cFlowCmd::kShortNumbering) {
        if (cHero* pHero = world.PlayerHero()) pHero->m_ArrangeList.push_back(cmd.m_vParam);
        return;
    }
    if (world.m_pCurFlowRun) world.m_pCurFlowRun->m_lArrange.push_back(cmd.m_vParam);
}

void ApplyArrangeList(cFlowCmd& cmd, cCharaBase* pChara, cFlowRun* pRun)
{
    if (!pRun || !pChara) return;
    for (const cArrangeEntry& entry : pRun->m_lArrange) ChangeParam(cmd, entry, *pChara);
}

void ApplyHeroArrangeList(cHero& hero, cFlowCmd& cmd)
{
    for (const cArrangeEntry& entry : hero.m_ArrangeList) ChangeParam(cmd, entry, hero);
}

void ChangeParam(cFlowCmd& cmd, const cArrangeEntry& entry, cCharaBase& chara)
{
    const int32_t nKind = cmd.FullKind();
    if (entry.At(0) != nKind || !HasArrangeAccess(nKind)) return;
    const int32_t nIndex = entry.At(1);
    // Their groups are empty: nothing to change, and nothing to look up.
    if (nKind == 3 || nKind == 4 || nKind == 7) return;

    const cValueRef place = ArrangeParamPlace(cmd, nKind, nIndex);
    int32_t v = place ? place.Get() : 0;

    // The operand; an index outside its variables changes nothing.
    const int32_t n = entry.At(4);
    int32_t x = 0;
    const int32_t nSource = entry.At(3);
    switch (nSource) {
    case 0:
    case 1: {
        const cCheckedVector<int32_t>& vVars = nSource == 0 ? CommonVars() : chara.World().m_StageVars;
        if (n < 1 || static_cast<size_t>(n) >= vVars.size()) return;
        x = vVars[static_cast<size_t>(n)];
        break;
    }
    case 2:
        if (n < 0 || static_cast<size_t>(n) >= chara.m_Vars.size()) return;
        x = chara.m_Vars[static_cast<size_t>(n)];
        break;
    default: return; // no such operand
    }

    // An index outside the kind's group is reported by the checked access.
    const cParamInfo& info = ParamTable.At(nKind).At(nIndex);
    int32_t nMin = info.m_nMin, nMax = info.m_nMax;
    if (cmd.m_pShot) {
        const cEdShot& shot = *cmd.m_pShot;
        if ((nKind == 11 || nKind == 14) && nIndex >= 2 && nIndex <= 4)
            SlotLimits(ShotKindSlotTable, kShotKindSlots, shot.m_nShotKind, nIndex, 2, nMin, nMax);
        else if (nKind == 13 && nIndex >= 0 && nIndex <= 2)
            SlotLimits(ShotKindSlotTable, kShotKindSlots, shot.m_nShotKind, nIndex, 0, nMin, nMax);
        else if (nKind == 15 && nIndex >= 1 && nIndex <= 3)
            SlotLimits(ShotKindSlotTable, kShotKindSlots, shot.m_nShotKind, nIndex, 1, nMin, nMax);
        else if (nKind == 11 && nIndex >= 15 && nIndex <= 17)
            SlotLimits(MoveKindSlotTable, kMoveKindSlots, shot.m_nMoveKind, nIndex, 15, nMin, nMax);
    }

    // The operators and the clamp are those of the status operations in 32 bits.
    v = ApplyStatusOp<int32_t>(v, x, entry.At(2), nMin, nMax);

    // A graphic of the stage's own bitmaps must name one of them.
    if (nKind == 26 && nIndex == 0 && cmd.m_vParam.At(0) == 4 &&
        (v < 0 || static_cast<size_t>(v) >= Off_Bmp.size()))
        v = 1;

    if (place) place.Set(v);
}
