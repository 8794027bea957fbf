// The README's "How to play" table against the bindings in force: every key and controller
// button or axis that does something is in the row of the action it does, and every action the
// game asks for is named.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktop/window/Bindings.h"
#include "platform/desktop/window/ControllerInput.h"
#include "platform/runtime/Input.h"

namespace trainsim::desktop {
namespace {

// The rows of the table in the README's "How to play" section.
std::vector<std::string> HowToPlayRows() {
    // The README sits beside the assets folder. The path must not end in a slash, or parent_path
    // would strip only that and stay inside the folder.
    const auto readme = std::filesystem::path(TRAINSIM_ASSETS_DIR).parent_path() / "README.md";
    std::ifstream in(readme);
    // An ASSERT cannot be used in a function that returns a value. After a failure the rows come
    // back empty, which the tests notice for themselves.
    EXPECT_TRUE(in) << readme;
    std::vector<std::string> rows;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("## ")) {
            // Any other second-level heading ends the section. A "### " heading does not, as its
            // third character is not a space. The table's header and divider lines are collected
            // as rows too.
            inSection = line == "## How to play";
        } else if (inSection && line.starts_with("|")) {
            rows.push_back(line);
        }
    }
    return rows;
}

// The backticks make a match exact: `S` is not found inside `Space`.
std::string Quoted(std::string_view name) {
    return "`" + std::string(name) + "`";
}

// The row that names `control` (as `W`), or empty.
std::string RowOf(const std::vector<std::string>& rows, const std::string& control,
                  std::string_view does) {
    // Both texts must stand in the same row, so a key listed beside the wrong action is not found.
    // Callers put the backticks round `does` themselves where they want them.
    for (const std::string& row : rows) {
        if (row.find(Quoted(control)) != std::string::npos &&
            row.find(std::string(does)) != std::string::npos) {
            return row;
        }
    }
    // Empty can only mean not found, since a matching row holds at least the control's name.
    return {};
}

// Every key code SDL has: the characters, and one for each scancode.
std::vector<SDL_Keycode> EveryKey() {
    std::vector<SDL_Keycode> keys;
    // Keys that type a character have that character as their code, such as 'w' for W. 0 is SDL's
    // unknown key and is left out.
    for (SDL_Keycode c = 1; c < 128; ++c) {
        keys.push_back(c);
    }
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        // Keys without a character, such as F11, have codes made from their scancode. Codes made
        // here that match no binding are simply skipped by the test.
        keys.push_back(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(s)));
    }
    return keys;
}

// What a player reads on a controller, for the buttons and axes the game uses.
std::string ButtonName(int button) {
    // These must be the names as the README writes them. An unlisted button gives an empty name,
    // which fails the test once that button is bound, so a new binding has to be named here as
    // well.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "A";
        case SDL_CONTROLLER_BUTTON_B:
            return "B";
        case SDL_CONTROLLER_BUTTON_X:
            return "X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Y";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Back";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "right shoulder";
        default:
            return {};
    }
}

// Works as ButtonName does: a newly bound axis fails the test until it has a name here.
std::string AxisName(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return "right trigger";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return "left trigger";
        case SDL_CONTROLLER_AXIS_LEFTY:
            return "left stick";
        default:
            return {};
    }
}

class ReadmeControls : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the README is read afresh every time.
    std::vector<std::string> rows = HowToPlayRows();
};

TEST_F(ReadmeControls, EveryBoundKeyIsInTheRowOfItsAction) {
    ASSERT_FALSE(rows.empty()) << "no table under ## How to play";
    int bound = 0;
    for (const SDL_Keycode key : EveryKey()) {
        const auto binding = BindingForKey(key);
        if (!binding) {
            continue;
        }
        ++bound;
        // Copied straight away, because SDL may reuse the buffer behind the name on the next call.
        const std::string name = SDL_GetKeyName(key);
        ASSERT_FALSE(name.empty()) << "key code " << key;
        // A binding with an empty action is the window's own full-screen key, which the README
        // describes in plain words rather than by an action's name.
        const std::string does = binding->action.empty() ? "full screen" : Quoted(binding->action);
        EXPECT_FALSE(RowOf(rows, name, does).empty())
            << "the README has no row naming " << Quoted(name) << " with " << does;
    }
    // Guards against a lookup that binds nothing, which would skip every key and pass.
    EXPECT_GT(bound, 0);
}

TEST_F(ReadmeControls, EveryBoundControllerButtonAndAxisIsInTheRowOfWhatItDoes) {
    ASSERT_FALSE(rows.empty());
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.button = static_cast<Uint8>(button);
        const auto command = CommandForController(event);
        if (!command) {
            continue;
        }
        const std::string name = ButtonName(button);
        ASSERT_FALSE(name.empty()) << "button " << button << " does " << std::string(command->name)
                                   << ": name it here and there";
        EXPECT_FALSE(RowOf(rows, name, Quoted(command->name)).empty())
            << "the README has no row naming " << Quoted(name) << " with " << Quoted(command->name);
    }
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
        // Both ends of the travel are tried, so an axis that answers in only one direction is
        // still found, and full travel is clear of any dead zone.
        for (const Sint16 value : {Sint16{32767}, Sint16{-32767}}) {
            SDL_Event event{};
            event.type = SDL_CONTROLLERAXISMOTION;
            event.caxis.axis = static_cast<Uint8>(axis);
            event.caxis.value = value;
            const auto command = CommandForController(event);
            if (!command) {
                continue;
            }
            const std::string name = AxisName(axis);
            ASSERT_FALSE(name.empty()) << "axis " << axis << " moves " << std::string(command->name)
                                       << ": name it here and there";
            // The word after the quoted name matters: a row that gives the command without calling
            // it an axis does not count.
            EXPECT_FALSE(RowOf(rows, name, Quoted(command->name) + " axis").empty())
                << "the README has no row naming " << Quoted(name) << " with the "
                << Quoted(command->name) << " axis";
        }
    }
}

TEST_F(ReadmeControls, EveryActionTheGameAsksForIsNamed) {
    for (const std::string_view name : action::kAll) {
        // Every collected row starts with "|", so the second condition always holds and the
        // action's name alone decides.
        EXPECT_FALSE(RowOf(rows, std::string(name), "|").empty())
            << "the README's table does not name " << Quoted(name);
    }
}

}  // namespace
}  // namespace trainsim::desktop
