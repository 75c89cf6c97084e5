// The editor's vocabularies: the Japanese names of the small numbers that the
// definition data are coded in, and the few tables the player reads (command
// parameter counts, shot parameter slots, font faces). Texts are Shift-JIS bytes.
// The tables are static and never change after start-up.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"

// A choice list is an array of texts; the position of an entry is the code it
// names. Every list ends with one empty text (two for a few), except the
// condition-kind list, which starts with an empty entry 0 and has no closing one.

extern const char* const OnOffList[3]; // on/off choice: 2 entries
extern const char* const OnOffList2[3]; // second on/off choice: 2 entries
extern const char* const PaletteChoiceList[3]; // palette choice: 2 entries
extern const char* const InheritSourceList[4]; // inheritance source: 3 entries
extern const char* const InheritSourceCommonList[3]; // inheritance source, common palette only: 2 entries
extern const char* const InheritSourceStageList[3]; // inheritance source, stage palette only: 2 entries
extern const char* const InheritSourceNoneList[2]; // inheritance source, none only: 1 entries
extern const char* const GraphicSourceList[6]; // graphic source (sheet kind 0..4): 5 entries
extern const char* const GraphicSourceList2[6]; // graphic source, second copy: 5 entries
extern const char* const DisplayChoiceList[4]; // display choice: 3 entries
extern const char* const BlockHitTypeList[4]; // block hit type 0..2: 3 entries
extern const char* const BlockGroupList[10]; // block group (none, then 0..7): 9 entries
extern const char* const BlockActionList[7]; // block action: 6 entries
extern const char* const PaletteNoneList[4]; // palette choice with none: 3 entries
extern const char* const PaletteNoneCommonList[3]; // palette choice with none, common palette only: 2 entries
extern const char* const CondKindList[8]; // condition kinds 0..7 (entry 0 empty, no closing entry): 7 entries, none closing
extern const char* const CondModeList[3]; // condition mode: 2 entries
extern const char* const DistSubjectList[6]; // distance-condition subject: 5 entries
extern const char* const DistMeasureList[8]; // distance measure: 7 entries
extern const char* const WithinOutsideList[3]; // within or outside: 2 entries
extern const char* const AreaDisplayList[4]; // area display: 3 entries
extern const char* const ControlledByList[3]; // controlled by: 2 entries
extern const char* const SingleOneList[2]; // single-entry list: 1 entries
extern const char* const FlyBlockContactList[5]; // block contact while flying: 4 entries
extern const char* const InvincibleShotContactList[4]; // shot contact while invincible: 3 entries
extern const char* const OnOffList3[3]; // on/off choice (character definitions): 2 entries
extern const char* const EnlargeNoneList[12]; // enlargement with none: 10 entries, two closing
extern const char* const EnlargeList[11]; // enlargement: 9 entries, two closing
extern const char* const AreaShapeList[6]; // area shape: 5 entries
extern const char* const HitRangeList[5]; // hit range: 4 entries
extern const char* const ScreenRangeList[5]; // screen range: 4 entries
extern const char* const RangeGroupRuleList[4]; // range and group rule: 3 entries
extern const char* const LetterDashList[28]; // letters with a dash: 27 entries
extern const char* const LetterAllList[28]; // letters with an all entry: 27 entries
extern const char* const SmallLetterDashList[28]; // small letters with a dash: 27 entries
extern const char* const TriggerList[24]; // triggers 0..22: 23 entries
extern const char* const ActorList[6]; // actor (self or target): 5 entries
extern const char* const FlowOperationList[7]; // flow operations (flow-operation command, p0): 6 entries
extern const char* const FlowTargetList[4]; // flows operated on (p1; p2 is the ID): 3 entries
extern const char* const ActorList2[6]; // actor, second copy: 5 entries
extern const char* const SubjectSystemList[7]; // subject with system: 6 entries
extern const char* const SubjectHeroList[6]; // subject from the hero: 5 entries
extern const char* const SubjectHeroSystemList[7]; // subject from the hero, with system: 6 entries
extern const char* const StatusLeftList[3]; // left side of a status condition: 2 entries
extern const char* const StatusRightList[5]; // right side of a status condition: 4 entries
extern const char* const VarKindList[3]; // variable kind: 2 entries
extern const char* const PercentModeList[4]; // percent mode: 3 entries
extern const char* const SingleOnList[2]; // single on entry: 1 entries
extern const char* const SubjectStateList[6]; // state of a subject (status condition 3): 5 entries
extern const char* const KeyModeList[4]; // key mode (key-input steps): 3 entries
extern const char* const KeyStateList[4]; // key state (key-input steps): 3 entries
extern const char* const StageClearDestList[5]; // stage-clear destination: 4 entries
extern const char* const ClearFacingList[4]; // facing after a stage clear: 3 entries
extern const char* const MessagePlaceList[10]; // message placement: 9 entries
extern const char* const MessageTimeList[4]; // message duration: 3 entries
extern const char* const TargetSelectList[12]; // target selection: 11 entries
extern const char* const TargetRangeList[4]; // target search range: 3 entries
extern const char* const NoTargetList[3]; // when no target is found: 2 entries
extern const char* const AffectedObjectList[7]; // objects affected: 6 entries
extern const char* const RangeList[3]; // range: 2 entries
extern const char* const CmdPaletteList[3]; // palette choice (commands): 2 entries
extern const char* const CmdPaletteCommonList[2]; // palette choice, common palette only (commands): 1 entries
extern const char* const PicturePlaceList[6]; // picture placement: 5 entries
extern const char* const PictureTimeList[4]; // picture duration: 3 entries
extern const char* const AnimPlayModeList[4]; // animation play mode: 3 entries
extern const char* const ShowHideList[4]; // show or hide: 3 entries
extern const char* const VarKindCharaList[4]; // variable kind with character variable: 3 entries
extern const char* const MoveTargetModeList[3]; // movement target mode: 2 entries
extern const char* const WarpTargetModeList[7]; // warp target mode: 6 entries
extern const char* const DirectionList[14]; // direction codes 0..12: 13 entries
extern const char* const CoordModeList[5]; // coordinate mode: 4 entries
extern const char* const CoordModeNoPlaceList[4]; // coordinate mode without placement: 3 entries
extern const char* const TargetSlotList[5]; // target slot: 4 entries
extern const char* const RotationList[5]; // rotation sense: 4 entries
extern const char* const MoveAnimKindList[4]; // animation kind: 3 entries
extern const char* const FacingChangeList[13]; // facing change: 12 entries
extern const char* const TimeSpeedModeList[4]; // time and speed mode: 3 entries
extern const char* const TimeOrSpeedList[3]; // time or speed: 2 entries
extern const char* const JumpHeightList[4]; // jump height control: 3 entries
extern const char* const DistUnitList[3]; // distance unit: 2 entries
extern const char* const PickUpModeList[4]; // pick-up mode: 3 entries
extern const char* const FlowChangeList[4]; // flow change operations: 3 entries
extern const char* const LetterDeleteAllList[28]; // letters with a delete-all entry: 27 entries
extern const char* const ShotKindList[7]; // shot kinds 0..5: 6 entries
extern const char* const AimList[4]; // aim: 3 entries
extern const char* const ShotMoveKindList[11]; // shot movement kinds 0..9: 10 entries
extern const char* const BlockSummonModeList[4]; // block summon mode: 3 entries
extern const char* const ShotPaletteList[3]; // palette choice (shots): 2 entries
extern const char* const ShotPaletteCommonList[2]; // palette choice, common palette only (shots): 1 entries
extern const char* const SummonFactionList[4]; // palette of a summoned object: 3 entries
extern const char* const ScrollModeList[3]; // scroll mode: 2 entries
extern const char* const WidthChangeList[3]; // horizontal size change: 2 entries
extern const char* const HeightChangeList[3]; // vertical size change: 2 entries
extern const char* const CollisionLevelList[20]; // collision level 1..19: 19 entries
extern const char* const SpeedLevelList[7]; // speed level: 6 entries
extern const char* const PositionList[3]; // position: 2 entries
extern const char* const PositionList2[3]; // position, second list: 2 entries
extern const char* const DisplayFrameList[4]; // display with frame only: 3 entries
extern const char* const ColourList[9]; // colour: 8 entries
extern const char* const ScrollDirList[3]; // scroll direction: 2 entries
extern const char* const PaletteModeList[3]; // palette mode: 2 entries
extern const char* const ColourDepthList[4]; // colour depth: 3 entries
extern const char* const ColourDepthNo8List[3]; // colour depth without 8 bit: 2 entries
extern const char* const CharaVarList[9]; // character variables 1..8: 8 entries
extern const char* const ArrangeOpList[8]; // arrange operators 0..6: 7 entries
extern const char* const CompareWordList[9]; // comparison words for operator codes 0..7: 8 entries
extern const char* const CondSenseList[3]; // condition sense: 2 entries
extern const char* const FontFaceList[123]; // font faces: 122 entries

