// The values of a new project's system record.
#include "project/SystemData.h"
#include "project/SystemTexts.h"

const char* const DefaultTexts[cSystemData::kTexts] = {
    "\x83\x8F\x81[\x83\x8B\x83h", // 0 ワールド
    "\x83X\x83" "e\x81[\x83W", // 1 ステージ
    "\x83X\x83R\x83" "A", // 2 スコア
    "\x83n\x83" "C\x83X\x83R\x83" "A", // 3 ハイスコア
    "\x83g\x81[\x83^\x83\x8B\x83X\x83R\x83" "A", // 4 トータルスコア
    "\x83X\x83R\x83" "A", // 5 スコア
    "\x8E" "c\x82\xE8\x8E\x9E\x8A\xD4", // 6 残り時間
    "\x83N\x83\x8A\x83" "A\x8E\x9E\x8A\xD4", // 7 クリア時間
    "\x8E" "c\x82\xE8HP", // 8 残りHP
    "\x8E" "c\x82\xE8SP", // 9 残りSP
    "\x83X\x83" "e\x81[\x83W\x82\xC9\x92\xA7\x82\xDE", // 10 ステージに挑む
    "\x82\xE2\x82\xC1\x82\xCF\x82\xE8\x82\xE2\x82\xDF\x82\xE9", // 11 やっぱりやめる
    "\x83Z\x81[\x83u\x82\xB7\x82\xE9", // 12 セーブする
    "\x82\xE2\x82\xC1\x82\xCF\x82\xE8\x82\xE2\x82\xDF\x82\xE9", // 13 やっぱりやめる
    "\x83I\x81[\x83g\x83Z\x81[\x83u\x82n\x82m", // 14 オートセーブＯＮ
    "\x83I\x81[\x83g\x83Z\x81[\x83u\x82n\x82" "e\x82" "e", // 15 オートセーブＯＦＦ
    "\x95\xDB\x91\xB6\x90\xE6\x82\xAA\x95s\x96\xBE\x82\xC5\x82\xB7\x81I\x88\xEA\x93x\x82\xCD\x81u\x83Z\x81[\x83u\x81v\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81I", // 16 保存先が不明です！一度は「セーブ」して下さい！
    "\x83^\x83" "C\x83g\x83\x8B\x82\xD6\x96\xDF\x82\xE9", // 17 タイトルへ戻る
    "\x82\xE2\x82\xC1\x82\xCF\x82\xE8\x82\xE2\x82\xDF\x82\xE9", // 18 やっぱりやめる
    "\x82\xB5\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xA4", // 19 しゅうりょう
    "\x82\xC2\x82\xC3\x82\xAF\x82\xE9", // 20 つづける
    "\x83\x8A\x83g\x83\x89\x83" "C", // 21 リトライ
    "\x83}\x83" "b\x83v\x82\xD6\x96\xDF\x82\xE9", // 22 マップへ戻る
    "\x83\x8A\x83g\x83\x89\x83" "C", // 23 リトライ
    "\x83}\x83" "b\x83v\x82\xD6\x96\xDF\x82\xE9", // 24 マップへ戻る
    "V\x83L\x81[\x82\xC5\x83W\x83\x83\x83\x93\x83\x8B\x82\xCC\x90\xD8\x82\xE8\x91\xD6\x82\xA6", // 25 Vキーでジャンルの切り替え
    "\x83X\x83y\x81[\x83X\x83L\x81[\x82\xC5\x83^\x83" "C\x83g\x83\x8B\x82\xD6\x96\xDF\x82\xE9", // 26 スペースキーでタイトルへ戻る
    "\x83X\x83y\x81[\x83X\x83L\x81[\x82\xC5\x8FI\x97\xB9", // 27 スペースキーで終了
    "F3\x83L\x81[\x82\xC5\x83\x89\x83\x93\x83L\x83\x93\x83O\x82\xD6\x93o\x98^", // 28 F3キーでランキングへ登録
};
const char* const DefaultTitleMenu[cSystemData::kTitleMenu] = {
    "\x82\xCD\x82\xB6\x82\xDF\x82\xA9\x82\xE7", // はじめから
    "\x82\xC2\x82\xC3\x82\xAB\x82\xA9\x82\xE7", // つづきから
    "\x83`\x83\x83\x83\x8C\x83\x93\x83W", // チャレンジ
    "\x83t\x83\x8A\x81[", // フリー
    "\x83\x8A\x83v\x83\x8C\x83" "C", // リプレイ
    "\x83I\x83v\x83V\x83\x87\x83\x93", // オプション
    "\x82\xB5\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xA4", // しゅうりょう
};
const char* const DefaultMapMenu[cSystemData::kMapMenu] = {
    "\x83Z\x81[\x83u", // セーブ
    "\x83I\x81[\x83g\x83Z\x81[\x83u", // オートセーブ
    "\x82\xE0\x82\xC7\x82\xE9", // もどる
    "\x83^\x83" "C\x83g\x83\x8B\x82\xD6", // タイトルへ
};
const char* const DefaultOptionMenu[cSystemData::kOptionMenu] = {
    "BGM", // BGM
    "SE", // SE
    "\x83\x89\x83\x93\x83L\x83\x93\x83O\x93o\x98^", // ランキング登録
    "\x83\x89\x83\x93\x83L\x83\x93\x83O\x93o\x98^\x96\xBC", // ランキング登録名
    "\x82\xE0\x82\xC7\x82\xE9", // もどる
    "", // 
};
const char* const DefaultRankModeNames[cSystemData::kRankModeNames] = {
    "\x8E\xE8\x93\xAE\x93o\x98^\x81i\x93o\x98^\x96\xBC\x93\xFC\x97\xCD\x81j", // 手動登録（登録名入力）
    "\x8E\xE8\x93\xAE\x93o\x98^\x81i\x93o\x98^\x96\xBC\x8C\xC5\x92\xE8\x81j", // 手動登録（登録名固定）
    "\x8E\xA9\x93\xAE\x93o\x98^\x81i\x93o\x98^\x96\xBC\x93\xFC\x97\xCD\x81j", // 自動登録（登録名入力）
    "\x8E\xA9\x93\xAE\x93o\x98^\x81i\x93o\x98^\x96\xBC\x8C\xC5\x92\xE8\x81j", // 自動登録（登録名固定）
};
const char* const DefaultDisplayCaptions[cSystemData::kDisplayItems] = {
    "\x83X\x83R\x83" "A", // スコア
    "\x83X\x83R\x83" "A", // スコア
    "HP", // HP
    "SP", // SP
    "\x90l", // 人
};

