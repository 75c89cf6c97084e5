// One item of a menu whose items can be hidden: an enabled flag and a
// caption. A menu shows the enabled items, one row each, in list order;
// GetCmdNum turns a cursor row back into the item's index, which is what the
// menu's logic switches on, so hiding an item changes no other item's meaning.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"

class cCmd : public cDataRec {
public:
    // Enabled, empty caption.
    cCmd();
    cCmd(const cCmd& other) = default;
    cCmd& operator=(const cCmd& other) = default;
    ~cCmd() override = default;

    // The same two members in every data version.
    void SetupMembers(int32_t nVersion) override;

    // Rows of the menu: the items whose m_Enabled is nonzero.
    static int32_t CountEnabled(const cCheckedVector<cCmd>& vItems);
    // Index of the n-th enabled item (from 0); 0 (and a debug box) when
    // there is no such row, which the menus take as their first item.
    static int32_t GetCmdNum(int32_t n, const cCheckedVector<cCmd>& vItems);

    int32_t m_Enabled = 1;
    std::string m_Caption;
};
