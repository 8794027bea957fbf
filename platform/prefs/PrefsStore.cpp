// Keeps the settings in memory, and decides when and how they go to and come from the disk.
#include "platform/prefs/PrefsStore.h"

#include "platform/prefs/DataFolderLock.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <type_traits>
#include <utility>

namespace trainsim {

namespace {

std::shared_ptr<FileOps> OrDefault(std::shared_ptr<FileOps> ops) {
    return ops ? std::move(ops) : PosixFileOps();
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text, length);
}

// Far beyond any real save, small enough that reading a hostile one costs nothing.
constexpr std::uintmax_t kMaxSettingsBytes = kMiB;

template <typename T>
constexpr const char* kTypeName = std::is_same_v<T, std::int32_t> ? "an int"
                                  : std::is_same_v<T, float>      ? "a float"
                                                                  : "a string";

const char* TypeNameOf(const PrefValue& value) {
    return std::visit([](const auto& v) { return kTypeName<std::decay_t<decltype(v)>>; }, value);
}

}  // namespace

PrefsStore::PrefsStore(Options options, LogFn log, OpFn onOp)
    : options_(std::move(options)),
      log_(std::move(log)),
      onOp_(std::move(onOp)),
      ops_(OrDefault(options_.fileOps)),
      file_(ops_, options_.directory / options_.fileName),
      backup_(ops_, options_.directory / (options_.fileName + ".bak")) {
    // A negative or NaN delay means nothing sensible; treat it as "write on the next frame".
    if (!(options_.autoSaveDelay >= 0.0)) {
        options_.autoSaveDelay = 0.0;
    }
}

void PrefsStore::Load() {
    // Memory now matches the disk again, whatever happened before.
    values_.clear();
    backupValues_.clear();
    dirty_ = false;
    failing_ = false;
    backupFailing_ = false;
    waitFrom_.reset();
    if (options_.directory.empty()) {
        return;
    }
    // Another copy's save in progress looks just like a crash's leftovers: only the holder of
    // the folder's lock may take them away. No folder yet means nothing left behind either.
    if (ops_->Exists(options_.directory)) {
        if (auto lock = DataFolderLock::Acquire(options_.directory)) {
            lock_ = std::move(lock).value();
            file_.RemoveStaleTemporaries();
            backup_.RemoveStaleTemporaries();
        }
    }

    Saved saved = ReadSaved(FilePath());
    if (saved.prefs) {
        values_ = std::move(*saved.prefs);
        // Kept for a key found damaged later; a backup that is itself bad simply has none.
        if (Saved backup = ReadSaved(BackupPath()); backup.prefs) {
            backupValues_ = std::move(*backup.prefs);
        }
        return;
    }
    Recover(saved);
}

PrefsStore::Saved PrefsStore::ReadSaved(const std::filesystem::path& file) const {
    Saved saved;
    FileRead read = ops_->ReadFile(file, kMaxSettingsBytes);
    switch (read.trouble) {
        case FileRead::Trouble::None:
            break;
        case FileRead::Trouble::Missing:
            // No file, or no directory for it to be in. A directory that cannot be created is
            // reported by the first save instead.
            return saved;
        case FileRead::Trouble::NotAFile:
            // Not ours to rename: the next save replaces the name with a real file.
            saved.problem = "at /: " + read.reason;
            return saved;
        case FileRead::Trouble::TooLarge:
        case FileRead::Trouble::Unreadable:
            saved.problem = "at /: " + read.reason;
            saved.setAside = true;
            return saved;
    }
    Result<PrefMap> parsed = ParsePrefs(read.text);
    if (!parsed) {
        saved.problem = parsed.error();
        saved.setAside = true;
        return saved;
    }
    saved.prefs = std::move(parsed).value();
    return saved;
}

