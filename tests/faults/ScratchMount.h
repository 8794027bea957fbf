// A small tmpfs of the test's own, mounted over a folder of its own in a mount namespace of the
// test process's own, so that a real full or read-only file system can sit under the settings
// without touching anything else. Root only, and not in every container: the caller skips with
// the reason when it cannot be had.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace trainsim::fault_test {

class ScratchMount {
public:
    // A tmpfs with `options` ("size=64k") at `dir`, which must exist; null and `why` when it
    // cannot be mounted.
    static std::unique_ptr<ScratchMount> Tmpfs(const std::filesystem::path& dir,
                                               const std::string& options, std::string& why);
    // Unmounts, detaching if something still holds it open, so no path leaves it mounted.
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    // Remounts it read-only; false and `why` when refused.
    bool MakeReadOnly(std::string& why);
    // Fills it with a file of its own until no byte is left; false when it never filled.
    bool Fill();
    // Removes the filler again.
    void Empty();

private:
    explicit ScratchMount(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::filesystem::path Filler() const { return dir_ / "filler"; }

    std::filesystem::path dir_;
    std::string options_;
};

}  // namespace trainsim::fault_test
