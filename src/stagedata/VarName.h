// The name of one stage variable; play does not use it.
#pragma once
#include <cstdint>
#include <string>

#include "base/DataRec.h"

class cVarName : public cDataRec {
public:
    cVarName();
    cVarName(const cVarName& other) = default;
    cVarName& operator=(const cVarName& other) = default;
    ~cVarName() override = default;

    void SetupMembers(int32_t nVersion) override;

    std::string m_strName;
};
