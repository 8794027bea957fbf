#!/usr/bin/env python3
"""Renders every screen and every level of the game into docs/screenshots/ through scripted
desktop runs, for the README's gallery. Re-run it after a change to the look:

    python3 tools/gallery.py                 # uses build/dev (or --build DIR), writes docs/screenshots
    python3 tools/gallery.py --only level-03 # one picture (a prefix of its name)

It first renders the main menu's backdrop, assets/pictures/MenuBackdrop.png: a level under way
with the level's screens laid out off the picture (in a copy of the data made for that run), so
the menu shows the world as it looks now.

Without a display it starts each run under xvfb-run. Each run plays from a fresh data folder, so
the pictures do not depend on the machine's saved progress. The pictures together stay under
3 MB (the script says so and exits 1 when they do not): the screens at 800x450, the levels at
640x360, each shrunk by tools/png_shrink.py."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from png_shrink import shrink  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "docs", "screenshots")
LIMIT = 3 * 1024 * 1024
LEVELS = 10
BACKDROP = os.path.join(ROOT, "assets", "pictures", "MenuBackdrop.png")
BACKDROP_LEVEL = 3
# The level's own screens, moved off the picture for the backdrop (the popup still shows, for
# its OK to start the level, and is gone by the time the picture is taken).
LEVEL_SCREENS = ["templates/GameplayCanvas.json", "templates/GpButtons.json"]

MENU_UP = {"until": {"all": [{"state": "MainMenu"}, {"value": "GameManager.isLoading", "equals": False}]},
           "timeout": 10}


def shot(name):
    return {"screenshot": os.path.join(OUT, name + ".png")}


def into_level(n):
    """From a fresh start to level n's objective on screen."""
    return [{"prefs": {"UnlockedLevel": LEVELS}}, MENU_UP, {"dialog": "Ok"},
            {"click": "MainMenuCanvas/Main Menu/Play"}, {"frames": 2},
            {"click": f"MainMenuCanvas/Level Selection/Levels/Level {n}"},
            {"until": {"state": "Gameplay"}, "timeout": 3},
            {"until": {"value": "GameManager.isLoading", "equals": False}, "timeout": 20},
            # A level with an opening scene shows its objective once the scene has played.
            {"until": {"exists": "Dialoug Popup/Panel/Ok"}, "timeout": 15}, {"wait": 0.8}]


def start_driving():
    return [{"click": "Dialoug Popup/Panel/Ok"}, {"wait": 0.5}, {"autopilot": True}]


def back_to_menu(screen):
    return [{"click": f"MainMenuCanvas/{screen}/Back"}, {"frames": 2}]


# Each run: (its pictures, window size, frame time, steps).
def runs():
    menus = [{"prefs": {"UnlockedLevel": 3}},
             {"until": {"all": [{"state": "MainMenu"}]}, "timeout": 10},
             {"until": {"value": "GameManager.isLoading", "equals": False}, "timeout": 10},
             shot("consent"), {"dialog": "Ok"}, {"wait": 0.5}, shot("main-menu"),
             {"click": "MainMenuCanvas/Main Menu/Play"}, {"frames": 2}, shot("level-selection"),
             *back_to_menu("Level Selection"),
             {"click": "MainMenuCanvas/Main Menu/Trains"}, {"wait": 0.5}, shot("trains")]
    for k in range(2, 5):
        menus += [{"click": "MainMenuCanvas/Character Selection/Right"}, {"wait": 0.5}, shot(f"trains-{k}")]
    menus += [*back_to_menu("Character Selection"),
              {"click": "MainMenuCanvas/Main Menu/Shop"}, {"frames": 2}, shot("shop"),
              *back_to_menu("Shop"),
              {"click": "MainMenuCanvas/Main Menu/Settings"}, {"frames": 2}, shot("settings"),
              {"click": "MainMenuCanvas/Settings/Graphics"}, {"frames": 2}, shot("settings-graphics")]
    yield ["consent", "main-menu", "level-selection", "trains", "trains-2", "trains-3", "trains-4", "shop",
           "settings", "settings-graphics"], (800, 450), None, menus

    playing = into_level(1) + [shot("objective")] + start_driving() + [
        {"wait": 4}, shot("driving"), {"key": "back"}, {"wait": 0.8}, shot("pause")]
    yield ["objective", "driving", "pause"], (800, 450), None, playing

    # Full throttle from the start: over the limit, and the level fails a few seconds later.
    failing = into_level(1) + [{"click": "Dialoug Popup/Panel/Ok"}, {"wait": 0.5},
                               {"slider": "GpButtons/Acceleration", "value": 10},
                               {"slider": "GpButtons/Throttle", "value": 160},
                               {"until": {"active": "GameplayCanvas/LevelFailMenu"}, "timeout": 200},
                               {"wait": 1}, shot("level-failed")]
    yield ["level-failed"], (800, 450), 0.05, failing

    completing = into_level(1) + start_driving() + [
        {"until": {"active": "GameplayCanvas/LevelCompleteMenu"}, "timeout": 400},
        {"wait": 1}, shot("level-complete")]
    yield ["level-complete"], (800, 450), 0.05, completing

    for n in range(1, LEVELS + 1):
        yield [f"level-{n:02d}"], (640, 360), None, into_level(n) + start_driving() + [
            {"wait": 8}, shot(f"level-{n:02d}")]