// One row of a command-kind table: the editor's name and the number of integer
// parameters a command of that kind carries.
struct tCmdKindRow {
    const char* szName;
    int32_t nParams;
};
constexpr int32_t kCmdKinds = 40;     // full numbering, kinds 0..39 (character flows)
constexpr int32_t kItemCmdKinds = 25; // short numbering, kinds 0..24 (lists run on the hero)
extern const tCmdKindRow CmdKindTable[kCmdKinds];
extern const tCmdKindRow ItemCmdKindTable[kItemCmdKinds];

// Labels and limits of one per-kind parameter of the shot part; an empty label
// is a parameter the kind does not have.
class cParamSlot {
public:
    cParamSlot(const char* szLabel, int16_t nMin, int16_t nMax, int16_t nDefault);

    std::string m_strLabel;
    int16_t m_nMin;
    int16_t m_nMax;
    int16_t m_nDefault;
};
constexpr int32_t kShotKindSlots = 18; // three per shot kind 0..5
constexpr int32_t kMoveKindSlots = 30; // three per movement kind 0..9
extern const cParamSlot ShotKindSlotTable[kShotKindSlots];
extern const cParamSlot MoveKindSlotTable[kMoveKindSlots];

// A status that a status condition or operation names, with its limits.
struct tStatusRow {
    const char* szName;
    int32_t nValueMin, nValueMax;
    int32_t nOperandMin, nOperandMax;
    int32_t bFlag1, bFlag2, bFlag3;
};
constexpr int32_t kCharaStatuses = 15;
constexpr int32_t kSystemStatuses = 5;
extern const tStatusRow CharaStatusTable[kCharaStatuses];
extern const tStatusRow SystemStatusTable[kSystemStatuses];

// One setting of the command "ステータスの操作2" with its choices.
class cStatusOptionRow {
public:
    cStatusOptionRow() = default;
    // Copies the choices up to the list's closing empty text.
    cStatusOptionRow(const char* szName, int32_t nMin, int32_t nMax, const char* const* pChoices, int32_t bFlag);

    std::string m_strName;
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
    cCheckedVector<std::string> m_vOptions;
    int32_t m_bFlag = 0;
};
constexpr int32_t kStatusOptionRows = 9; // seven settings and two empty rows
extern const cStatusOptionRow StatusOptionTable[kStatusOptionRows];

constexpr int32_t kFontFaces = 122; // the table has one closing empty row more

