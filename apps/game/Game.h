// The game as an app starts it: its component types, its scenario steps, and the session that
// binds the process-wide game data to one platform and clears it afterwards.
#pragma once

#include <string>
#include <vector>

namespace trainsim {

class Platform;
class TypeRegistry;

namespace automation {
class Registry;
struct HeadlessSetup;
}  // namespace automation

// The configuration files the game cannot start without (assets/<name>.json).
inline std::vector<std::string> RequiredConfigs() {
    return {"app", "ads"};
}

// Fills in what both programs' runs share: the game's types, steps, required configuration,
// data checks and session. The programs add their assets folder and backend.
void DescribeGame(automation::HeadlessSetup& setup);

// Every game component type, method and static field, for the loader and for automation.
void RegisterGameTypes(TypeRegistry& types);
// The scenario steps and conditions that know the game ("state").
void RegisterGameSteps(automation::Registry& registry);
// Puts every owner of process-wide game data back to how a new process starts: the shared
// values, each manager's instance, the ads manager's statics.
void ResetGame();

// While it lives, the game's static data works on `platform` (its settings store); the game
// starts from fresh statics and leaves fresh statics behind. The data is process-wide, so one
// session lives at a time: a second one throws std::logic_error while the first lives, and may
// start once it has ended.
class GameSession {
public:
    explicit GameSession(Platform& platform);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
};

}  // namespace trainsim
