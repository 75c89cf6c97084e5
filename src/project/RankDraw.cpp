// Drawing of the ranking list and of the result panel after a play.
#include <algorithm>

#include "base/Text.h"
#include "project/Globals.h"
#include "project/RankFile.h"
#include "project/SaveData.h"

namespace {

tPanelOp Op(tPanelOp::eKind eOp, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0, std::string strText = {})
{
    tPanelOp op;
    op.eOp = eOp;
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    op.strText = std::move(strText);
    return op;
}

std::string Decimal(int32_t n)
{
    std::string s;
    FormatStr(s, "%d", n);
    return s;
}

constexpr int32_t kGenreCaption = 5; // texts 5 to 9 name the genres
constexpr int32_t kGenreHint = 25;   // "V key switches the genre"

} // namespace

void LayoutRanking(tPanelOps& vOps, const cRankList& list, int32_t x, int32_t y, int32_t nGenre, int32_t nHighlight,
                   int32_t nGameMode, int32_t bEnglish)
{
    const bool bSwitch = SystemData.m_FontSwitch != 0;
    vOps.push_back(Op(tPanelOp::WINDOW, x + 1, y + 1, 270, 350));
    std::string strTitle;
    FormatStr(strTitle, bEnglish ? "Ranking     %s" : "\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f    %s",
              SystemData.m_Texts.At(nGenre + kGenreCaption).c_str());
    if (bSwitch) vOps.push_back(Op(tPanelOp::GLYPH_OFF, 0, 0));
    vOps.push_back(Op(tPanelOp::TEXT, x, y, 0, 0, strTitle));
    if (bSwitch) vOps.push_back(Op(tPanelOp::GLYPH_ON, 0, 0));

    // Values end in one column: the first entry's digit count sets it.
    const int32_t nDigits = nGenre == 2 ? 0 : std::min(CountDigits(list.m_vEntries.At(0).m_nValue), 10);
    const int32_t nRows = static_cast<int32_t>(list.m_vEntries.size());
    for (int32_t i = 0; i < nRows; ++i) {
        const cRankEntry& e = list.m_vEntries[static_cast<size_t>(i)];
        if (!e.m_bUsed) continue;
        const int32_t yRow = y + 16 * (i + 1);
        vOps.push_back(Op(tPanelOp::TEXT, x + 16, yRow, 0, 0, Decimal(i + 1)));
        if (bSwitch) vOps.push_back(Op(tPanelOp::GLYPH_OFF, 0, 0));
        vOps.push_back(Op(tPanelOp::TEXT, x + 64, yRow, 0, 0, e.m_strName));
        if (bSwitch) vOps.push_back(Op(tPanelOp::GLYPH_ON, 0, 0));
        if (nGenre == 2) {
            std::string strTime;
            FormatFrameTime(strTime, e.m_nValue);
            vOps.push_back(Op(tPanelOp::TEXT, x + 144, yRow, 0, 0, strTime));
        } else {
            const int32_t d = CountDigits(e.m_nValue);
            vOps.push_back(Op(tPanelOp::TEXT, x + (nDigits - d + 9) * 16, yRow, 0, 0, Decimal(e.m_nValue)));
        }
    }
    if (SystemData.CountRankGenres(nGameMode) > 1) {
        const std::string strHint = SystemData.m_Texts.At(kGenreHint);
        vOps.push_back(
            Op(tPanelOp::TEXT, x + 136 - 8 * CountMbChars(strHint.c_str()), y + 16 * (nRows + 1), 0, 0, strHint));
    }
    if (nHighlight != -1) vOps.push_back(Op(tPanelOp::HIGHLIGHT, x, y + 16 * (nHighlight + 1)));
}

void DrawRanking(const cRankList& list, DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t nGenre,
                 int32_t nHighlight, int32_t nGameMode, int32_t bEnglish)
{
    tPanelOps vOps;
    LayoutRanking(vOps, list, x, y, nGenre, nHighlight, nGameMode, bEnglish);
    DrawPanelOps(lpSD, vOps);
}

void cRankFile::DrawList(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t nGenre, int32_t nHighlight,
                         int32_t nGameMode, int32_t bEnglish)
{
    DrawRanking(List(nGenre), lpSD, x, y, nGenre, nHighlight, nGameMode, bEnglish);
}

void LayoutResultPanel(tPanelOps& vOps, int32_t x, int32_t y, const int32_t anPositions[5], int32_t nGameMode,
                       int32_t bStageAtStart)
{
    const cSaveData& rec = SaveData;
    const int32_t anValue[cRankFile::kGenres] = {rec.m_nGameScore, rec.m_nSumTimeLeft, rec.m_nSumPlayTime,
                                                 rec.m_nSumHp, rec.m_nSumSp};
    bool abShown[cRankFile::kGenres] = {};
    int32_t nShown = 0, nLabel = 1, nValue = 1;
    for (int32_t g = 0; g < cRankFile::kGenres; ++g) {
        abShown[g] = Stage.m_vResultItem.At(g) != 0;
        if (abShown[g] && !bStageAtStart) abShown[g] = SystemData.m_RankRules.At(nGameMode).m_Genres.At(g) != 0;
        if (!abShown[g]) continue;
        ++nShown;
        nLabel = std::max(nLabel, CountMbChars(SystemData.m_Texts.At(g + kGenreCaption).c_str()));
        nValue = std::max(nValue, g == 2 ? 8 : CountDigits(anValue[g]));
    }
    if (nShown == 0) return;
    vOps.push_back(Op(tPanelOp::WINDOW, x, y, (nValue + nLabel + 3) * 16, 16 * nShown));
    int32_t yRow = y;
    int32_t anRowY[cRankFile::kGenres] = {};
    for (int32_t g = 0; g < cRankFile::kGenres; ++g) {
        if (!abShown[g]) continue;
        anRowY[g] = yRow;
        vOps.push_back(Op(tPanelOp::TEXT, x + 16, yRow, 0, 0, SystemData.m_Texts.At(g + kGenreCaption)));
        std::string strValue;
        if (g == 2) FormatFrameTime(strValue, anValue[g]);
        else strValue = Decimal(anValue[g]);
        vOps.push_back(Op(tPanelOp::TEXT, x + 16 * nLabel + 32, yRow, 0, 0, strValue));
        yRow += 16;
    }
    for (int32_t g = 0; g < cRankFile::kGenres; ++g)
        if (abShown[g] && anPositions && anPositions[g] != -1) vOps.push_back(Op(tPanelOp::HIGHLIGHT, x, anRowY[g]));
}

void DrawResultPanel(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const int32_t anPositions[5], int32_t nGameMode,
                     int32_t bStageAtStart)
{
    tPanelOps vOps;
    LayoutResultPanel(vOps, x, y, anPositions, nGameMode, bStageAtStart);
    DrawPanelOps(lpSD, vOps);
}
