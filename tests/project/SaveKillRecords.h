// The two games the save-kill test writes in turn: every value of one differs
// from the other's, and both files are large enough that a write takes a while.
#pragma once
#include <string>

#include "project/SaveData.h"

namespace save_kill {

inline void MakeGame(cSaveData& rec, int32_t n)
{
    rec.ResetForNewGame();
    rec.m_nScore = 111 * n;
    rec.m_nGameScore = 1000 * n;
    rec.m_strStage = n == 1 ? "First." : "Second.";
    for (int32_t& v : rec.m_vCommonVar) v = n;
    for (int32_t& v : rec.m_vStageClear) v = n;
    // Many score entries: files of 40 and 60 kilobytes.
    rec.m_vScores.resize(static_cast<size_t>(200 * n));
    for (size_t i = 0; i < rec.m_vScores.size(); ++i) {
        rec.m_vScores[i].m_strName = "S" + std::to_string(i) + ".";
        rec.m_vScores[i].m_strKey = "K" + std::to_string(i) + "." + std::string(40, 'a');
        rec.m_vScores[i].m_nBest = n;
    }
    rec.m_nTotalScore = 200 * n * n;
}

// 1 or 2 when the record is one of the two games exactly, else 0.
inline int WhichGame(const cSaveData& rec)
{
    for (int32_t n = 1; n <= 2; ++n) {
        cSaveData game;
        MakeGame(game, n);
        if (rec.m_nScore != game.m_nScore || rec.m_nGameScore != game.m_nGameScore ||
            rec.m_strStage != game.m_strStage || rec.m_vCommonVar != game.m_vCommonVar ||
            rec.m_vStageClear != game.m_vStageClear || rec.m_vScores.size() != game.m_vScores.size() ||
            rec.m_nTotalScore != game.m_nTotalScore)
            continue;
        bool bSame = true;
        for (size_t i = 0; bSame && i < rec.m_vScores.size(); ++i)
            bSame = rec.m_vScores[i].m_strKey == game.m_vScores[i].m_strKey &&
                    rec.m_vScores[i].m_nBest == game.m_vScores[i].m_nBest;
        if (bSame) return n;
    }
    return 0;
}

} // namespace save_kill
