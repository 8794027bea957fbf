// The player's settings and progress as typed key-value pairs, kept safe in one save file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/FileOps.h"
#include "platform/prefs/PrefsFormat.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Result.h"

namespace trainsim {

class DataFolderLock;

// Changes live in memory and reach the disk by themselves: Tick() writes once the oldest
// unsaved change has waited autoSaveDelay game seconds, and Suspend()/Quit() write at once.
// When the disk refuses, the game plays on with the settings in memory, says so once, and keeps
// retrying every autoSaveDelay. Every save is written twice, the file and then a backup beside
// it ("<fileName>.bak"), so that one damaged file never costs the player's progress. Main
// thread only.
class PrefsStore {
public:
    struct Options {
        // The data directory, created on the first save; empty: the settings live in memory
        // only and nothing is ever written (not even into the current folder).
        std::filesystem::path directory;
        std::string fileName = "prefs.json";
        double autoSaveDelay = 1.0;        // game seconds a change may stay unsaved
        std::shared_ptr<FileOps> fileOps;  // null = PosixFileOps()
        // Suffix for the copy of a damaged save file; null = UTC "YYYYMMDDTHHMMSSZ".
        std::function<std::string()> timestamp;
    };
    using LogFn = std::function<void(LogLevel, const std::string&)>;
    // Every set, delete and delete-all call ("set", "delete", "delete-all"; value is the value
    // set, null otherwise) and every successful write of the file ("save", "", null).
    using OpFn = std::function<void(const std::string& op, const std::string& key,
                                    const nlohmann::json& value)>;

    PrefsStore(Options options, LogFn log, OpFn onOp = nullptr);

    // Reads the save file, replacing whatever is in memory; call once at start. A missing file
    // (and no backup) is a fresh install. A damaged or unreadable one is moved aside to
    // "<fileName>.damaged-<timestamp>[-N]"; then the settings come from the backup when it is
    // usable, and are written back soon, or else play starts from defaults (a damaged backup is
    // moved aside the same way). Either way one warning says what happened. Also deletes
    // temporary files a crashed earlier save left in the directory, but only while holding the
    // folder's lock (see DataFolderLock), so never another running copy's.
    void Load();

    // Setters refuse, log a warning and store nothing for values the file cannot hold: a
    // non-finite float, or a key or string that is not valid UTF-8; the failure says which.
    // Setting the value a key already has is reported but does not count as an unsaved change.
    Result<void> SetInt(const std::string& key, std::int32_t value);
    Result<void> SetFloat(const std::string& key, float value);
    Result<void> SetString(const std::string& key, const std::string& value);

    // The default when the key is absent. A key that holds another type than the one asked
    // for, or a value its rule refuses, is damaged: it takes the backup's value when that is
    // usable, else it goes and the default is answered; one warning names the key, and the
    // repair is saved like any change.
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    bool HasKey(const std::string& key) const;
    // The stored value whatever its type, judged by nothing: for tools that show the file.
    const PrefValue* Find(const std::string& key) const;

    // What the game can use for `key` (an unlock count of at least 1, a balance not below 0).
    // A stored value that fails it is damaged when read, as above.
    using Rule = std::function<bool(const PrefValue&)>;
    void Require(const std::string& key, Rule usable);

    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes unsaved changes now. Succeeds when the file holds everything in memory afterwards,
    // so also (without touching the disk) when nothing was unsaved; a failure says what the
    // disk refused, and is logged once per run of failures. The backup is written after the
    // file; its failure is logged once but does not make the save fail.
    Result<void> Save();
    // Once per frame with the game time; a paused clock pauses autosave too, which is why
    // Suspend() and Quit() exist.
    void Tick(double gameTime);
    // The app may never come back from these, so they write at once, even while a failing
    // disk has autosave waiting between retries.
    // A failure is already logged, and autosave retries it.
    void Suspend() { static_cast<void>(Save()); }
    void Quit() { static_cast<void>(Save()); }

    bool Dirty() const { return dirty_; }
    // True while the last attempt to write failed; the settings then exist only in memory.
    bool InMemoryOnly() const { return failing_; }

    const std::filesystem::path& FilePath() const { return file_.target(); }
    const std::filesystem::path& BackupPath() const { return backup_.target(); }

private:
    Result<void> Set(const std::string& key, PrefValue value);
    // The value of `key` when it holds type `T` and its rule takes it; repairs it otherwise.
    template <typename T>
    const T* Read(const std::string& key);
    bool Usable(const std::string& key, const PrefValue& value) const;
    void MarkChanged();
    // What reading one save file found: its settings, nothing (no such file), or a problem.
    struct Saved {
        std::optional<PrefMap> prefs;
        std::string problem;    ///< empty unless the file is unusable
        bool setAside = false;  ///< a regular file worth keeping by the damaged name
    };
    Saved ReadSaved(const std::filesystem::path& file) const;
    // The main file is missing (`main.problem` empty) or unusable: the backup, or defaults.
    void Recover(const Saved& main);
    // Renames a damaged file out of the way; says where it went, for the log line.
    std::string MoveAside(const std::filesystem::path& file);
    void SaveBackup(const std::string& text);
    std::string Timestamp() const;
    void LogLine(LogLevel level, const std::string& text) const;
    // Logs the refusal as a warning and hands it back.
    Failure Refuse(std::string text) const;
    void Report(const char* op, const std::string& key, const nlohmann::json& value) const;

    Options options_;
    LogFn log_;
    OpFn onOp_;
    std::shared_ptr<FileOps> ops_;
    AtomicFile file_;
    AtomicFile backup_;
    std::shared_ptr<DataFolderLock> lock_;  ///< the folder's, from Load on when it could be had
    PrefMap values_;
    PrefMap backupValues_;  ///< the backup as it was at Load, for repairing single keys
    std::map<std::string, Rule> rules_;
    bool dirty_ = false;
    bool failing_ = false;
    bool backupFailing_ = false;  ///< the last backup write failed; said once per run
    std::optional<double> now_;   // game time of the last Tick, unknown before the first
    // Game time the autosave wait started: the oldest unsaved change, or the last failed
    // attempt. Unset until a Tick tells us the time.
    std::optional<double> waitFrom_;
};

}  // namespace trainsim
