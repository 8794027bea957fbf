// Test tools for the settings store: scratch directory, log recorder, fault-injecting files.
#include "PrefsTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace trainsim::prefs_test {

// Gives the settings tests a private directory, a log they can search and a file layer that fails
// on command. FaultyFileOps stands between the store and the real file access: a call such as
// Write first asks Fails, which records an event and decides the outcome, and goes on to real_
// only if allowed. Tests read those events back in order. StoreOptions ties the parts together;
// MakeStore leaves Load to the test, while Reload loads at once and bypasses the faults.
ScratchDir::ScratchDir() {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and path_ is
    // taken from it afterwards.
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "prefs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor.
        ADD_FAILURE() << "mkdtemp failed: " << std::strerror(errno);
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> LogRecorder::At(LogLevel level) const {
    std::vector<std::string> texts;
    for (const Line& line : lines) {
        if (line.level == level) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

const char* StepName(FaultyFileOps::Step step) {
    using Step = FaultyFileOps::Step;
    switch (step) {
        case Step::Mkdir:
            return "mkdir";
        case Step::Open:
            return "open";
        case Step::Write:
            return "write";
        case Step::Sync:
            return "fsync";
        case Step::Close:
            return "close";
        case Step::Rename:
            return "rename";
        case Step::SyncDir:
            return "dir_fsync";
        case Step::Remove:
            return "remove";
        case Step::Read:
            return "read";
        case Step::List:
            return "list";
    }
    // Kept outside the switch, with no default case, so a compiler can warn when a new Step has no
    // name.
    return "?";
}

// Replaces any earlier fault for the step. A positive count is used up call by call, so 1 fails
// once and then passes; a negative one lasts until Heal.
void FaultyFileOps::FailAt(Step step, int error, int times) {
    faults_[step] = Fault{error, times};
}

// Leaves the recorded events and the open descriptors alone, so counts run on across a recovery.
void FaultyFileOps::Heal() {
    faults_.clear();
    only_.clear();
    diskBudget_.reset();
    chop_.reset();
}

std::size_t FaultyFileOps::Count(Step step) const {
    return static_cast<std::size_t>(std::count_if(
        events_.begin(), events_.end(), [step](const Event& e) { return e.step == step; }));
}

std::size_t FaultyFileOps::Count(Step step, const std::string& prefix) const {
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
            return e.step == step && e.path.filename().string().starts_with(prefix);
        }));
}

// A path that does not start with only_ passes and does not use up the count. The event is
// recorded either way; failures found later are marked by the caller through events_.back().
bool FaultyFileOps::Fails(Step step, const std::filesystem::path& path) {
    auto fault = faults_.find(step);
    const bool fail = fault != faults_.end() && fault->second.times != 0 &&
                      (only_.empty() || path.filename().string().starts_with(only_));
    if (fail) {
        if (fault->second.times > 0) {
            --fault->second.times;
        }
        errno = fault->second.error;
    }
    events_.push_back({step, path, fail});
    return fail;
}

// Calls that get only a descriptor are recorded by path through this lookup; an unknown one gets a
// label such as "<fd 5>".
std::filesystem::path FaultyFileOps::PathOf(int fd) const {
    const auto it = open_.find(fd);
    return it == open_.end() ? std::filesystem::path("<fd " + std::to_string(fd) + ">")
                             : it->second;
}

int FaultyFileOps::OpenNew(const std::filesystem::path& path) {
    if (Fails(Step::Open, path)) {
        return -1;
    }
    const int fd = real_->OpenNew(path);
    if (fd >= 0) {
        open_[fd] = path;
        // The disk budget is counted per open file, so each new file starts from zero.
        written_[fd] = 0;
    } else {
        events_.back().failed = true;
    }
    return fd;
}

