// The 99 story save slots and the challenge file: both hold a play-progress
// record. The slot list tells the title and save-slot scenes which slots hold
// a game and when each was saved; it is refreshed from the files and never
// written itself.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "project/PanelOps.h"
#include "project/SaveData.h"

struct DDSURFACEDATA;

constexpr int32_t kSaveSlots = 99;

class cSaveSlot : public cDataRec {
public:
    cSaveSlot();
    cSaveSlot(const cSaveSlot& other) = default;
    cSaveSlot& operator=(const cSaveSlot& other) = default;

    void SetupMembers(int32_t nVersion) override;
    void SetFrom(const cSaveData& rec);

    int32_t m_bPresent = 0; // the slot file opens
    SYSTEMTIME m_Time;      // its last save
};

// "user_data\story\Story" + slot + 1 in at least two digits + ".dat".
void MakeStoryFileName(std::string& strName, int32_t nSlot);

// Refreshes the list from the slot files. A slot is present whenever its file
// opens (one cut short too); absent when it is missing or of a newer version.
void ScanSaveSlots(cCheckedVector<cSaveSlot>& vSlots);

// Rows of the list from entry nFirst in a window 320 dots wide, 16 a row.
void DrawSaveSlots(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const cCheckedVector<cSaveSlot>& vSlots,
                   int32_t nFirst, int32_t nCount);
void LayoutSaveSlots(tPanelOps& vOps, int32_t x, int32_t y, const cCheckedVector<cSaveSlot>& vSlots, int32_t nFirst,
                     int32_t nCount);

// The story slot list (99 entries for the whole run).
extern cCheckedVector<cSaveSlot> SaveSlots;
