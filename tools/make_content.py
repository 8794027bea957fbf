#!/usr/bin/env python3
"""Writes the game's generated content under assets/: the scenery textures and materials, the
train templates, the driving panel, the gameplay screen, the message popup and the ten levels.

The tables at the top are what a designer tunes; run `python3 tools/make_content.py` after a
change and commit the output (`python3 tools/make_content.py OUT` writes into OUT instead, which
is how the tests compare it with the committed files). Track objects are placed by distance along the level's rail with
RailMarker, so the routes can change without moving anything by hand."""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from format_json import render  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets")

# ----- the ten levels
# route: (length in metres, turn in degrees; + is left); stations: distances of the stops;
# limits (optional): (distance, km/h) of lower limits along the line that the HUD warns of.
LEVELS = [
    dict(limit=100, stations=[700], route=[(500, 0), (300, 18), (500, 0), (250, -15), (200, 0)],
         objective="Drive to the station and stop at the platform until the bar fills, then run on to the finish. Keep under 100 km/h."),
    dict(limit=95, stations=[900], route=[(600, 0), (350, -25), (450, 0), (300, 20), (400, 0)],
         objective="Stop at the station until the bar fills, then bring the train to the finish. Keep under 95 km/h.",
         secondary=["The line curves ahead: ease off the throttle before the bend."], relay=550),
    dict(limit=90, stations=[1100], route=[(500, 0), (400, 30), (600, 0), (350, -30), (400, 0), (250, 15), (500, 0)],
         objective="One stop on the way: wait at the platform until the bar fills, then reach the finish. Keep under 90 km/h."),
    dict(limit=85, stations=[900, 2000], route=[(600, 0), (400, -30), (500, 0), (400, 35), (600, 0), (300, -20), (700, 0)],
         objective="Serve both stations, stopping until each bar fills, then reach the finish. Keep under 85 km/h.",
         cutscene=4.0),
    dict(limit=80, stations=[1000, 2300], route=[(700, 0), (450, 35), (600, 0), (400, -40), (700, 0), (350, 25), (800, 0)],
         objective="Two stops today: wait at each platform until the bar fills, then reach the finish. Keep under 80 km/h."),
    dict(limit=75, stations=[1200, 2600], route=[(600, 0), (450, -40), (700, 0), (450, 45), (700, 0), (400, -30), (600, 0), (500, 0)],
         objective="Serve both stations and reach the finish. The limit is 75 km/h: watch the curves.",
         secondary=["Second station ahead: start braking early."], relay=1800),
    dict(limit=70, stations=[1100, 2700], route=[(700, 0), (500, 45), (600, 0), (450, -50), (800, 0), (400, 35), (600, 0), (450, -25), (400, 0)],
         objective="Two stations on a winding line. Stop at each until the bar fills, then reach the finish. Keep under 70 km/h."),
    dict(limit=65, stations=[1000, 2300, 3600], route=[(600, 0), (500, -50), (600, 0), (450, 50), (700, 0), (500, -45), (600, 0), (400, 40), (650, 0)],
         objective="Three stations before the finish. Stop at each until the bar fills. Keep under 65 km/h."),
    dict(limit=60, stations=[1200, 2700, 4000], route=[(700, 0), (500, 55), (700, 0), (500, -55), (700, 0), (450, 45), (700, 0), (450, -40), (800, 0)],
         objective="A long run with three stops. Stop at each platform until the bar fills, then reach the finish. Keep under 60 km/h."),
    dict(limit=55, stations=[1300, 3000, 4500], route=[(800, 0), (500, -60), (700, 0), (550, 60), (800, 0), (500, -50), (700, 0), (450, 45), (1000, 0)],
         objective="The final line: three stations and tight curves. Stop at each until the bar fills. Keep under 55 km/h."),
]

# The stations' names, level by level in the order the line reaches them: each platform's name
# board shows its own.
STATION_NAMES = [
    ["Millbrook"],
    ["Ashford Vale"],
    ["Kestrel Bay"],
    ["Hollins Cross", "Redmoor"],
    ["Linden Park", "Eastwater"],
    ["Fernhill", "Stonegate"],
    ["Birchwood", "Harrow Quay"],
    ["Oakley Road", "Pine Hollow", "Marlow End"],
    ["Westbury", "Glen Carrow", "Highfield"],
    ["Summit Halt", "Frost Ridge", "Northpoint"],
]

# Seconds allotted per level: the autopilot's time over 0.67, so that it finishes with about a
# third left (the tests hold it between 20 % and 45 %).
TIMES = [125, 145, 205, 260, 310, 355, 415, 460, 540, 640]

# Coins paid for completing each level (a quarter of it for a failure), and for a video.
REWARDS = [100, 120, 150, 180, 220, 260, 300, 350, 400, 500]
VIDEO_REWARD = 150

# How each train is dressed in the desktop picture (assets/looks.json): its livery and build.
LOOKS = {
    "Regional": dict(livery="#2f6fb3", trim="#f4f4f0", roof="#5d646d", wagon="#2f6fb3", nose="flat",
                     wagons="coach", electric=True),
    "Express": dict(livery="#c23b30", trim="#f2f2f2", roof="#e9e9e6", wagon="#d8d8d4", nose="streamlined",
                    wagons="coach", electric=True),
    "Freight": dict(livery="#3d7a3a", trim="#f2c230", roof="#2c332c", wagon="#8a4a2c", nose="hood",
                    wagons="van", electric=False),
    "Mountain": dict(livery="#d59a2c", trim="#7a2a1c", roof="#f1ede2", wagon="#d59a2c", nose="railcar",
                     wagons="coach", electric=False),
}
# The line-side objects the desktop picture dresses, by name.
DRESSINGS = {"Red 1": "signal", "Red 2": "signal", "Green 1": "signal", "Green 2": "signal",
             "Platform": "platform", "Finish Board": "finish", "Stop": "stop-mark", "Limit Sign": "speed-board",
             "Palm": "tree", "Rock": "rock"}
