// File system under the game folder. Every path from data files, replays and
// dialogs is a Windows-style relative path (backslashes, Shift-JIS names, any
// letter case); this resolver is the one place that turns it into a host path.
// It never leaves the game folder: drive letters, ".." that climbs above the
// folder, absolute paths and symbolic links that lead out of it (or to
// nothing) are refused with a report line. Files and folders are opened,
// made, renamed and removed beneath a descriptor of the game folder, element
// by element without following links by name, so a folder swapped for a link
// between two steps cannot lead out either. The one absolute
// form it takes is a full path inside the game folder as MakeFullPath writes
// it (the game folder's host path with backslashes, "\home\u\game\data\x.dat"),
// which stands for the same relative path.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The game folder (absolute host path); defaults to the working directory.
void SetGameFolder(const std::string& hostPath);
std::string GetGameFolder();
// The game folder written the Windows way in Shift-JIS (\home\u\game, no
// trailing backslash); false when its host name has no Shift-JIS form.
bool GetGameFolderWinPath(std::string& sjisPath);

// Resolves a relative game path to a host path. Existing elements are matched
// case-insensitively (and by their Shift-JIS bytes); elements that do not exist
// yet are kept as given, so the result can name a file about to be created.
bool ResolvePath(std::string_view sjisPath, std::string& hostPath);

// The same test without a report line: for paths probed by name.
bool IsSafeRelativePath(std::string_view sjisPath);

// Opens a game file with fopen modes. Writes invalidate the listing cache.
// Only regular files open, and the open never blocks: a pipe or a device in
// place of a file is a file that cannot be opened. A file that has other
// names (a hard link) is never written through: "w" modes give the name a new
// file of its own, "a" and "r+" modes are refused. bReport false: refusals
// give no report line (the report log's own appends).
FILE* OpenFile(std::string_view sjisPath, const char* szMode, bool bReport = true);
// The same with open(2) flags (O_NOFOLLOW and O_CLOEXEC are added); -1 on
// failure, errno the reason (EACCES for a path refused).
int OpenFileDescriptor(std::string_view sjisPath, int nOpenFlags);
// A log file by host path: bFresh makes it anew (emptied, as "wb"), else it is
// appended to when it exists. Inside the game folder it is opened beneath
// the folder's descriptor; the rules of OpenFile hold, without report lines.
FILE* OpenLogFile(const std::string& hostPath, bool bFresh);
bool FileExists(std::string_view sjisPath);     // a file or a folder
bool IsDirectory(std::string_view sjisPath);
bool CreateDirectory(std::string_view sjisPath); // one level; true when it exists afterwards
bool CreateDirectories(std::string_view sjisPath);
// Makes a folder (and its parents) where it is missing and tries that a new
// file can be made in it, as a save makes one (a temporary file of the
// saves' pattern, removed at once). False with errno the system's reason.
bool MakeWritableFolder(std::string_view sjisPath);
bool RemoveFile(std::string_view sjisPath);
// Renames a file or folder; false when the target exists already (nothing
// is replaced) or the rename fails. Within the game folder a rename is atomic.
bool RenamePath(std::string_view sjisFrom, std::string_view sjisTo);
// Removes a folder and everything in it (links are removed, never followed);
// the game folder itself is never removed. True when nothing is left.
bool RemoveTree(std::string_view sjisPath);
// Reads a whole file of at most nMaxBytes; larger files are refused. When
// pnTooLarge is given it is set to the size of a file refused for its size,
// else to 0.
bool ReadWholeFile(std::string_view sjisPath, std::vector<uint8_t>& vBytes, size_t nMaxBytes,
                   uint64_t* pnTooLarge = nullptr);
// Names (Shift-JIS) of the entries of a folder, sorted by byte value.
bool ListDirectory(std::string_view sjisDir, std::vector<std::string>& vNames, bool bFilesOnly = true);
// Copies a folder tree (the restore of "data" from "default"): sjisTo becomes
// a copy of sjisFrom, merged into what exists there. Links are skipped; a
// destination inside the source is refused.
bool CopyTree(std::string_view sjisFrom, std::string_view sjisTo);

// Writes a user file so that a failure or a crash mid-way leaves the old file
// whole: a temporary file beside it, flushed, synced and renamed over it. A
// file whose owner has no write permission (made read-only) is not replaced:
// Open fails, for root too.
class cAtomicFile {
public:
    cAtomicFile() = default;
    ~cAtomicFile(); // not committed: the temporary file is removed
    cAtomicFile(const cAtomicFile&) = delete;
    cAtomicFile& operator=(const cAtomicFile&) = delete;

    FILE* Open(std::string_view sjisPath); // null on failure
    FILE* Stream() const { return m_fp; }
    bool Commit();                         // false leaves the old file untouched
    void Abort();

private:
    FILE* m_fp = nullptr;
    int m_nDirFd = -1;       // the folder the temporary file was made in
    std::string m_strTarget; // host path, for the report line
    std::string m_strName;   // the target's name in that folder
    std::string m_strTemp;   // the temporary file's name in that folder
    std::string m_strKey;
};

bool AtomicWriteFile(std::string_view sjisPath, const void* pData, size_t nSize);

// Why the last save on this thread failed, as the system words it ("No space
// left on device"), for the box that tells the player; empty when a save
// failed for no reason the system gave. Cleared when a save opens.
std::string LastWriteError();
// A write to an open save's stream failed with this errno.
void NoteWriteError(int nErrno);

// While one of these lives, the saves this thread commits are not synced to
// the disk before their rename: still whole or untouched if the player dies,
// but a power cut may lose them. For what is cheap to lose and written where
// waiting on the disk hurts: the window position at the close, which a second
// start waits for.
class cUnsyncedSaves {
public:
    cUnsyncedSaves();
    ~cUnsyncedSaves();
    cUnsyncedSaves(const cUnsyncedSaves&) = delete;
    cUnsyncedSaves& operator=(const cUnsyncedSaves&) = delete;
};

// Removes the temporary files of saves that never finished (the player was
// killed mid-way) from a folder and, up to nDepth levels, its subfolders: only
// regular files of our own pattern ".tw-save-XXXXXX", and only once they are a
// minute old, so a save under way in another player is left alone. Links are
// not followed. Returns the number removed.
int RemoveStaleSaveFiles(std::string_view sjisDir, int nDepth);

// Tests: every game file about to be opened (OpenFile, ReadWholeFile,
// OpenFileDescriptor, which names "rb" or "r+b") is named to the tap.
void SetFileOpenTap(std::function<void(std::string_view sjisPath, const char* szMode)> tap);

// Tests: make the next commits fail between writing and renaming.
void SetAtomicCommitFailHook(std::function<bool()> hook);
// Tests: each save synced to the disk is named to the tap (its host path).
void SetAtomicSyncTap(std::function<void(const std::string& hostPath)> tap);

// Host paths outside the game's own data (the command line, the report log).
FILE* OpenHostFile(const std::string& hostPath, const char* szMode);
// A host file for reading (a system SoundFont): links are followed, but only a
// regular file opens, and the open never blocks. -1 on failure.
int OpenHostFileDescriptor(const std::string& hostPath);

} // namespace platform