void PrefsStore::Recover(const Saved& main) {
    const std::string& problem = main.problem;
    // Each problem as "<file>: at /json/path: reason", like the asset errors.
    std::string message = problem.empty() ? "Settings file '" + FilePath().string() + "' is missing"
                                          : FilePath().string() + ": " + problem;
    const std::string mainAside = main.setAside ? MoveAside(FilePath()) : "";

    Saved backup = ReadSaved(BackupPath());
    if (backup.prefs) {
        values_ = std::move(*backup.prefs);
        // Written back by the next autosave, so the next start finds a good file again.
        MarkChanged();
        message += "; recovered the settings from the backup '" + BackupPath().string() + "'";
        if (!mainAside.empty()) {
            message += ", " + mainAside;
        }
        LogLine(LogLevel::Warning, message);
        return;
    }
    const std::string& backupProblem = backup.problem;
    if (problem.empty() && backupProblem.empty()) {
        return;  // neither file: a fresh install
    }
    if (!backupProblem.empty()) {
        message +=
            (problem.empty() ? "; its backup is unusable, " : "; its backup is unusable too, ") +
            BackupPath().string() + ": " + backupProblem;
    }
    message += "; starting from default settings";
    if (!mainAside.empty()) {
        message += ", " + mainAside;
    }
    if (backup.setAside) {
        message += ", " + MoveAside(BackupPath());
    }
    LogLine(LogLevel::Warning, message);
}

std::string PrefsStore::MoveAside(const std::filesystem::path& file) {
    // Keep the bad file rather than overwrite it at the next save: the player's progress may
    // still be recoverable from it by hand.
    const std::filesystem::path base = file.string() + ".damaged-" + Timestamp();
    std::filesystem::path aside = base;
    for (int counter = 1; ops_->Exists(aside); ++counter) {
        aside = base.string() + "-" + std::to_string(counter);
    }
    if (ops_->Rename(file, aside)) {
        return "the old file '" + file.filename().string() + "' is kept as '" + aside.string() +
               "'";
    }
    const int error = errno;
    return "could not move '" + file.filename().string() + "' aside to '" + aside.string() + "' (" +
           std::strerror(error) + "), it will be replaced at the next save";
}

std::string PrefsStore::Timestamp() const {
    return options_.timestamp ? options_.timestamp() : UtcNow();
}

Result<void> PrefsStore::SetInt(const std::string& key, std::int32_t value) {
    return Set(key, value);
}

Result<void> PrefsStore::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        return Refuse("Refused to store a non-finite float for setting '" + key + "'");
    }
    return Set(key, value);
}

Result<void> PrefsStore::SetString(const std::string& key, const std::string& value) {
    if (!IsStorableText(value)) {
        return Refuse("Refused to store setting '" + key + "': its text is not valid UTF-8");
    }
    return Set(key, value);
}

Result<void> PrefsStore::Set(const std::string& key, PrefValue value) {
    if (!IsStorableText(key)) {
        return Refuse("Refused to store a setting whose name is not valid UTF-8");
    }
    Report("set", key, PrefToJson(value));
    auto [it, inserted] = values_.try_emplace(key, value);
    if (inserted || !SamePref(it->second, value)) {
        it->second = std::move(value);
        MarkChanged();
    }
    return {};
}

template <typename T>
const T* PrefsStore::Read(const std::string& key) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return nullptr;
    }
    const T* value = std::get_if<T>(&it->second);
    if (value != nullptr && Usable(key, it->second)) {
        return value;
    }
    std::string message = FilePath().string() + ": at /keys/" + key + ": ";
    message +=
        value == nullptr
            ? std::string("holds ") + TypeNameOf(it->second) + " where " + kTypeName<T> + " is read"
            : "holds " + PrefToJson(it->second).dump() + ", which the game cannot use";
    // A whole file is never judged by one key: only this key goes back to a usable value.
    const auto backup = backupValues_.find(key);
    if (backup != backupValues_.end() && std::holds_alternative<T>(backup->second) &&
        Usable(key, backup->second)) {
        it->second = backup->second;
        MarkChanged();
        LogLine(LogLevel::Warning,
                message + "; took the backup's value " + PrefToJson(it->second).dump());
        return std::get_if<T>(&it->second);
    }
    values_.erase(it);
    MarkChanged();
    LogLine(LogLevel::Warning, message + "; using the default");
    return nullptr;
}