# The levels whose line runs under wires: masts and a contact wire along it.
ELECTRIFIED = [1, 2, 4, 5, 7, 8, 10]

TRAINS = [
    dict(name="Regional", top=120, unit="kph", body="#2f6fb3", wagons=2, price=0,
         info="A dependable commuter train: steady acceleration, easy to stop at the platform."),
    dict(name="Express", top=160, unit="kph", body="#c23b30", wagons=3, price=600,
         info="The fastest train on the line. Mind the speed limits: it gets there quickly."),
    dict(name="Freight", top=100, unit="mph", body="#3d7a3a", wagons=3, price=1200,
         info="A heavy freight locomotive from overseas; its speedometer reads in miles per hour."),
    dict(name="Mountain", top=90, unit="kph", body="#d59a2c", wagons=1, price=2000,
         info="A short mountain railcar built for steep, winding routes."),
]

# The chase camera: high over the train's roof so that the locomotive shows whole in the
# middle of the picture above the driving panel; and the daytime sky it clears to (the fog
# fades the far scenery into it).
CHASE_CAMERA = dict(distance=18, height=10, lookAhead=10)
# The other views the camera key steps through (distances along the train's heading from the
# locomotive's pivot on the rail; a negative distance is ahead of it). Cab: the driver's eye in
# the cab at the locomotive's front, looking down the line. Side: level with the locomotive's
# middle, off its left side (the platforms are on its right), nearer than the lineside palms.
CAB_CAMERA = dict(distance=-6.9, height=3.3, lookAhead=60)
SIDE_CAMERA = dict(distance=0, height=3, side=-14, lookAhead=0, lookHeight=2)
SKY = "#9cc8eeff"

THEMES = {
    "Palms": ("GreenPalms", "#2e8b3a", "#1f5f28", "WhitePalms", "#e8eef2", "#c9d4dc"),
    "Terrain": ("GreenSurface", "#5f9e3f", "#4b7f31", "SnowSurface", "#f2f5f8", "#dbe3ea"),
    "Mountains": ("GreenMountains", "#6b7f5a", "#4f5f43", "SnowMountains", "#ffffff", "#b9c3cc"),
    "Rocks": ("GreenRocks", "#7d7768", "#5e594d", "SnowRocks", "#d8dde2", "#aab3bb"),
}


