// Building flows and commands by what they do: each maker fills a command's
// kind, parameters and parts the way the interpreter reads them, so the
// definitions read as scripts ("walk left while the key is held").
#pragma once
#include <cstdint>
#include <initializer_list>

#include "stagedata/Flow.h"

// Triggers: when an idle flow starts.
enum eTrigger : int8_t {
    kTrigAlways = 0,       // offered every sub-step
    kTrigDamaged = 1,
    kTrigDeath = 3,        // the death's flows run at once, one pass
    kTrigTouchChara = 4,   // a body contact with a character of another layer
    kTrigBeforeStart = 21, // once at stage set-up; only no-wait commands of kind 16 and up run
};

// The controller's command buffers that key steps look at.
enum eKeyBuffer : int {
    kKeyLeft = 1,
    kKeyRight = 2,
    kKeyButton1 = 11, // jump, decide (Z)
    kKeyButton2 = 12, // throw, cancel (X)
};

// Direction codes of movements and shots; kDirInput: the way of the arrow
// keys held when the command starts.
enum eDirCode : int8_t { kDirFront = 0, kDirBack = 1, kDirLeft = 2, kDirRight = 3, kDirUp = 6, kDirInput = 12 };

// Command kinds of the full numbering.
enum eCmdKind : int8_t {
    kCmdWait = 1, kCmdStraight = 2, kCmdGroundWalk = 3, kCmdCircle = 4, kCmdJump = 10, kCmdShot = 11,
    kCmdSummonChara = 14, kCmdStageClear = 17, kCmdMessage = 19, kCmdTarget = 21, kCmdEffect = 29,
    kCmdCharaEffect = 30, kCmdScreenEffect = 31, kCmdPicture = 32, kCmdSound = 35, kCmdCode = 37,
};

// ---- flows ----------------------------------------------------------------------

cFlow MakeFlow(int8_t nTrigger, std::initializer_list<cFlowCmd> cmds);
// The same flow started only while a key is held; bEveryFrame: on every frame
// it is held, else only on the frame it goes down.
cFlow KeyFlow(int nBuffer, bool bEveryFrame, std::initializer_list<cFlowCmd> cmds);

// A state condition on the character itself: it is on screen.
cCond OnScreenCond();
// A character-variable condition: my.v<nVar> equals nValue.
cCond CharaVarCond(int16_t nVar, int32_t nValue);

// ---- commands ------------------------------------------------------------------

// A command of the full numbering with its kind's parameters, all 0.
cFlowCmd MakeCmd(int8_t nKind);
// The command as an item's pick-up list holds it (the hero numbering).
cFlowCmd ForHero(cFlowCmd cmd);
// The flow goes on at once while the command runs.
cFlowCmd NoWait(cFlowCmd cmd);
cFlowCmd WithSound(cFlowCmd cmd, int16_t nSound);
cFlowCmd WithAnim(cFlowCmd cmd, int16_t nAnim);

cFlowCmd Wait(int16_t nTenths);
// Speeds in tenths of a dot per frame.
cFlowCmd Straight(int8_t nDir, int16_t nSpeed, int16_t nTenths, bool bKeepFacing = false);
// Walks forward, turning at walls and at the edge of its ground.
cFlowCmd GroundWalk(int16_t nSpeed, int16_t nTenths);
// One turn round a circle (flying characters move on it, walking ones sway).
cFlowCmd Circle(int16_t nRadiusHbl, int16_t nTenths);
// nKeyMode 0: always the full height; 1: as long as the flow's key is held.
cFlowCmd Jump(int32_t nKeyMode, int32_t nHeightHbl);

// A shot part: one shot straight ahead, removed by blocks and after nTenths.
struct tShotSpec {
    int16_t nGraphic = 0;
    int8_t nFaction = 0;   // the layer it belongs to (it hits every other one)
    int16_t nSpeed = 40;   // tenths of a dot per frame
    int16_t nTenths = 10;  // lifetime
    int32_t nPower = 1;
    int8_t nMoveKind = 0;  // 0 straight on, 1 turns toward the hero at once
    int16_t nEffect = 0;   // effect where it hits
};
cFlowCmd Shot(const tShotSpec& opt);
// One character of entry nIndex of the stage's own palette summoned straight
// on, in front of the summoner.
cFlowCmd SummonOwn(int16_t nIndex);

// nNext: 0 the next numbered stage, 1 stage number nStage, 3 none.
cFlowCmd StageClear(int32_t nNext, int32_t nStage = 0);

struct tMessageSpec {
    int32_t nPlace = 0;      // 0 screen centre, 4 above the hero, 7 screen blocks
    int32_t nBlockX = 0, nBlockY = 0;
    int32_t nOffsetX = 0, nOffsetY = 0;
    int32_t nMode = 0;       // 0 until the advance key, 1 until the stage ends, 2 for nTenths
    int32_t nTenths = 0;
    bool bHold = false;      // the game waits while it shows
    bool bVars = false;      // "#S1" and the like are replaced by the variables
    bool bLive = false;      // replaced again every nInterval frames
    int32_t nInterval = 0;
    int32_t nId = 0;         // 0: no id
    bool bFrame = true;      // drawn in the font's window frame
};
cFlowCmd Message(const char* szText, const tMessageSpec& opt);

// nPlace: 0 screen centre, 1 the character's centre, 2 the hero's centre.
cFlowCmd Effect(int16_t nEffect, int32_t nPlace, int32_t nSizePercent = 100);
cFlowCmd CharaEffect(int16_t nEffect);
cFlowCmd ScreenEffect(int16_t nEffect);

struct tPictureSpec {
    int32_t nOffsetX = 0, nOffsetY = 0; // from the screen centre
    int32_t nTenths = 30;               // shown this long
    int32_t nId = 0;                    // 0: no id
};
cFlowCmd Picture(int32_t nPicture, const tPictureSpec& opt);
cFlowCmd PlaySound(int16_t nSound);
// One statement of the expression language, e.g. "S1 = S1 + 1".
cFlowCmd Code(const char* szStatement);
