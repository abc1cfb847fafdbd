/*
 * Reads the outdoor scene list from a file or from text and checks it strictly before handing it
 * out. Load and Parse differ only in where the text comes from; both end in Finish, which runs
 * Build over the parsed JSON. Build stops at the first bad entry by throwing an error that carries
 * its JSON path. The caller's list is replaced only when the whole list is good, so there is no
 * partial result.
 */
#include "screens/common/OutdoorScenes.h"

#include "engine/core/Content.h"
#include "engine/core/FieldTraits.h"

#include <memory>

namespace {

using Scenes = std::vector<OutdoorScene>;

std::shared_ptr<Scenes> Build(const qb::Json& j) {
    // Throws and so does not return; the code after each check relies on that when it dereferences
    // `list`, `name` or `price`.
    auto fail = [](const std::string& where, const std::string& what) {
        throw qb::ContentError(where, what);
    };
    if (!j.is_object())
        fail("", "expected an object with an array \"scenes\"");
    auto list = j.find("scenes");
    if (list == j.end() || !list->is_array())
        fail("/scenes", "expected an array of scenes");
    if (list->empty())
        fail("/scenes", "the list of outdoor scenes is empty: the menu would have no page");
    auto out = std::make_shared<Scenes>();
    for (size_t i = 0; i < list->size(); ++i) {
        const qb::Json& e = (*list)[i];
        const std::string at = "/scenes/" + std::to_string(i);
        if (!e.is_object())
            fail(at, "expected an object");
        OutdoorScene s;
        auto name = e.find("scene");
        if (name == e.end() || !name->is_string() || name->get<std::string>().empty())
            fail(at + "/scene", "expected the scene's name");
        s.scene = name->get<std::string>();
        auto price = e.find("price");
        // The type is tested before the value is read, so 2.5 and "5" are rejected. The upper
        // limit of 1000000000 also keeps the cast to int below from overflowing.
        if (price == e.end() || !price->is_number_integer() || price->get<long long>() < 0 ||
            price->get<long long>() > 1000000000)
            fail(at + "/price", "expected a whole number of coins, 0 or more");
        s.price = int(price->get<long long>());
        // The scene's name stands in when there is no title; a title that is present but empty is
        // kept as it is.
        s.title = s.scene;
        if (auto t = e.find("title"); t != e.end()) {
            if (!t->is_string())
                fail(at + "/title", "expected a text");
            s.title = t->get<std::string>();
        }
        if (auto p = e.find("picture"); p != e.end()) {
            if (!p->is_string())
                fail(at + "/picture", "expected a sprite path");
            s.picture = p->get<std::string>();
        }
        if (auto c = e.find("color"); c != e.end()) {
            qb::LoadContext ctx;
            // A bad colour is reported again under this entry's path, such as /scenes/2/color.
            // Exceptions of other types pass through.
            try {
                qb::FieldTraits<qb::Color>::FromJson(s.color, *c, ctx);
            } catch (const qb::ContentError&) {
                fail(at + "/color", "expected a colour (\"#rrggbb\")");
            }
        }
        // Compares with the entries accepted so far, so the later duplicate is the one reported:
        // equal names at 0 and 2 give /scenes/2/scene.
        for (const OutdoorScene& other : *out)
            if (other.scene == s.scene)
                fail(at + "/scene", "\"" + s.scene + "\" is listed twice");
        out->push_back(std::move(s));
    }
    return out;
}

bool Finish(const std::shared_ptr<qb::ParsedContent>& parsed, Scenes& out, std::string& error) {
    auto built = qb::BuildContent<Scenes>(*parsed, Build, error);
    if (!built)
        return false;
    // Reached only after a successful build; on failure `out` keeps its old content.
    out = std::move(*built);
    return true;
}

} // namespace

bool OutdoorScenes::Load(const std::string& contentRoot, Scenes& out, std::string& error) {
    auto parsed = qb::ParseContentFile(contentRoot + "/" + kFile);
    if (!parsed->error.empty()) {
        error = parsed->error;
        return false;
    }
    parsed->file = kFile; // errors name the file as the content does
    return Finish(parsed, out, error);
}

bool OutdoorScenes::Parse(const std::string& file, const std::string& text, Scenes& out,
                          std::string& error) {
    return Finish(qb::ParseContentText(file, text), out, error);
}