def write(out, path, data):
    full = os.path.join(out, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(render(data) + "\n")


def full_rect():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def rect(x, y, w, h, anchor=(0.5, 0.5), pivot=None):
    r = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": [x, y], "sizeDelta": [w, h]}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def text(name, value, r, size=40, color="#ffffffff", align="MiddleCenter", active=True):
    o = {"name": name, "rect": r,
         "components": [{"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color}]}
    if not active:
        o["active"] = False
    return o


def button(name, label, r, color="#2f7dd1ff", calls=None, size=40):
    b = {"type": "Button"}
    if calls:
        b["onClick"] = calls
    return {"name": name, "rect": r, "components": [{"type": "Image", "color": color, "cornerRadius": BUTTON_CORNER}, b],
            "children": [text("Label", label, full_rect(), size)]}


# ----- the screens' look: rounded panels and buttons, and icons drawn from their shapes

BUTTON_CORNER = 24
PANEL_CORNER = 40
COIN_GOLD = "#ffc83aff"


def icon(name, shape, r, color="#ffffffff", active=True):
    o = {"name": name, "rect": r, "components": [{"type": "Icon", "shape": shape, "color": color}]}
    if not active:
        o["active"] = False
    return o


def coin_icon(r):
    return icon("Coin Icon", "Coin", r, COIN_GOLD)


def pulse(b):
    """The button grows and shrinks while shown, to draw the eye to it."""
    b["components"].append({"type": "SimpleButtonScaleUIHandler"})
    return b


def mesh(name, shape, material=None, color=None, position=(0, 0, 0), scale=(1, 1, 1), rotation=None,
         active=True, extra=None):
    r = {"type": "MeshRenderer", "mesh": shape}
    if material:
        r["material"] = "$materials/" + material
    if color:
        r["color"] = color
    t = {"position": list(position), "scale": list(scale)}
    if rotation:
        t["rotation"] = list(rotation)
    o = {"name": name, "transform": t, "components": [r] + (extra or [])}
    if not active:
        o["active"] = False
    return o


# ----- scenery look

def scenery_assets(out):
    for material, (green, g1, g2, snow, s1, s2) in THEMES.items():
        write(out, f"textures/{green}.json", {"pattern": "noise", "base": g1, "accent": g2, "scale": 4, "seed": 3})
        write(out, f"textures/{snow}.json", {"pattern": "noise", "base": s1, "accent": s2, "scale": 4, "seed": 5})
        write(out, f"materials/{material}.json", {"color": "#ffffff", "mainTexture": f"$textures/{green}"})
    write(out, "textures/Concrete.json", {"pattern": "noise", "base": "#9a9a96", "accent": "#85857f", "scale": 2, "seed": 9})
    write(out, "materials/Platform.json", {"color": "#ffffff", "mainTexture": "$textures/Concrete"})


# ----- trains

def train(t):
    wagons = []
    children = [
        mesh("Body", "Box", color=t["body"], position=(0, 2.2, 0), scale=(3, 3.4, 15)),
        mesh("Cab", "Box", color="#20262e", position=(0, 3.2, 6.6), scale=(2.8, 1.2, 1.6)),
        mesh("Headlight Left", "Sphere", color="#fff6c8", position=(-0.9, 1.4, 7.55), scale=(0.4, 0.4, 0.2), active=False),
        mesh("Headlight Right", "Sphere", color="#fff6c8", position=(0.9, 1.4, 7.55), scale=(0.4, 0.4, 0.2), active=False),
        {"name": "Horn", "components": [{"type": "AudioSource", "clip": "$audio/TrainHorn", "volume": 0.8}]},
    ]
    for i in range(t["wagons"]):
        wagons.append(f"@Wagon {i + 1}")
        children.append({
            "name": f"Wagon {i + 1}", "tag": "Wagon",
            "transform": {"position": [0, 0, -16.5 * (i + 1)]},
            "components": [{"type": "BoxCollider", "isTrigger": False, "center": [0, 2, 0], "size": [3, 4, 15]}],
            "children": [mesh("Body", "Box", color="#8b9199", position=(0, 2.1, 0), scale=(2.9, 3.2, 14.6))]})
    return {
        "name": t["name"], "tag": "Train",
        "components": [
            {"type": "BoxCollider", "isTrigger": False, "center": [0, 2, 0], "size": [3, 4, 15]},
            {"type": "TrainController", "topSpeed": t["top"], "lights": ["@Headlight Left", "@Headlight Right"],
             "hornSource": "@Horn:AudioSource", "wagons": wagons, "wagonGap": 16.5},
            {"type": "TrainSpeedMonitor", "speedUnit": t["unit"]},
        ],
        "children": children,
    }


# ----- the driving panel

# The train's sounds: each one's field on TrainSounds and its source (one per clip of that name).
TRAIN_SOUNDS = {
    "Traction": ("traction", {"volume": 0.5, "loop": True}),
    "BrakeSqueal": ("brakeSqueal", {"volume": 0.35, "loop": True}),
    "RailClatter": ("railClatter", {"volume": 0.5}),
    "StationChime": ("stationChime", {"volume": 0.7}),
    "OverspeedWarning": ("overspeedWarning", {"volume": 0.6, "loop": True}),
}


def train_sounds():
    sounds = {"type": "TrainSounds", "panel": "@:DemoUI_v3", "jointSpacing": 25}
    for name, (field, _) in TRAIN_SOUNDS.items():
        sounds[field] = f"@Sounds/{name}:AudioSource"
    return sounds


def panel():
    demo = {"type": "DemoUI_v3", "maxSpeedSlider": "@Throttle:Slider", "accelerationSlider": "@Acceleration:Slider",
            "brakeSlider": "@Brake:Slider", "SpeedWarning": "@Speed Warning:Image"}

    def slider(name, label, x, lo, hi, value):
        # Clear of the strip a bottom banner takes (50 px high, across the middle).
        return {"name": name, "rect": rect(x, -150, 420, 60, anchor=(0.5, 1)),
                "components": [{"type": "Image", "color": "#00000088", "cornerRadius": 30},
                               {"type": "Slider", "minValue": lo, "maxValue": hi, "value": value}],
                "children": [text("Caption", label, rect(0, -60, 420, 50), 32)]}

    return {
        "name": "GpButtons", "rect": full_rect(),
        # The driving controls come before the panel, so a key works the train in the same frame;
        # the sounds after it, so they hear the speed the panel has just judged.
        "components": [{"type": "Canvas", "sortingOrder": 20},
                       {"type": "DrivingControls", "throttle": "@Throttle:Slider", "brake": "@Brake:Slider",
                        "lights": "@Lights:Button", "horn": "@Horn:Button"}, demo, train_sounds()],
        "children": [
            # The speed label is the panel's first text: the train's readout writes there.
            text("Speed", "0 KPH", rect(0, 60, 500, 90, anchor=(0.5, 0)), 72),
            {"name": "Speed Warning", "active": False, "rect": rect(0, 150, 700, 70, anchor=(0.5, 0)),
             "components": [{"type": "Image", "color": "#e0262bff", "raycastTarget": False, "cornerRadius": 20}],
             "children": [text("Label", "SPEED LIMIT!", full_rect(), 48)]},
            slider("Throttle", "Throttle", -520, 0, 160, 0),
            slider("Acceleration", "Acceleration", 0, 0, 10, 5),
            slider("Brake", "Brake", 520, 0, 1, 0),
            button("Lights", "Lights", rect(-100, 120, 160, 90, anchor=(1, 0.5)), "#3b4a5cff",
                   [{"target": "@", "call": "DemoUI_v3.ToggleLights"}]),
            button("Horn", "Horn", rect(-100, 240, 160, 90, anchor=(1, 0.5)), "#3b4a5cff",
                   [{"target": "@", "call": "DemoUI_v3.Honk"}]),
            {"name": "Sounds", "children": [
                {"name": name, "components": [dict({"type": "AudioSource", "clip": f"$audio/{name}"}, **source)]}
                for name, (_, source) in TRAIN_SOUNDS.items()]},
        ],
    }


# ----- the gameplay screen (the result and pause screens are filled in by their own module)

def result_screen(name, title, handler, buttons, counts=True, labels=()):
    """A result or pause screen: a shade over the level and a panel that pops in, with its
    labels and buttons; the handler's references point into it. `labels` are (field, label)
    pairs of further labels the handler fills in."""
    panel_children = [text("Title", title, rect(0, -230, 900, 120), 84, "#1d3b53ff")]
    for field, label in labels:
        panel_children.append(label)
        handler[field] = f"@{name}/Panel/{label['name']}:Text"
    if counts:
        panel_children += [
            text("Coins", "coins earned:\t\t0", rect(0, -90, 700, 70), 44, "#1d3b53ff", "MiddleLeft"),
            text("Total", "total coins:\t\t\t0", rect(0, -10, 700, 70), 44, "#1d3b53ff", "MiddleLeft"),
            dict(coin_icon(rect(-395, -90, 56, 56)), name="Coins Icon"),
            dict(coin_icon(rect(-395, -10, 56, 56)), name="Total Icon"),
        ]
        handler["CoinsEarned"] = f"@{name}/Panel/Coins:Text"
        handler["TotalCoinEarned"] = f"@{name}/Panel/Total:Text"
    width = 300
    left = -(len(buttons) - 1) * (width + 40) / 2
    for k, (field, label, color) in enumerate(buttons):
        button_name = field[:-3]
        b = button(button_name, label, rect(left + k * (width + 40), 190, width, 110), color)
        panel_children.append(pulse(b) if button_name == "Next" else b)
        handler[field] = f"@{name}/Panel/{button_name}:Button"
    handler["DialougRef"] = f"@{name}/Panel"
    handler["ScaleSpeed"] = 0.3
    # Above the driving panel, so that its controls cannot be used behind the screen.
    return {"name": name, "active": False, "rect": full_rect(),
            "components": [{"type": "Canvas", "sortingOrder": 30, "overrideSorting": True},
                           {"type": "Image", "color": "#00000099"}, handler],
            "children": [{"name": "Panel", "rect": rect(0, 0, 1200, 640),
                          "components": [{"type": "Image", "color": "#f4f1e8ff", "cornerRadius": PANEL_CORNER}],
                          "children": panel_children}]}


def frame(w, h, edge, color="#ffffffff"):
    """Four edges around a w x h rect, drawn over it; they never take the pointer."""
    def strip(name, x, y, sw, sh):
        return {"name": name, "rect": rect(x, y, sw, sh),
                "components": [{"type": "Image", "color": color, "raycastTarget": False}]}
    return [strip("Frame Top", 0, -(h + edge) / 2, w + 2 * edge, edge),
            strip("Frame Bottom", 0, (h + edge) / 2, w + 2 * edge, edge),
            strip("Frame Left", -(w + edge) / 2, 0, edge, h),
            strip("Frame Right", (w + edge) / 2, 0, edge, h)]


def driver_hud():
    """The driver's HUD: its own canvas over the level and the driving panel, under the result
    and pause screens and the popup. Nothing on it takes the pointer."""
    def bar(name, r, color):
        return {"name": name, "rect": r, "components": [{"type": "Image", "color": color, "raycastTarget": False}]}

    # Below the speed readout and its warning, at the top of the picture.
    gauge = bar("Stop Gauge", rect(0, 300, 750, 36, anchor=(0.5, 0)), "#00000088")
    gauge["active"] = False
    gauge["children"] = [bar("Zone", rect(0, 0, 150, 36), "#37c45a99"),
                         bar("Mark", rect(0, 0, 4, 52), "#ffffffff"),
                         bar("Front", rect(0, 0, 10, 60), "#ffd54aff")] + frame(750, 36, 3)
    return {"name": "Hud Overlay", "rect": full_rect(),
            "components": [{"type": "Canvas", "sortingOrder": 25, "overrideSorting": True},
                           {"type": "DriverHud", "NextStop": "@Hud Overlay/Hud Next Stop:Text",
                            "LimitAhead": "@Hud Overlay/Hud Limit Ahead:Text",
                            "StopGrade": "@Hud Overlay/Hud Stop Grade:Text", "StopGauge": "@Hud Overlay/Stop Gauge",
                            "GaugeZone": "@Hud Overlay/Stop Gauge/Zone:RectTransform",
                            "GaugeMark": "@Hud Overlay/Stop Gauge/Mark:RectTransform",
                            "GaugeFront": "@Hud Overlay/Stop Gauge/Front:RectTransform"}],
            "children": [
                text("Hud Next Stop", "", rect(0, 235, 1200, 64, anchor=(0.5, 0)), 52),
                gauge,
                text("Hud Limit Ahead", "", rect(-330, 195, 600, 56, anchor=(1, 0)), 38, "#ffd54aff", "MiddleRight"),
                text("Hud Stop Grade", "", rect(0, 370, 900, 70, anchor=(0.5, 0)), 56, "#ffd54aff"),
            ]}


def gameplay_canvas():
    complete = result_screen("LevelCompleteMenu", "Level Complete", {"type": "LevelCompleteMenuUIHandler"},
                             [("HomeBtn", "Home", "#666c75ff"), ("RestartBtn", "Restart", "#d18a2fff"),
                              ("NextBtn", "Next", "#2f9d4fff")])
    failed = result_screen("LevelFailMenu", "Level Failed", {"type": "LevelFailMenuUIHandler"},
                           [("HomeBtn", "Home", "#666c75ff"), ("RestartBtn", "Restart", "#d18a2fff")],
                           labels=[("FailReasonText",
                                    text("Fail Reason", "", rect(0, -150, 900, 60), 44, "#b3261eff"))])
    paused = result_screen("PauseMenu", "Paused", {"type": "PauseMenuUIHandler"},
                           [("HomeBtn", "Home", "#666c75ff"), ("RestartBtn", "Restart", "#d18a2fff"),
                            ("ResumeBtn", "Resume", "#2f9d4fff")], counts=False)
    handler = {"type": "GameplayHandler", "PauseBtn": "@Hud/Pause:Button", "PauseMenu": "@PauseMenu",
               "LevelFailMenu": "@LevelFailMenu", "LevelCompleteMenu": "@LevelCompleteMenu",
               "Levels": [f"$levels/Level{i + 1}" for i in range(len(LEVELS))],
               "ParkingImage": "@Hud/Parking:Image", "timerText": "@Hud/Timer:Text",
               "SpeedLimiterText": "@Hud/SpeedLimit:Text"}
    return {
        "name": "GameplayCanvas", "rect": full_rect(),
        "components": [{"type": "Canvas", "sortingOrder": 10}, handler],
        "children": [
            {"name": "Hud", "rect": full_rect(), "children": [
                button("Pause", "II", rect(90, 80, 120, 120, anchor=(0, 0)), "#00000088", size=56),
                text("Timer", "", rect(-330, 60, 600, 70, anchor=(1, 0)), 48, align="MiddleRight"),
                text("SpeedLimit", "", rect(-330, 130, 600, 60, anchor=(1, 0)), 40, align="MiddleRight"),
                {"name": "Parking", "active": False, "rect": rect(0, -200, 700, 40, anchor=(0.5, 1)),
                 "components": [{"type": "Image", "color": "#37c45aff", "imageType": "Filled",
                                 "fillMethod": "Horizontal", "fillAmount": 0}],
                 # The frame shows how far the bar must fill; it comes and goes with the bar.
                 "children": frame(700, 40, 4) + [
                     text("Caption", "Stay in the station until the bar is full", rect(0, -52, 900, 44), 32)]},
            ]},
            driver_hud(),
            complete,
            failed,
            paused,
        ],
    }


def main_menu():
    """The main-menu canvas: the main menu and its four sub-screens as siblings, and the
    background; only "Main Menu" and "Bg" are shown at first."""
    def screen(name, title, components, children, active=False):
        o = {"name": name, "rect": full_rect(), "components": components,
             "children": [text("Title", title, rect(0, -420, 1200, 120), 80)] + children}
        if not active:
            o["active"] = False
        return o

    menu = screen("Main Menu", "Train Sim", [{
        "type": "MainMenuUIHandler", "PlayBtn": "@Main Menu/Play:Button", "RateUsBtn": "@Main Menu/Rate Us:Button",
        "MoreAppsBtn": "@Main Menu/More Games:Button", "ShopBtn": "@Main Menu/Shop:Button",
        "CharacterSelectionBtn": "@Main Menu/Trains:Button", "SettingsBtn": "@Main Menu/Settings:Button"}], [
        pulse(button("Play", "Play", rect(0, -40, 520, 140), "#2f9d4fff", size=56)),
        button("Trains", "Trains", rect(0, 130, 520, 110), "#8a5cc2ff"),
        button("Shop", "Shop", rect(-290, 280, 260, 110), "#d18a2fff"),
        button("Settings", "Settings", rect(290, 280, 260, 110), "#666c75ff"),
        button("Rate Us", "Rate Us", rect(-760, 440, 260, 90), "#2f7dd1ff", size=34),
        button("More Games", "More Games", rect(760, 440, 260, 90), "#2f7dd1ff", size=34),
    ], active=True)
    level_buttons = []
    for i in range(len(LEVELS)):
        col, row = i % 5, i // 5
        b = button(f"Level {i + 1}", str(i + 1), rect(-480 + col * 240, -80 + row * 240, 200, 200), "#3a9c4fff",
                   [{"target": "@Level Selection", "call": "LevelSelectionUIHandler.PlayLevel", "args": [i]}], size=64)
        # Laid out locked: grey, with its padlock, until the stored progress enables it.
        b["components"][1]["interactable"] = False
        lock_path = f"@Level Selection/Levels/Level {i + 1}"
        b["components"].append({"type": "LockedMark", "control": f"{lock_path}:Button", "mark": f"{lock_path}/Lock"})
        b["children"].append(icon("Lock", "Lock", rect(58, 58, 84, 84), "#e8b23aff"))
        level_buttons.append(b)
    levels = screen("Level Selection", "Select Level", [{
        "type": "LevelSelectionUIHandler", "BackBtn": "@Level Selection/Back:Button",
        "RewardedBtn": "@Level Selection/Unlock:Button",
        "Levels": [f"@Level Selection/Levels/Level {i + 1}:Button" for i in range(len(LEVELS))]}], [
        {"name": "Levels", "rect": full_rect(), "children": level_buttons},
        button("Unlock", "Watch a video: unlock a level", rect(0, 400, 700, 100), "#c2892fff", size=36),
        button("Back", "Back", rect(-760, -440, 260, 110), "#666c75ff"),
    ])

    def rewarded(name, label, r, action, reward_target, reward_call):
        """A rewarded-video button: its click names its action, its reward is the screen's."""
        b = button(name, label, r, "#c2892fff", size=34)
        b["components"][1]["onClick"] = [{"target": f"@{reward_target}/{name}",
                                          "call": "SimpleRewardedVideoHandler.ShowRewardedVideo",
                                          "args": [action]}]
        b["components"].append({"type": "SimpleRewardedVideoHandler", "CurrentRewardedVideoAction": action,
                                "RewardedAction": [{"target": f"@{reward_target}", "call": reward_call}]})
        return b

    def coins(at_screen):
        amount_rect = {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [30, 0], "sizeDelta": [-60, 0]}
        return {"name": "Coins", "rect": rect(-200, 70, 360, 80, anchor=(1, 0)),
                "components": [{"type": "Image", "color": "#00000066", "cornerRadius": PANEL_CORNER}],
                "children": [coin_icon(rect(-135, 0, 60, 60)),
                             dict(text("Amount", "0", amount_rect, 44, "#ffd54aff"),
                                  components=[{"type": "Text", "text": "0", "fontSize": 44,
                                               "alignment": "MiddleCenter", "color": "#ffd54aff"},
                                              {"type": "CurrenyUpdateUIHandler",
                                               "CurrencyText": f"@{at_screen}/Coins/Amount:Text"}])]}

    # The level screen's unlock button pays one more level.
    levels["children"][2] = rewarded("Unlock", "Watch a video: unlock a level", rect(0, 400, 700, 100),
                                     "UnlockLevel", "Level Selection", "LevelSelectionUIHandler.UnlockNextLevel")
    menu["children"].append(coins("Main Menu"))

    trains = screen("Character Selection", "Select Train", [{
        "type": "CharacterSelectionUIHandler", "LeftBtn": "@Character Selection/Left:Button",
        "RightBtn": "@Character Selection/Right:Button", "SelectBtn": "@Character Selection/Select:Button",
        "BackBtn": "@Character Selection/Back:Button", "UnlockCharacterBtn": "@Character Selection/Unlock:Button",
        "CharacterInfo": "@Character Selection/Info:Text", "CharacterName": "@Character Selection/Name:Text",
        "CharacterCost": "@Character Selection/Cost/Price:Text"},
        {"type": "ChosenTrainMark", "Screen": "@Character Selection:CharacterSelectionUIHandler",
         "Mark": "@Character Selection/Chosen"}], [
        button("Left", "<", rect(-760, 0, 140, 200), "#00000088", size=90),
        button("Right", ">", rect(760, 0, 140, 200), "#00000088", size=90),
        text("Name", "", rect(0, 250, 1000, 90), 64),
        text("Info", "", rect(0, 340, 1300, 90), 34),
        {"name": "Cost", "rect": rect(0, -300, 420, 80),
         "components": [{"type": "Image", "color": "#00000088", "cornerRadius": PANEL_CORNER}],
         "children": [coin_icon(rect(-160, 0, 60, 60)),
                      text("Price", "0", {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [30, 0],
                                          "sizeDelta": [-60, 0]}, 48, "#ffd54aff")]},
        # The train on show is the one the player drives.
        icon("Chosen", "Check", rect(0, 160, 90, 90), "#2f9d4fff", active=False),
        button("Select", "Select", rect(0, 450, 360, 100), "#2f9d4fff"),
        button("Unlock", "Unlock", rect(0, 450, 360, 100), "#d18a2fff"),
        rewarded("Free Coins", "Video: +%d coins" % VIDEO_REWARD, rect(600, 450, 420, 100),
                 "TrainCoins", "Character Selection", "CharacterSelectionUIHandler.RewardedVideoCompleteAction"),
        button("Back", "Back", rect(-760, -440, 260, 110), "#666c75ff"),
        coins("Character Selection"),
    ])
    shop = screen("Shop", "Shop", [{"type": "ShopUIHandler", "BackBtn": "@Shop/Back:Button"}], [
        text("Offer", "Watch a short video and earn %d free coins." % VIDEO_REWARD, rect(0, -120, 1400, 90), 48),
        rewarded("Free Coins", "Watch a video", rect(0, 60, 520, 140), "ShopCoins", "Shop",
                 "ShopUIHandler.RewardedVideoCompleteAction"),
        button("Back", "Back", rect(-760, -440, 260, 110), "#666c75ff"),
        coins("Shop"),
    ])
    settings = screen("Settings", "Settings", [{
        "type": "SettingsUIHandler", "GraphicsSettingsDropDown": "@Settings/Graphics:Dropdown",
        "PostProcessingToggle": "@Settings/Post Processing:Toggle", "SoundSlider": "@Settings/Sound:Slider",
        "MusicSlider": "@Settings/Music:Slider", "BackBtn": "@Settings/Back:Button"}], [
        text("Graphics Label", "Graphics", rect(-300, -200, 400, 80), 44, align="MiddleRight"),
        {"name": "Graphics", "rect": rect(200, -200, 480, 90),
         "components": [{"type": "Image", "color": "#2f7dd1ff", "cornerRadius": BUTTON_CORNER},
                        {"type": "Dropdown", "options": ["High", "Medium", "Low"], "value": 1,
                         "captionText": "@Settings/Graphics/Caption:Text"}],
         "children": [text("Caption", "Medium", full_rect(), 40)]},
        text("Post Label", "Post-processing", rect(-300, -60, 400, 80), 44, align="MiddleRight"),
        {"name": "Post Processing", "rect": rect(60, -60, 90, 90),
         "components": [{"type": "Image", "color": "#2f9d4fff"}, {"type": "Toggle", "isOn": True}]},
        text("Sound Label", "Sound", rect(-300, 80, 400, 80), 44, align="MiddleRight"),
        {"name": "Sound", "rect": rect(200, 80, 480, 60),
         "components": [{"type": "Image", "color": "#00000088", "cornerRadius": 30},
                        {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1}]},
        text("Music Label", "Music", rect(-300, 200, 400, 80), 44, align="MiddleRight"),
        {"name": "Music", "rect": rect(200, 200, 480, 60),
         "components": [{"type": "Image", "color": "#00000088", "cornerRadius": 30},
                        {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1}]},
        button("Back", "Back", rect(-760, -440, 260, 110), "#666c75ff"),
    ])

    return {"name": "MainMenuCanvas", "rect": full_rect(), "components": [{"type": "Canvas", "sortingOrder": 0}],
            "children": [
                {"name": "Bg", "rect": full_rect(), "components": [{"type": "Image", "color": "#1d3b53ff"}],
                 # A level as it looks, rendered by tools/gallery.py, dimmed so the menu reads over it.
                 "children": [{"name": "Backdrop", "rect": full_rect(),
                               "components": [{"type": "Picture", "file": "pictures/MenuBackdrop.png",
                                               "color": "#c8d4e0ff"}]},
                              {"name": "Backdrop Shade", "rect": full_rect(),
                               "components": [{"type": "Image", "color": "#0d1b2a73", "raycastTarget": False}]}]},
                menu, levels, trains, shop, settings]}


def popup():
    return {
        "name": "Dialoug Popup", "rect": full_rect(),
        "components": [{"type": "Canvas", "sortingOrder": 500},
                       {"type": "DialougPopupHandler", "DialougRef": "@Panel", "HeadingText": "@Panel/Heading:Text",
                        "MessageText": "@Panel/Message:Text", "OkBtn": "@Panel/Ok:Button", "ScaleSpeed": 0.3}],
        "children": [
            {"name": "Shade", "rect": full_rect(), "components": [{"type": "Image", "color": "#00000080"}]},
            {"name": "Panel", "rect": rect(0, 0, 1100, 620),
             "components": [{"type": "Image", "color": "#f4f1e8ff", "cornerRadius": PANEL_CORNER}],
             "children": [
                 text("Heading", "", rect(0, -230, 1000, 90), 64, "#1d3b53ff"),
                 text("Message", "", rect(0, -20, 980, 280), 40, "#1d3b53ff"),
                 button("Ok", "OK", rect(0, 220, 300, 110), "#2f9d4fff"),
             ]},
        ],
    }


# ----- levels

def marker(distance, lateral=0.0, height=0.0):
    return {"type": "RailMarker", "track": "@Track:RailTrack", "distance": distance, "offset": [lateral, height, 0]}


def placed(name, distance, lateral=0.0, height=0.0, children=None, components=None, active=True, tag=None):
    o = {"name": name, "components": [marker(distance, lateral, height)] + (components or [])}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    return o


def trigger(size):
    return {"type": "BoxCollider", "isTrigger": True, "center": [0, 2, 0], "size": list(size)}


def station(distance, path, name):
    """A stop: platform (its Text the name on its board), stop volume, the guard beyond it and two
    red and two green signals; `path` is where the station's group sits in the level, for its
    references."""
    def lamp(name, at, color, active=True):
        return placed(name, at, 4, 0, [mesh("Lamp", "Sphere", color=color, position=(0, 5, 0), scale=(0.8, 0.8, 0.8))],
                      active=active)

    stop = placed("Stop", distance, components=[
        trigger((8, 6, 25)),
        {"type": "StationDropPoint", "NextStations": f"@{path}/Next",
         "GreenLight1": f"@{path}/Green 1", "GreenLight2": f"@{path}/Green 2",
         "RedLight1": f"@{path}/Red 1", "RedLight2": f"@{path}/Red 2",
         "Station1FailCube": f"@{path}/Guard"}])
    return [
        placed("Platform", distance, 6.5, 0, [mesh("Deck", "Box", "Platform", position=(0, 0.6, 0), scale=(5, 1.2, 60))],
               components=[{"type": "Text", "text": name}]),
        stop,
        # Past the platform: entered before the stop is served, it fails the level.
        placed("Guard", distance + 32, components=[trigger((8, 6, 6)),
                                                   {"type": "LevelFailCube", "reason": "Ran past the station"}]),
        lamp("Red 1", distance + 14, "#e0262b"),
        lamp("Red 2", distance - 14, "#e0262b"),
        lamp("Green 1", distance + 14, "#2fd15a", active=False),
        lamp("Green 2", distance - 14, "#2fd15a", active=False),
    ]


def route_part(stations, names, n, finish, prefix=""):
    """Station n and, inside its Next group, the rest of the route: each part appears only once
    the stop before it has been served."""
    if n == len(stations):
        return {"name": "Finish", "children": [
            placed("Finish Line", finish, components=[trigger((8, 6, 25)), {"type": "LevelCompleteScript"}]),
            placed("Finish Board", finish + 14, -5, 0,
                   [mesh("Board", "Box", color="#f2f2f2", position=(0, 4, 0), scale=(0.3, 2, 4))]),
        ]}
    name = f"Station {n + 1}"
    path = prefix + name
    rest = route_part(stations, names, n + 1, finish, path + "/Next/")
    return {"name": name, "children": station(stations[n], path, names[n]) +
            [{"name": "Next", "active": False, "children": [rest]}]}


def scenery(length):
    objects = [mesh("Ground", "Plane", "Terrain", position=(0, -0.05, 0), scale=(4000, 1, 4000))]
    d, k = 60, 0
    while d < length - 40:
        side = 1 if k % 2 == 0 else -1
        objects.append(placed(f"Palm {k + 1}", d, side * (16 + (k * 7) % 11), 0, [
            mesh("Trunk", "Cylinder", "Palms", position=(0, 3, 0), scale=(0.6, 6, 0.6)),
            mesh("Crown", "Sphere", "Palms", position=(0, 6.8, 0), scale=(4.5, 2.4, 4.5))]))
        if k % 3 == 0:
            objects.append(placed(f"Rock {k // 3 + 1}", d + 30, -side * (12 + k % 5), 0,
                                  [mesh("Stone", "Sphere", "Rocks", position=(0, 0.8, 0), scale=(3, 1.8, 2.4))]))
        if k % 6 == 0:
            objects.append(placed(f"Mountain {k // 6 + 1}", min(d + 80, length), side * (320 + (k * 37) % 200), 0,
                                  [mesh("Peak", "Cone", "Mountains", position=(0, 90, 0), scale=(260, 180, 260))]))
        d += 110
        k += 1
    return objects


def level(i, plan):
    length = sum(seg[0] for seg in plan["route"])
    manager = {"type": "LevelManager", "PrimaryObjectives": plan["objective"],
               "SecondaryObjectives": plan.get("secondary", []),
               "ContainsCutScene": "cutscene" in plan, "CutSceneDelay": plan.get("cutscene", 0.0),
               "PlayerSpawnPoint": "@Spawn Point", "timeAloted": TIMES[i],
               "timerScript": "@Timer:TimerScript", "SpeedLimitAllocated": plan["limit"]}
    children = [
        {"name": "Track", "components": [{"type": "RailTrack", "segments": [{"length": l, "turn": t} for l, t in plan["route"]]}]},
        placed("Spawn Point", 20),
        {"name": "Timer", "active": False, "components": [{"type": "TimerScript"}]},
    ]
    if "cutscene" in plan:
        manager["OnCutSceneEndEvent"] = [{"target": "@Welcome Banner", "call": "GameObject.SetActive", "args": [False]}]
        children.append(placed("Welcome Banner", 60, 0, 0, [mesh("Banner", "Box", color="#f0c419", position=(0, 9, 0), scale=(14, 2.5, 0.4))]))
    if "relay" in plan:
        children.append(placed("Objective Relay", plan["relay"], components=[
            trigger((10, 6, 10)),
            {"type": "GenericTriggerHandler", "withTag": True, "CollisionTag": "Train",
             "onTriggerEnter": [{"target": "@", "call": "LevelManager.ShowSecondaryObjectives", "args": [0]}]}]))
    children.append(route_part(plan["stations"], STATION_NAMES[i], 0, length - 150))
    # The end of the line: running past the finish fails the level.
    children.append(placed("End Of Line", length - 15, components=[
        trigger((8, 6, 10)), {"type": "LevelFailCube", "reason": "End of the line"}]))
    # Lower limits along the line: the HUD warns of each a kilometre ahead.
    for k, (at, kph) in enumerate(plan.get("limits", [])):
        children.append(placed(f"Limit Sign {k + 1}", at, -4, 0,
                               [mesh("Board", "Box", color="#f2f2f2", position=(0, 3, 0), scale=(0.2, 1.4, 1.4))],
                               components=[{"type": "SpeedLimitSign", "limit": kph}]))
    children.append({"name": "Scenery", "children": scenery(length)})
    return {"name": f"Level {i + 1}", "components": [manager], "children": children}


def game_scene(out):
    """The game scene's wallet takes its tables from here; the rest is read from the committed scene."""
    path = os.path.join(ROOT, "scenes", "game.json")
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    wallet = {"type": "StoreManager", "RewardPerLevel": REWARDS,
              "CostOfProduct": [t["price"] for t in TRAINS], "VideoReward": VIDEO_REWARD}
    camera = next(o for o in scene["objects"] if o["name"] == "Main Camera")
    for component in camera["components"]:
        if component["type"] == "Camera":
            component["clearColor"] = SKY
        elif component["type"] == "FollowCamera":
            component.update(CHASE_CAMERA)
    camera["components"] = [c for c in camera["components"] if c["type"] != "CameraViews"] + [
        {"type": "CameraViews", "chase": CHASE_CAMERA, "cab": CAB_CAMERA, "side": SIDE_CAMERA}]
    objects = [o for o in scene["objects"] if o["name"] != "StoreManager"]
    # Before the menu host: the menu's coin labels read the wallet as soon as it is shown.
    at = next(i for i, o in enumerate(objects) if o["name"] == "MenuHandler")
    objects.insert(at, {"name": "StoreManager", "components": [wallet]})
    # The catalogue needs the wallet's prices when it wakes; the train screen needs it at once.
    objects = [o for o in objects if o["name"] not in ("TrainCatalogue", "CharacterSelection")]
    at = next(i for i, o in enumerate(objects) if o["name"] == "MenuHandler")
    catalogue = {"type": "SelectedCharacterTraits", "SelectionCamera": "@CharacterSelection/Selection Camera",
                 "_CharacterAttributes": [
                     {"CharacterName": t["name"], "CharacterInfo": t["info"], "CharacterPrice": t["price"],
                      "CharacterObjectReference": f"@CharacterSelection/Models/{t['name']}"} for t in TRAINS]}
    objects.insert(at, {"name": "TrainCatalogue", "components": [catalogue]})
    models = []
    for k, t in enumerate(TRAINS):
        model = {"name": t["name"], "children": [
            mesh("Body", "Box", color=t["body"], position=(0, 2.2, 0), scale=(3, 3.4, 15)),
            mesh("Cab", "Box", color="#20262e", position=(0, 3.2, 6.6), scale=(2.8, 1.2, 1.6))]}
        # The first train's model is the one on show when the screen first runs.
        if k > 0:
            model["active"] = False
        models.append(model)
    objects.append({"name": "CharacterSelection", "active": False, "transform": {"position": [0, -100, 0]},
                    "children": [
                        {"name": "Selection Camera", "active": False,
                         "transform": {"position": [-14, 6, 12], "rotation": [15, 130, 0]},
                         "components": [{"type": "Camera", "depth": 1, "fieldOfView": 45}]},
                        mesh("Turntable", "Cylinder", "Platform", position=(0, 0.2, 0), scale=(24, 0.4, 24)),
                        # The models stand on the turntable's top, wheels and all.
                        # The turntable turns the train on show slowly round, once in 30 s.
                        {"name": "Models", "transform": {"position": [0, 0.4, 0]},
                         "components": [{"type": "Spin", "degreesPerSecond": 12}], "children": models}]})
    scene["objects"] = objects
    write(out, "scenes/game.json", scene)


def check_tables():
    """Stops before anything is written when a table cannot make a playable level."""
    if len(TIMES) != len(LEVELS):
        sys.exit(f"make_content.py: TIMES has {len(TIMES)} entries for {len(LEVELS)} levels")
    for i, (plan, names) in enumerate(zip(LEVELS, STATION_NAMES + [None] * len(LEVELS))):
        if names is None or len(names) != len(plan["stations"]):
            sys.exit(f"make_content.py: Level {i + 1} has {len(plan['stations'])} stations but "
                     f"{0 if names is None else len(names)} names in STATION_NAMES")
        if any(not n.strip() for n in names):
            sys.exit(f"make_content.py: Level {i + 1} has an empty station name in STATION_NAMES")
    for i, seconds in enumerate(TIMES):
        if seconds <= 0:
            sys.exit(f"make_content.py: Level {i + 1} has a time of {seconds} s in TIMES; "
                     "every level needs a time above 0")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes the game's generated content.")
    parser.add_argument("out", nargs="?", default=ROOT,
                        help="the folder to write into (default: the repository's assets/)")
    out = parser.parse_args(argv).out
    check_tables()
    scenery_assets(out)
    game_scene(out)
    for t in TRAINS:
        write(out, f"trains/{t['name']}.json", train(t))
    write(out, "looks.json", {"trains": LOOKS, "dressings": DRESSINGS,
                              "electrified": [f"Level {n}" for n in ELECTRIFIED],
                              "lineLimitField": "SpeedLimitAllocated"})
    write(out, "templates/MainMenuCanvas.json", main_menu())
    write(out, "templates/GpButtons.json", panel())
    write(out, "templates/GameplayCanvas.json", gameplay_canvas())
    write(out, "resources/Dialoug Popup.json", popup())
    for i, plan in enumerate(LEVELS):
        write(out, f"levels/Level{i + 1}.json", level(i, plan))


if __name__ == "__main__":
    main()