void cSystemData::SetDefaults()
{
    Clear();
    m_ExtraLifeScore = 100;
    m_PauseHidesPlay = 1;
    m_FontSwitch = 0;
    m_FontFace = 60; // "ＭＳ Ｐゴシック"
    m_ReplayOn = 1;
    m_TitleMenuPicture = 1;
    m_UseSaveSlots = 1;
    m_StoryKeepLives = 1;
    m_StoryContinueMenu = 1;
    m_MapShowLives = 1;
    m_ChallengeCount = 40;
    m_ChallengeAllOpen = 1;
    m_MapShowScore = m_SlotShowTotal = m_ChallengeShowHigh = m_ChallengeShowTotal = 1;
    m_StoryRestoreVars = m_ChallengeRestoreVars = m_FreeRestoreVars = 1;
    m_StoryPauseRetry = m_ChallengePauseRetry = m_StoryPauseToMap = 1;
    m_BlinkStep = 16;
    m_DepthD3D = 0;
    m_DepthDD = 2;

    m_CarryItems.assign(kCarryItems, 0);
    for (int32_t i : {0, 1, 13, 14, 16, 17, 19, 20, 21}) m_CarryItems.At(i) = 1;
    m_CarryClear.assign(kCarryItems, 0);
    m_CarryClear.At(11) = 1;
    m_CarryClear.At(12) = 1;

    const int32_t kWidth[kDisplayItems] = {4, 3, 0, 0, 2};
    m_DisplayItems.assign(kDisplayItems, cDisplayItem());
    for (int32_t i = 0; i < kDisplayItems; ++i) {
        cDisplayItem& d = m_DisplayItems.At(i);
        d.m_Show = 1;
        d.m_Icon = 1;
        d.m_Width = kWidth[i];
        d.m_Caption = DefaultDisplayCaptions[i];
    }

    m_RankRules.assign(kModes, cRankRule());
    for (int32_t i = 0; i < kModes; ++i) {
        cRankRule& r = m_RankRules.At(i);
        const uint8_t bOn = i < 3 ? 1 : 0; // no rankings of replays
        r.m_On = bOn;
        r.m_Genres.assign(cRankRule::kGenres, bOn);
    }

    auto setMenu = [](cCheckedVector<cCmd>& vMenu, const char* const* pCaptions, int32_t nCount) {
        vMenu.assign(static_cast<size_t>(nCount), cCmd());
        for (int32_t i = 0; i < nCount; ++i) vMenu.At(i).m_Caption = pCaptions[i];
    };
    setMenu(m_TitleMenu, DefaultTitleMenu, kTitleMenu);
    setMenu(m_MapMenu, DefaultMapMenu, kMapMenu);
    setMenu(m_OptionMenu, DefaultOptionMenu, kOptionMenu);
    m_RankModeNames.assign(DefaultRankModeNames, DefaultRankModeNames + kRankModeNames);

    m_StartLives.assign({5, 5, 5, 99});
    m_InfiniteLives.assign({1, 1, 1, 1});
    m_Texts.assign(DefaultTexts, DefaultTexts + kTexts);
    m_SystemSounds.assign(kSystemSounds, std::string());
    m_SceneBgm.assign(kSceneBgms, 0);
    m_SceneBgmKeep.assign(kSceneBgms, 1);

    m_IniKeys.assign(kIniKeys, cIniKey());
    m_IniKeys.At(0).SetNumber("Direct3D", 2);
    m_IniKeys.At(1).SetNumber("WindowMode", 0);
    m_IniKeys.At(2).SetNumber("Bpp", 0);
    m_IniKeys.At(3).SetNumber("VSync", 2);
    m_IniKeys.At(4).SetNumber("D3D_FontCache", 0);
    m_IniKeys.At(5).SetNumber("DD_FontCache", 1);
    m_IniKeys.At(6).SetNumber("DD_VideoStretch", 0);
    m_IniKeys.At(7).SetNumber("ShowFps", 1);
    m_IniKeys.At(8).SetText("FreeStage", "");
    m_IniKeys.At(9).SetNumber("English", 0);
}
