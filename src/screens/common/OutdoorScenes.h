#pragma once
// OutdoorScenes: the list of exploration scenes the main menu and the scene selection offer,
// read from content/config/outdoor.json so that adding a scene is adding an entry:
//
//   { "scenes": [ { "scene": "Yard", "title": "The Yard", "price": 0,
//                   "picture": "Menu/Yard", "color": "#7cc36b" }, … ] }
//
// "scene" (the scene name, required), "price" (whole coins ≥ 0, required; 0 = free),
// "title" (caption, default: the scene name), "picture" (sprite resource path, optional),
// "color" (card colour, optional). The position in the list is the scene index of the
// unlock key "OutDoorLock" + index, so entries are only ever appended.
#include "engine/core/Math.h"

#include <string>
#include <vector>

struct OutdoorScene {
    std::string scene;
    std::string title;
    int price = 0;
    std::string picture;
    qb::Color color{0.49f, 0.76f, 0.42f, 1};
};

struct OutdoorScenes {
    static constexpr const char* kFile = "config/outdoor.json";

    /// Reads the list from the content root. On a bad file returns false with `error`
    /// naming the file and the field ("config/outdoor.json: at /scenes/1/price: …"); an
    /// empty list is an error too.
    static bool Load(const std::string& contentRoot, std::vector<OutdoorScene>& out,
                     std::string& error);
    /// The same from text (tests); `file` names it in errors.
    static bool Parse(const std::string& file, const std::string& text,
                      std::vector<OutdoorScene>& out, std::string& error);
};
