#include "support/TestEnv.h"

#include "base/Log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace tw_test {

namespace {
std::mutex g_mutex;
std::vector<tBox> g_vBoxes;
std::deque<int> g_answers;
} // namespace

int RecordMessageBox(const std::string& text, const std::string& caption, uint32_t nType)
{
    std::lock_guard lock(g_mutex);
    g_vBoxes.push_back({text, caption, nType});
    if (!g_answers.empty()) {
        int n = g_answers.front();
        g_answers.pop_front();
        return n;
    }
    return (nType & 0xF) == platform::MB_YESNO ? platform::IDYES : platform::IDOK;
}

std::vector<tBox> TakeBoxes()
{
    std::lock_guard lock(g_mutex);
    std::vector<tBox> v;
    v.swap(g_vBoxes);
    return v;
}

void QueueBoxAnswer(int nAnswer)
{
    std::lock_guard lock(g_mutex);
    g_answers.push_back(nAnswer);
}

cTempGameFolder::cTempGameFolder()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_strPath = tmpl;
    m_strOldFolder = platform::GetGameFolder();
    platform::SetGameFolder(m_strPath);
}

cTempGameFolder::~cTempGameFolder()
{
    platform::SetGameFolder(m_strOldFolder);
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}

void cTempGameFolder::WriteFile(const std::string& strRelPath, const std::string& strBytes) const
{
    std::filesystem::path p = std::filesystem::path(m_strPath) / strRelPath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}

std::string cTempGameFolder::ReadFile(const std::string& strRelPath) const
{
    std::ifstream in(std::filesystem::path(m_strPath) / strRelPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool cTempGameFolder::Exists(const std::string& strRelPath) const
{
    return std::filesystem::exists(std::filesystem::path(m_strPath) / strRelPath);
}

void cTempGameFolder::OpenReport() const
{
    if (!OpenReportLog((m_strPath + "/Report_Game.txt").c_str())) throw std::runtime_error("report log");
}

std::string cTempGameFolder::ReportText() const { return ReadFile("Report_Game.txt"); }

std::string FullScreenIni(int nBpp)
{
    return "Direct3D=0\r\nWindowMode=0\r\nBpp=" + std::to_string(nBpp) +
           "\r\nVSync=0\r\nD3D_FontCache=0\r\nDD_FontCache=1\r\nDD_VideoStretch=0\r\nShowFps=0\r\nFreeStage=\r\n"
           "English=0\r\nExit\r\n";
}

std::string DrawingModeIni(bool bD3D)
{
    return std::string(bD3D ? "Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\n" : "Direct3D=0\r\nWindowMode=0\r\nBpp=16\r\n") +
           "VSync=2\r\nD3D_FontCache=0\r\nDD_FontCache=1\r\nDD_VideoStretch=0\r\nShowFps=0\r\nFreeStage=\r\n"
           "English=0\r\nExit\r\n";
}

} // namespace tw_test
