#include "stagedata/StageLoad.h"

#include <cstdio>
#include <cstring>

#include "base/DataRec.h"
#include "base/Paths.h"
#include "base/Log.h"
#include "platform/fs.h"
#include "platform/messages.h"
#include "stagedata/Inherit.h"
#include "stagedata/Stage.h"

namespace {

int RunInline(const std::function<int()>& fnLoad)
{
    fnLoad();
    return 1;
}

tLoaderRunner g_runner = RunInline;

// Per thread: the dialog's load runs on the window thread while a scene's may
// wait on the game thread.
thread_local std::string t_strTried;

// A stage that cannot be played asks the player to close.
void CloseAfterFault() { platform::PostMainWindowMessage(platform::WM_CLOSE); }

} // namespace

const char* const kStageFileExt = "stg4";

void SetStageLoaderRunner(tLoaderRunner runner) { g_runner = runner ? std::move(runner) : tLoaderRunner(RunInline); }

int LoadStageProc()
{
    cStage* pStage = GetRunningStage();
    if (!pStage) return 0;
    // A stage is played only when read whole: its end mark and lists say where it ends.
    bool bWhole = false;
    int bOk = pStage->LoadFile(pStage->m_strFileName, &bWhole) && bWhole ? 1 : 0;
    if (bOk) pStage->m_bLoaded = 1;
    return bOk;
}

int32_t CheckStageFileEnd(const char* szName)
{
    cDataFile* pFile = OpenDataFileRead(szName);
    // Unreadable or newer: the load that follows fails and says so.
    if (!pFile) return 1;
    CloseDataFile(pFile);
    if (nFileVersion < 174) return 1;

    int32_t nMark = 0;
    bool bRead = false;
    if (FILE* fp = platform::OpenFile(szName, "rb")) {
        bRead = std::fseek(fp, -4, SEEK_END) == 0 && std::fread(&nMark, 4, 1, fp) == 1;
        std::fclose(fp);
    }
    if (bRead && nMark == STAGE_END_MARK) return 1;
    // "ステージファイル %s が破損しています！"
    LogError("\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B %s \x82\xAA\x94\x6A\x91\xB9\x82\xB5"
             "\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49",
             szName);
    CloseAfterFault();
    return 0;
}

int32_t StartStagePlay(const char* szName, int32_t bNewest, cStage* pSnapshot, cEdChara* pHeroDef)
{
    cStage* pStage = GetRunningStage();
    if (!pStage) {
        LogReport("StartStagePlay: no running stage record");
        return 0;
    }
    if (!szName) szName = "";
    t_strTried = szName;
    pStage->m_bNewestVersion = bNewest;
    if (bNewest) {
        std::string strFound;
        if (!FindNewestVersionFileStr(strFound, szName, kStageFileExt)) return 0;
        pStage->m_strFileName = strFound;
    } else {
        pStage->m_strFileName = szName;
    }
    // A full path inside the game folder names the stage by its relative
    // name from here on (reloads, reports, the replay's name); a path
    // outside the folder is refused by the resolver either way.
    MakeRelativePathStr(pStage->m_strFileName);
    const std::string strFile = pStage->m_strFileName;
    t_strTried = strFile;
    if (!CheckStageFileEnd(strFile.c_str())) return 0;

    pStage->m_bLoaded = 0;
    if (!g_runner(LoadStageProc)) {
        LogDebugF("msg.message == WM_QUIT");
        return 0;
    }
    if (!pStage->m_bLoaded) {
        // "ステージファイル %s の読み込みに失敗しました！"
        LogError("\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B %s \x82\xCC\x93\xC7\x82\xDD"
                 "\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x49",
                 strFile.c_str());
        return 0;
    }
    if (!pStage->HasHero()) {
        // "主人公が配置されていないのでプレイできません！"; the report line names the file too.
        static const char kNoHero[] = "\x8E\xE5\x90\x6C\x8C\xF6\x82\xAA\x94\x7A\x92\x75\x82\xB3\x82\xEA\x82\xC4"
                                      "\x82\xA2\x82\xC8\x82\xA2\x82\xCC\x82\xC5\x83\x76\x83\x8C\x83\x43\x82\xC5"
                                      "\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x49";
        LogReport("%s : %s", strFile.c_str(), kNoHero);
        ErrorBox(kNoHero);
        CloseAfterFault();
        return 0;
    }
    if (pSnapshot && pSnapshot != pStage) {
        pSnapshot->CopyFrom(*pStage);
        pSnapshot->m_vLayer = pStage->m_vLayer;
        pSnapshot->m_vVarName = pStage->m_vVarName;
        for (int i = 0; i < cStage::kRules; ++i) pSnapshot->m_Rule[i] = pStage->m_Rule[i];
        pSnapshot->m_vResultItem = pStage->m_vResultItem;
        pSnapshot->m_vBlock.clear();
        pSnapshot->m_vChara.clear();
        pSnapshot->m_vItem.clear();
        pSnapshot->m_vBlockPalette.clear();
        pSnapshot->m_vCharaPalette.clear();
        pSnapshot->m_vItemPalette.clear();
    }
    if (pHeroDef) *pHeroDef = pStage->m_vChara.At(pStage->FindHero());
    return 1;
}

const std::string& StageFileTried() { return t_strTried; }

void ReportLoadError(const std::string& strName)
{
    if (bNewerFile) {
        // "%s の読み込みに失敗しました！\nソフトより上位のバージョンのファイルは使用できません。"
        LogError("%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD"
                 "\x81\x49\n\x83\x5C\x83\x74\x83\x67\x82\xE6\x82\xE8\x8F\xE3\x88\xCA\x82\xCC\x83\x6F\x81\x5B\x83\x57"
                 "\x83\x87\x83\x93\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCD\x8E\x67\x97\x70\x82\xC5\x82\xAB"
                 "\x82\xDC\x82\xB9\x82\xF1\x81\x42",
                 strName.c_str());
    } else {
        // "%s の読み込みに失敗しました！"
        LogError("%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD"
                 "\x81\x49",
                 strName.c_str());
    }
}
