// Shared test environment: a temporary game folder and recorded message boxes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tw_test {

struct tBox {
    std::string strText;    // Shift-JIS
    std::string strCaption; // Shift-JIS
    uint32_t nType;
};

// Answers like a user pressing the default button (Yes / OK) unless a test
// queued an answer with QueueBoxAnswer.
int RecordMessageBox(const std::string& text, const std::string& caption, uint32_t nType);
std::vector<tBox> TakeBoxes();
void QueueBoxAnswer(int nAnswer);

// A fresh folder made the game folder for the test's lifetime; removed after.
class cTempGameFolder {
public:
    cTempGameFolder();
    ~cTempGameFolder();
    cTempGameFolder(const cTempGameFolder&) = delete;
    cTempGameFolder& operator=(const cTempGameFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    // Writes a file by host-relative path ("/" separators, UTF-8), making folders.
    void WriteFile(const std::string& strRelPath, const std::string& strBytes) const;
    std::string ReadFile(const std::string& strRelPath) const;
    bool Exists(const std::string& strRelPath) const;

    // Opens "Report_Game.txt" in this folder as the report log (emptied).
    void OpenReport() const;
    // The report log's text (UTF-8) as written so far.
    std::string ReportText() const;

private:
    std::string m_strPath;
    std::string m_strOldFolder;
};

// "System.ini" of a headless run of the demo, without the frame counter and
// with the DirectDraw glyph cache: DirectDraw full screen at nBpp bits with
// no vertical sync; or Direct3D 32-bit in a window (bD3D), else DirectDraw
// 16-bit full screen, with vertical sync 2.
std::string FullScreenIni(int nBpp);
std::string DrawingModeIni(bool bD3D);

// How often strPart stands in strText (a report line written once, or more).
inline size_t CountOccurrences(const std::string& strText, const std::string& strPart)
{
    size_t n = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1)) ++n;
    return n;
}

} // namespace tw_test
