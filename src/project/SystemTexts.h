// The default texts of the system record (Shift-JIS), which the upgrade of
// old files inserts as well.
#pragma once
#include "project/SystemData.h"

extern const char* const DefaultTexts[cSystemData::kTexts];
extern const char* const DefaultTitleMenu[cSystemData::kTitleMenu];
extern const char* const DefaultMapMenu[cSystemData::kMapMenu];
extern const char* const DefaultOptionMenu[cSystemData::kOptionMenu];
extern const char* const DefaultRankModeNames[cSystemData::kRankModeNames];
extern const char* const DefaultDisplayCaptions[cSystemData::kDisplayItems];

// Text numbers other code names.
enum eSystemText : int32_t {
    TEXT_WORLD = 0,
    TEXT_SCORE_LABEL = 2,
    TEXT_HIGH_SCORE = 3,
    TEXT_TOTAL_SCORE = 4,
    TEXT_GENRE_FIRST = 5,     // ranking genre g is text 5 + g
    TEXT_ENTER_STAGE = 10,    // 10, 11: enter the stage or not
    TEXT_SAVE = 12,           // 12, 13: save confirmation
    TEXT_AUTOSAVE_ON = 14,    // 14, 15: auto-save menu
    TEXT_NO_SAVE_SLOT = 16,
    TEXT_BACK_TO_TITLE = 17,  // 17, 18
    TEXT_PAUSE_FIRST = 19,    // 19..22: quit, resume, retry, back to the map
    TEXT_CONTINUE_FIRST = 23, // 23, 24: retry, back to the map
    TEXT_GENRE_HINT = 25,
    TEXT_END_HINT = 26,
    TEXT_END_HINT_AT_START = 27,
    TEXT_RANK_HINT = 28,
};