bool PrefsStore::Usable(const std::string& key, const PrefValue& value) const {
    const auto rule = rules_.find(key);
    return rule == rules_.end() || rule->second(value);
}

void PrefsStore::Require(const std::string& key, Rule usable) {
    rules_[key] = std::move(usable);
}

std::int32_t PrefsStore::GetInt(const std::string& key, std::int32_t defaultValue) {
    const auto* found = Read<std::int32_t>(key);
    return found ? *found : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) {
    const auto* found = Read<float>(key);
    return found ? *found : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) {
    const auto* found = Read<std::string>(key);
    return found ? *found : defaultValue;
}

const PrefValue* PrefsStore::Find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool PrefsStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

void PrefsStore::DeleteKey(const std::string& key) {
    Report("delete", key, nullptr);
    if (values_.erase(key) > 0) {
        MarkChanged();
    }
}

void PrefsStore::DeleteAll() {
    Report("delete-all", "", nullptr);
    if (!values_.empty()) {
        values_.clear();
        MarkChanged();
    }
}

void PrefsStore::MarkChanged() {
    if (!dirty_) {
        dirty_ = true;
        waitFrom_ = now_;
    }
}

Result<void> PrefsStore::Save() {
    if (!dirty_) {
        return {};
    }
    if (options_.directory.empty()) {
        dirty_ = false;
        waitFrom_.reset();
        return {};
    }
    const std::string text = SerializePrefs(values_);
    if (Result<void> written = file_.Replace(text); !written) {
        // One warning per run of failures: a full disk must not flood the log every second.
        if (!failing_) {
            LogLine(LogLevel::Warning, "Could not save settings (" + written.error() +
                                           "); keeping them in memory and retrying");
            failing_ = true;
        }
        waitFrom_ = now_;
        return written;
    }
    if (failing_) {
        LogLine(LogLevel::Info, "Settings saved to '" + FilePath().string() + "' again");
        failing_ = false;
    }
    dirty_ = false;
    waitFrom_.reset();
    Report("save", "", nullptr);
    SaveBackup(text);
    return {};
}

void PrefsStore::SaveBackup(const std::string& text) {
    // Written after the file, so a crash in between leaves the file good and the backup one
    // save behind; never the other way round.
    if (Result<void> written = backup_.Replace(text); !written) {
        if (!backupFailing_) {
            LogLine(LogLevel::Warning, "Could not write the settings backup (" + written.error() +
                                           "); the settings themselves are saved");
            backupFailing_ = true;
        }
        return;
    }
    backupFailing_ = false;
}

void PrefsStore::Tick(double gameTime) {
    now_ = gameTime;
    if (!dirty_) {
        return;
    }
    // A clock that jumped back (a new session's clock) restarts the wait rather than
    // stalling autosave until the old time comes round again.
    if (!waitFrom_ || gameTime < *waitFrom_) {
        waitFrom_ = gameTime;
    }
    if (gameTime - *waitFrom_ >= options_.autoSaveDelay) {
        static_cast<void>(Save());  // a failure is logged, and waits autoSaveDelay to retry
    }
}

void PrefsStore::LogLine(LogLevel level, const std::string& text) const {
    if (log_) {
        log_(level, text);
    }
}

Failure PrefsStore::Refuse(std::string text) const {
    LogLine(LogLevel::Warning, text);
    return {std::move(text)};
}

void PrefsStore::Report(const char* op, const std::string& key, const nlohmann::json& value) const {
    if (onOp_) {
        onOp_(op, key, value);
    }
}

}  // namespace trainsim