ssize_t FaultyFileOps::Write(int fd, const char* data, std::size_t size) {
    if (Fails(Step::Write, PathOf(fd))) {
        return -1;
    }
    if (chop_) {
        // Flips on each call that gets this far, so writes and interruptions alternate. An
        // interruption is not marked as failed, since the caller is meant to retry.
        interruptNext_ = !interruptNext_;
        if (!interruptNext_) {
            errno = EINTR;
            return -1;
        }
        size = std::min(size, *chop_);
    }
    if (diskBudget_) {
        // The inner min keeps the unsigned subtraction from wrapping. With a budget of 20, a
        // 100-byte write is cut to 20 bytes and the next one finds no room and gets ENOSPC.
        const std::size_t room = *diskBudget_ - std::min(*diskBudget_, written_[fd]);
        if (room == 0) {
            events_.back().failed = true;
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, room);
    }
    const ssize_t done = real_->Write(fd, data, size);
    if (done > 0) {
        written_[fd] += static_cast<std::size_t>(done);
    }
    return done;
}

bool FaultyFileOps::Sync(int fd) {
    return !Fails(Step::Sync, PathOf(fd)) && real_->Sync(fd);
}

bool FaultyFileOps::Close(int fd) {
    const bool fail = Fails(Step::Close, PathOf(fd));
    // The real close below may change errno, so the injected error is kept and put back.
    const int error = errno;
    // Like the kernel: the descriptor is gone even when close reports an error.
    const bool closed = real_->Close(fd);
    // The system may hand out the same number again, so the old path must not stay attached to it.
    open_.erase(fd);
    written_.erase(fd);
    if (fail) {
        errno = error;
        return false;
    }
    return closed;
}

// Recorded under the source name, so a failed rename counts against the temporary file.
bool FaultyFileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return !Fails(Step::Rename, from) && real_->Rename(from, to);
}

bool FaultyFileOps::SyncDirectory(const std::filesystem::path& directory) {
    return !Fails(Step::SyncDir, directory) && real_->SyncDirectory(directory);
}

bool FaultyFileOps::Remove(const std::filesystem::path& path) {
    return !Fails(Step::Remove, path) && real_->Remove(path);
}

FileRead FaultyFileOps::ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    if (Fails(Step::Read, path)) {
        FileRead failed;
        failed.trouble = FileRead::Trouble::Unreadable;
        // Fails has just set errno to the injected error, so its text ends up in the reason.
        failed.reason = std::string("cannot be read: ") + std::strerror(errno);
        return failed;
    }
    return real_->ReadFile(path, maxBytes);
}

bool FaultyFileOps::Exists(const std::filesystem::path& path) {
    return real_->Exists(path);
}

bool FaultyFileOps::CreateDirectories(const std::filesystem::path& directory) {
    return !Fails(Step::Mkdir, directory) && real_->CreateDirectories(directory);
}

std::optional<std::vector<std::string>> FaultyFileOps::ListDirectory(
    const std::filesystem::path& directory) {
    // An empty optional means the listing failed, which differs from an empty list for an empty
    // directory.
    if (Fails(Step::List, directory)) {
        return std::nullopt;
    }
    return real_->ListDirectory(directory);
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out) << "cannot write " << path;
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code a missing directory gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TempFilesIn(const std::filesystem::path& dir,
                                     const std::string& fileName) {
    std::vector<std::string> temps;
    for (const std::string& name : FilesIn(dir)) {
        // For "prefs.json" this does not match "prefs.json.bak.tmp-" names, which need their own
        // call.
        if (name.starts_with(fileName + ".tmp-")) {
            temps.push_back(name);
        }
    }
    return temps;
}

PrefsStore::Options PrefsTest::StoreOptions() const {
    PrefsStore::Options options;
    options.directory = dir_.path();
    // The test holds the same object, so faults armed after the store is built still reach it.
    options.fileOps = fs_;
    options.timestamp = [] { return std::string(kTimestamp); };
    return options;
}

std::unique_ptr<PrefsStore> PrefsTest::MakeStore(PrefsStore::OpFn onOp) {
    return std::make_unique<PrefsStore>(StoreOptions(), log_.Fn(), std::move(onOp));
}

std::unique_ptr<PrefsStore> PrefsTest::Reload(LogRecorder& log) const {
    PrefsStore::Options options = StoreOptions();
    // Reads what is really on disk even while faults are armed.
    options.fileOps = nullptr;
    auto store = std::make_unique<PrefsStore>(options, log.Fn());
    store->Load();
    return store;
}

}  // namespace trainsim::prefs_test
