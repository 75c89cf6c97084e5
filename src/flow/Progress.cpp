#include "flow/Progress.h"

#include "project/SaveData.h"

cCheckedVector<int32_t>& CommonVars() { return SaveData.m_vCommonVar; }
int32_t& GameScore() { return SaveData.m_nScore; }
int32_t& GameLives() { return SaveData.m_nLives; }