def off_picture_assets(work):
    """A copy of the data whose level screens lie far below the canvas (the game reads only
    regular files, so it is a real copy)."""
    copy = os.path.join(work, "assets")
    shutil.copytree(os.path.join(ROOT, "assets"), copy)
    for name in LEVEL_SCREENS:
        path = os.path.join(copy, name)
        with open(path, encoding="utf-8") as f:
            screen = json.load(f)
        for child in screen.get("children", []):
            r = child.setdefault("rect", {})
            x, y = r.get("anchoredPosition", [0, 0])
            r["anchoredPosition"] = [x, y + 5000]
        with open(path, "w", encoding="utf-8") as f:
            json.dump(screen, f)
    return copy


def backdrop_run():
    steps = into_level(BACKDROP_LEVEL) + start_driving() + [{"wait": 10}, {"screenshot": BACKDROP}]
    return ["backdrop"], (960, 540), None, steps


def main(argv=None):
    parser = argparse.ArgumentParser(description="Renders the screens and levels into docs/screenshots.")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "dev"),
                        help="the build folder holding apps/trainsim/trainsim (default: build/dev)")
    parser.add_argument("--only", default="", help="only the runs with a picture whose name starts so")
    args = parser.parse_args(argv)
    game = os.path.join(args.build, "apps", "trainsim", "trainsim")
    if not os.access(game, os.X_OK):
        sys.exit(f"gallery.py: no game at {game}; build it first (cmake --build --preset dev)")
    prefix = []
    if not os.environ.get("DISPLAY"):
        if shutil.which("xvfb-run") is None:
            sys.exit("gallery.py: no DISPLAY and no xvfb-run to make one")
        prefix = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    os.makedirs(OUT, exist_ok=True)

    os.makedirs(os.path.dirname(BACKDROP), exist_ok=True)

    failed = []
    for names, (w, h), dt, steps in [backdrop_run(), *runs()]:
        if args.only and not any(n.startswith(args.only) for n in names):
            continue
        with tempfile.TemporaryDirectory(prefix="trainsim-gallery-") as work:
            scenario = os.path.join(work, "scenario.json")
            with open(scenario, "w", encoding="utf-8") as f:
                json.dump({"steps": steps}, f, indent=1)
            command = prefix + [game, "--scenario", scenario, "--trace", os.path.join(work, "trace.jsonl"),
                                "--data-dir", os.path.join(work, "data"), "--window", f"{w}x{h}"]
            if dt:
                command += ["--dt", str(dt)]
            if names == ["backdrop"]:
                command += ["--assets", off_picture_assets(work)]
            print("gallery.py:", ", ".join(names), flush=True)
            done = subprocess.run(command, env=env, cwd=ROOT, capture_output=True, text=True)
            if done.returncode != 0:
                failed.append(names)
                print(done.stdout[-2000:], done.stderr[-2000:], sep="\n", file=sys.stderr)
                continue
            for name in names:
                shrink(BACKDROP if name == "backdrop" else os.path.join(OUT, name + ".png"))

    pictures = sorted(f for f in os.listdir(OUT) if f.endswith(".png"))
    total = sum(os.path.getsize(os.path.join(OUT, f)) for f in pictures)
    print(f"gallery.py: {len(pictures)} pictures, {total / 1024 / 1024:.2f} MB in {os.path.relpath(OUT, ROOT)}")
    if failed:
        sys.exit(f"gallery.py: runs failed: {failed}")
    if total > LIMIT:
        sys.exit(f"gallery.py: the pictures take {total} bytes, over the {LIMIT} the gallery may take")


if __name__ == "__main__":
    main()
