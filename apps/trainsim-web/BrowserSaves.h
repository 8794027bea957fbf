// The player's settings in the browser: the data folder is an in-memory file system kept in
// IndexedDB. The store writes its file and backup there as on a disk; each finished save, and
// the page going hidden, copies the folder to IndexedDB.
#pragma once

#include <functional>
#include <string>

namespace trainsim::app {

// Mounts `folder` and fills it from IndexedDB, then calls `ready` (with "" or what went wrong:
// the game then starts from an empty folder, as a fresh install does).
void LoadBrowserSaves(const std::string& folder, std::function<void(const std::string&)> ready);

// Copies the folder to IndexedDB; one copy at a time, a request during one runs after it.
void KeepBrowserSaves();

}  // namespace trainsim::app
