// The command table: one entry per command kind (0..39, the action
// numbering) with the handler that runs one pass of a command of that kind
// and the preparation that runs when a flow is installed on a character.
//
// The kinds call their handlers in four ways, by the table's column:
// - kinds 0..15 with (character, command run): the command's run state, for
//   the commands that last several passes (movement, shots, summons);
// - kinds 16, 18, 20..34, 37..39 with (character, command);
// - kind 17 (stage clear) with (character, command), its result stored as
//   the play's end-of-play request;
// - kind 19 (message) with (character, command, the flow's message-shown
//   flag); kind 35 (sound) with (command, character); kind 36 (music) with
//   the command alone.
// A group of kinds registers its handlers with the setter of its way in a
// Register... function of its own, which BuildActionCmdTable calls. A kind
// that no group has registered writes a report line naming it when it runs.
// A kind outside 0..39 (bad data) runs nothing and is reported once.
#pragma once
#include <cstdint>
#include <functional>

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cPlayWorld;

class cActionCmdTable {
public:
    static constexpr int32_t kKinds = 40;

    using tRunHandler = std::function<void(cCharaBase&, cFlowCmdRun&)>;
    using tCmdHandler = std::function<void(cCharaBase&, cFlowCmd&)>;
    using tClearHandler = std::function<int32_t(cCharaBase&, cFlowCmd&)>;
    using tMessageHandler = std::function<void(cCharaBase&, cFlowCmd&, int32_t)>;
    using tSoundHandler = std::function<void(cFlowCmd&, cCharaBase&)>;
    using tMusicHandler = std::function<void(cFlowCmd&)>;
    // Runs once per command when a flow is installed, after the common part
    // (total passes, speed, direction, speed limit).
    using tSetup = std::function<void(cFlowCmdRun&, cFlowCmd&, cCharaBase&)>;

    // How an entry calls its handler.
    enum class eCall { Run, Cmd, Clear, Message, Sound, Music };
    static eCall CallOf(int32_t nKind);
    // The name of a kind for report lines ("kind 11 (shot)").
    static const char* KindName(int32_t nKind);

    cActionCmdTable();

    // Each returns 0 (and reports) when the kind does not call that way.
    int32_t SetRunHandler(int32_t nKind, tRunHandler fn);
    int32_t SetCmdHandler(int32_t nKind, tCmdHandler fn);
    int32_t SetClearHandler(tClearHandler fn);
    int32_t SetMessageHandler(tMessageHandler fn);
    int32_t SetSoundHandler(tSoundHandler fn);
    int32_t SetMusicHandler(tMusicHandler fn);
    int32_t SetSetup(int32_t nKind, tSetup fn);

    // One pass of the command of the run (RunActionCmd). The message-shown
    // flag is the current flow run's.
    void Run(cPlayWorld& world, cCharaBase& chara, cFlowCmdRun& run) const;
    // The kind's preparation at installation, if it has one.
    void Setup(cFlowCmdRun& run, cFlowCmd& cmd, cCharaBase& chara) const;

    // The handlers as registered, for the hero and item table, which calls
    // the same handlers for kinds 17..39 (empty when not registered).
    const tCmdHandler& CmdHandler(int32_t nKind) const;
    const tClearHandler& ClearHandler() const { return m_Clear; }
    const tMessageHandler& MessageHandler() const { return m_Message; }
    const tSoundHandler& SoundHandler() const { return m_Sound; }
    const tMusicHandler& MusicHandler() const { return m_Music; }

private:
    static bool InTable(int32_t nKind) { return nKind >= 0 && nKind < kKinds; }
    bool Check(int32_t nKind, eCall eWay, const char* szSetter) const;

    tRunHandler m_Run[kKinds];
    tCmdHandler m_Cmd[kKinds];
    tSetup m_Setup[kKinds];
    tClearHandler m_Clear;
    tMessageHandler m_Message;
    tSoundHandler m_Sound;
    tMusicHandler m_Music;
};

// Fills a table with every group of kinds built so far.
void BuildActionCmdTable(cActionCmdTable& table);

// Registration of the groups of kinds (each in its own file).
// Kinds 0, 1 and 39 (nothing, wait, loop) and 2..10 (movement, direction,
// jump): flow/MoveCmds.cpp.
void RegisterMoveCmds(cActionCmdTable& table);
// Kinds 22 and 23 (status operations), 37 (code) and 38 (arrange):
// flow/StatusOps.cpp.
void RegisterStatusCmds(cActionCmdTable& table);
// Kinds 11..15 (shot, sword, block, character and item summons):
// flow/ShotCmds.cpp.
void RegisterShotCmds(cActionCmdTable& table);
// Kinds 16..19 (flow operation, stage clear, game wait, message):
// flow/GameCmds.cpp.
void RegisterGameCmds(cActionCmdTable& table);
// Kinds 20, 21, 24 and 25 (warp, target, vanish, item get):
// flow/RelationCmds.cpp.
void RegisterRelationCmds(cActionCmdTable& table);
// Kinds 26..36 (graphic, animations, effects, pictures, screen colour,
// background, sound, music): flow/PresentCmds.cpp.
void RegisterPresentCmds(cActionCmdTable& table);
