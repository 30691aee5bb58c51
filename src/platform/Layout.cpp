#include "platform/Layout.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PagedScrollView.h"
#include "platform/Picture.h"
#include "platform/RectClip.h"
#include "platform/Scene.h"
#include "platform/ScrollArea.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/ZoomView.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

namespace spotdiff {

using json = nlohmann::json;
using Vars = std::map<std::string, long long>;

namespace {

Layout* g_current = nullptr;

// The keys an object description may hold; anything else is a typo worth reporting.
const std::set<std::string> kObjectKeys = {
    "name", "tag", "active", "anchor", "pivot", "pos", "size", "offsets", "scale", "rotation",
    "image", "text", "button", "group", "clip", "scroll", "pages", "zoom", "slider", "animator",
    "audio", "components", "children", "use", "repeat", "parent", "comment",
};

struct AnchorPreset {
    const char* name;
    Vec2 min, max;
};
const AnchorPreset kAnchors[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},   {"stretch", {0, 0}, {1, 1}},
    {"top", {0.5f, 1}, {0.5f, 1}},            {"bottom", {0.5f, 0}, {0.5f, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}},           {"right", {1, 0.5f}, {1, 0.5f}},
    {"top-left", {0, 1}, {0, 1}},             {"top-right", {1, 1}, {1, 1}},
    {"bottom-left", {0, 0}, {0, 0}},          {"bottom-right", {1, 0}, {1, 0}},
    {"top-stretch", {0, 1}, {1, 1}},          {"bottom-stretch", {0, 0}, {1, 0}},
    {"left-stretch", {0, 0}, {0, 1}},         {"right-stretch", {1, 0}, {1, 1}},
    {"middle-stretch", {0, 0.5f}, {1, 0.5f}}, {"center-stretch", {0.5f, 0}, {0.5f, 1}},
};

// An error while building one object; caught at the file level and turned into a Status.
struct LayoutError {
    std::string message;
};

[[noreturn]] void fail(std::string message) { throw LayoutError {std::move(message)}; }

std::string objectPath(const GameObject& object)
{
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p && p->parent(); p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

Vec2 readVec2(const json& v, const char* what)
{
    if (v.is_number())
        return {v.get<float>(), v.get<float>()};
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<float>(), v[1].get<float>()};
    fail(std::string("\"") + what + "\" must be a number or [x, y]");
}

float readFloat(const json& v, const char* what)
{
    if (!v.is_number())
        fail(std::string("\"") + what + "\" must be a number");
    return v.get<float>();
}

bool readBool(const json& v, const char* what)
{
    if (!v.is_boolean())
        fail(std::string("\"") + what + "\" must be true or false");
    return v.get<bool>();
}

std::string readString(const json& v, const char* what, const Vars& vars)
{
    if (!v.is_string())
        fail(std::string("\"") + what + "\" must be a text");
    auto expanded = expandText(v.get<std::string>(), vars);
    if (!expanded.ok())
        fail(std::string("\"") + what + "\": " + expanded.error());
    return expanded.value();
}

void checkKeys(const json& part, const char* partName, std::initializer_list<const char*> allowed)
{
    for (auto& item : part.items()) {
        const std::string& key = item.key(); // clang 14 cannot capture a structured binding
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            fail(std::string("unknown key \"") + key + "\" in \"" + partName + "\"");
    }
}

// A template's description with an object's overrides laid over it: parts merge key by key,
// children are appended, anything else is replaced.
json overlay(json base, const json& overrides)
{
    for (auto& [key, value] : overrides.items()) {
        if (key == "use")
            continue;
        if (key == "children" && base.contains("children") && base["children"].is_array() && value.is_array()) {
            for (auto& c : value)
                base["children"].push_back(c);
        } else if (value.is_object() && base.contains(key) && base[key].is_object()) {
            base[key].merge_patch(value);
        } else {
            base[key] = value;
        }
    }
    return base;
}

// ---- expressions for "{expr}" ----

class ExpressionParser {
public:
    ExpressionParser(std::string_view text, const Vars& vars) : m_text(text), m_vars(vars) {}

    long long parse()
    {
        long long v = sum();
        skip();
        if (m_pos != m_text.size())
            throw LayoutError {"unexpected \"" + std::string(m_text.substr(m_pos)) + "\""};
        return v;
    }

private:
    void skip()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    bool eat(char c)
    {
        skip();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    long long sum()
    {
        long long v = product();
        for (;;) {
            if (eat('+'))
                v += product();
            else if (eat('-'))
                v -= product();
            else
                return v;
        }
    }
    long long product()
    {
        long long v = unary();
        for (;;) {
            if (eat('*')) {
                v *= unary();
            } else if (eat('/')) {
                long long d = unary();
                if (d == 0)
                    throw LayoutError {"division by zero"};
                v /= d;
            } else if (eat('%')) {
                long long d = unary();
                if (d == 0)
                    throw LayoutError {"division by zero"};
                v %= d;
            } else {
                return v;
            }
        }
    }
    long long unary()
    {
        if (eat('-'))
            return -unary();
        if (eat('(')) {
            long long v = sum();
            if (!eat(')'))
                throw LayoutError {"missing \")\""};
            return v;
        }
        skip();
        size_t start = m_pos;
        if (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
                ++m_pos;
            return std::stoll(std::string(m_text.substr(start, m_pos - start)));
        }
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        if (start == m_pos)
            throw LayoutError {"expected a number or a name"};
        std::string name(m_text.substr(start, m_pos - start));
        auto it = m_vars.find(name);
        if (it == m_vars.end())
            throw LayoutError {"unknown name \"" + name + "\""};
        return it->second;
    }

    std::string_view m_text;
    const Vars& m_vars;
    size_t m_pos = 0;
};

} // namespace

Result<std::string> expandText(const std::string& text, const Vars& vars)
{
    if (text.find('{') == std::string::npos)
        return Result<std::string>::success(text);
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        size_t close = text.find('}', open);
        if (close == std::string::npos)
            return Result<std::string>::failure("\"{\" without \"}\" in \"" + text + "\"");
        out.append(text, pos, open - pos);
        try {
            out += std::to_string(ExpressionParser(std::string_view(text).substr(open + 1, close - open - 1), vars).parse());
        } catch (const LayoutError& e) {
            return Result<std::string>::failure(e.message + " in \"" + text + "\"");
        }
        pos = close + 1;
    }
    return Result<std::string>::success(out);
}

ComponentRegistry& ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

std::unique_ptr<Component> ComponentRegistry::make(const std::string& type) const
{
    auto it = m_factories.find(type);
    return it == m_factories.end() ? nullptr : it->second();
}

// What is left to wire once a tree (or a template instance) is built.
struct Layout::Pending {
    struct ComponentWire {
        Component* component;
        json refs;
        GameObject* object;
        std::string file;
        Vars vars;
    };
    struct ButtonWire {
        Button* button;
        std::string action;
        std::string file;
    };
    struct HandleWire {
        ObjectHandle* handle;
        std::string name;
        GameObject* object; // the owner: its subtree is searched first
        std::string file;
        const char* what;
    };
    std::vector<ComponentWire> components;
    std::vector<ButtonWire> buttons;
    std::vector<HandleWire> handles;
};

Layout::Layout(Scene& scene) : m_scene(scene)
{
    m_previous = g_current;
    g_current = this;
}

Layout::~Layout()
{
    if (g_current == this)
        g_current = m_previous;
}

Layout* Layout::current() { return g_current; }

Status Layout::loadFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    if (ec)
        return Status::failure("layout folder " + folder.string() + ": " + ec.message());
    if (files.empty())
        return Status::failure("layout folder " + folder.string() + " holds no layout files");
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        if (!in.good() && !in.eof())
            return Status::failure(file.string() + ": cannot be read");
        // A file with none of the layout's own keys is plain data shared with the tools (the
        // content area of the play pictures, for one): it goes under "values" by its name.
        json doc = json::parse(text.str(), nullptr, false, true);
        bool layoutFile = doc.is_object() && (doc.contains("palette") || doc.contains("templates") ||
                                              doc.contains("objects") || doc.contains("values"));
        if (doc.is_object() && !layoutFile) {
            m_values[file.stem().string()] = doc;
            continue;
        }
        if (Status s = loadText(text.str(), file.filename().string()); !s)
            return s;
    }
    return Status::success();
}

Status Layout::loadText(const std::string& text, const std::string& file)
{
    m_merged.clear(); // templates may be replaced below
    json doc = json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object())
        return Status::failure(file + ": not a valid JSON object");
    for (auto& [key, value] : doc.items()) {
        if (key == "palette") {
            for (auto& [name, hex] : value.items()) {
                auto c = hex.is_string() ? Color::fromHex(hex.get<std::string>()) : std::nullopt;
                if (!c)
                    return Status::failure(file + ": palette colour \"" + name + "\" is not #RRGGBB or #RRGGBBAA");
                m_palette[name] = *c;
            }
        } else if (key == "templates") {
            if (!value.is_object())
                return Status::failure(file + ": \"templates\" must be an object of named descriptions");
            for (auto& [name, description] : value.items())
                m_templates[name] = Template {name, file, description};
        } else if (key == "objects") {
            if (!value.is_array())
                return Status::failure(file + ": \"objects\" must be a list");
            m_sources.push_back({file, value});
        } else if (key == "values") {
            if (!value.is_object())
                return Status::failure(file + ": \"values\" must be an object");
            m_values.merge_patch(value);
        } else if (key != "comment") {
            return Status::failure(file + ": unknown top-level key \"" + key + "\"");
        }
    }
    return Status::success();
}

Status Layout::build()
{
    Pending pending;
    std::vector<GameObject*> roots;
    for (auto& source : m_sources) {
        for (auto& desc : source.objects) {
            GameObject* parent = &m_scene.root();
            if (desc.is_object() && desc.contains("parent")) {
                const json& p = desc["parent"];
                GameObject* found = p.is_string() ? m_scene.findIncludingInactive(p.get<std::string>()) : nullptr;
                if (!found)
                    return Status::failure(source.file + ": parent " + p.dump() + " of " +
                                           desc.value("name", std::string("an object")) + " does not exist");
                parent = found;
            }
            Vars vars;
            size_t before = parent->childCount();
            if (Status s = buildObject(desc, *parent, source.file, vars, pending, Activation::Deferred, nullptr); !s)
                return s;
            for (size_t i = before; i < parent->childCount(); ++i)
                roots.push_back(parent->child(i));
        }
    }
    m_sources.clear();
    m_merged.clear(); // keyed by the source descriptions just dropped
    if (Status s = resolve(pending, nullptr); !s)
        return s;
    std::vector<GameObject*> live;
    for (GameObject* r : roots)
        if (r->parent() && r->parent()->live())
            live.push_back(r);
    m_scene.activateSubtrees(live);
    return Status::success();
}

const Template* Layout::findTemplate(const std::string& name) const
{
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : &it->second;
}

GameObject& Layout::instantiate(const Template& prefab, GameObject& parent)
{
    Pending pending;
    Vars vars;
    GameObject* made = nullptr;
    Status s = buildObject(prefab.description, parent, prefab.file, vars, pending, Activation::Deferred, &made);
    if (s)
        s = resolve(pending, made);
    if (!s)
        logError("template " + prefab.name + ": " + s.error());
    if (!made)
        made = &parent.addChild(prefab.name, Activation::Deferred);
    if (parent.live())
        m_scene.activateSubtree(*made);
    return *made;
}

std::optional<Color> Layout::paletteColor(const std::string& key) const
{
    auto it = m_palette.find(key);
    if (it == m_palette.end())
        return std::nullopt;
    return it->second;
}

Status Layout::buildObject(const json& descIn, GameObject& parent, const std::string& file, Vars& vars,
                           Pending& pending, Activation activation, GameObject** made, bool repeated)
{
    if (!descIn.is_object())
        return Status::failure(file + ": under " + objectPath(parent) + ": an object description must be a JSON object");
    const json* descPtr = &descIn;
    if (descPtr->contains("use")) {
        // A template with its overrides is merged once per description, not once per object made
        // from it: a grid of 540 buttons merges its button template once.
        auto cached = m_merged.find(descPtr);
        if (cached == m_merged.end()) {
            const json& use = (*descPtr)["use"];
            const Template* t = use.is_string() ? findTemplate(use.get<std::string>()) : nullptr;
            if (!t)
                return Status::failure(file + ": under " + objectPath(parent) + ": no template " + use.dump());
            json merged = overlay(t->description, *descPtr);
            if (merged.contains("use") && merged["use"] == use)
                merged.erase("use");
            cached = m_merged.emplace(descPtr, std::move(merged)).first;
        }
        descPtr = &cached->second;
        if (descPtr->contains("use"))
            return buildObject(*descPtr, parent, file, vars, pending, activation, made, repeated);
    }
    if (descPtr->contains("repeat") && !repeated) {
        const json& r = (*descPtr)["repeat"];
        if (!r.is_object() || !r.contains("var") || !r["var"].is_string() || !r.contains("count") ||
            !r["count"].is_number_integer())
            return Status::failure(file + ": under " + objectPath(parent) +
                                   ": \"repeat\" needs {\"var\": name, \"count\": n, \"from\": first}");
        std::string var = r["var"].get<std::string>();
        long long from = r.value("from", 1LL);
        long long count = r["count"].get<long long>();
        for (long long i = 0; i < count; ++i) {
            Vars inner = vars;
            inner[var] = from + i;
            if (Status s = buildObject(*descPtr, parent, file, inner, pending, activation, made, true); !s)
                return s;
        }
        return Status::success();
    }
    const json& desc = *descPtr;

    std::string name;
    try {
        name = desc.contains("name") ? readString(desc["name"], "name", vars) : std::string("Object");
    } catch (const LayoutError& e) {
        return Status::failure(file + ": under " + objectPath(parent) + ": " + e.message);
    }
    GameObject& object = parent.addChild(name, activation);
    if (made)
        *made = &object;
    try {
        for (auto& [key, value] : desc.items()) {
            (void)value;
            if (!kObjectKeys.count(key))
                fail("unknown key \"" + key + "\"");
        }
        if (Status s = applyParts(desc, object, file, vars, pending); !s)
            return s;
    } catch (const LayoutError& e) {
        return Status::failure(file + ": object " + objectPath(object) + ": " + e.message);
    }
    if (desc.contains("children")) {
        if (!desc["children"].is_array())
            return Status::failure(file + ": object " + objectPath(object) + ": \"children\" must be a list");
        for (auto& child : desc["children"])
            if (Status s = buildObject(child, object, file, vars, pending, Activation::Now, nullptr); !s)
                return s;
    }
    // Active last, so a hidden panel's children are built under an inactive parent from the start.
    if (desc.contains("active")) {
        try {
            object.setActive(readBool(desc["active"], "active"));
        } catch (const LayoutError& e) {
            return Status::failure(file + ": object " + objectPath(object) + ": " + e.message);
        }
    }
    return Status::success();
}

namespace {

Color readColor(const json& v, const Layout& layout, std::string* key)
{
    if (!v.is_string())
        fail("a colour must be \"#RRGGBB\", \"#RRGGBBAA\" or \"@palette-key\"");
    std::string text = v.get<std::string>();
    if (!text.empty() && text[0] == '@') {
        auto c = layout.paletteColor(text.substr(1));
        if (!c)
            fail("no palette colour \"" + text.substr(1) + "\"");
        if (key)
            *key = text.substr(1);
        return *c;
    }
    auto c = Color::fromHex(text);
    if (!c)
        fail("\"" + text + "\" is not a colour");
    return *c;
}

void applyTransform(const json& desc, RectTransform& r)
{
    if (desc.contains("anchor")) {
        const json& a = desc["anchor"];
        if (a.is_string()) {
            std::string s = a.get<std::string>();
            auto it = std::find_if(std::begin(kAnchors), std::end(kAnchors), [&](auto& p) { return s == p.name; });
            if (it == std::end(kAnchors))
                fail("unknown anchor \"" + s + "\"");
            r.anchorMin = it->min;
            r.anchorMax = it->max;
        } else if (a.is_array() && a.size() == 4) {
            r.anchorMin = {readFloat(a[0], "anchor"), readFloat(a[1], "anchor")};
            r.anchorMax = {readFloat(a[2], "anchor"), readFloat(a[3], "anchor")};
        } else {
            fail("\"anchor\" must be a preset name or [minX, minY, maxX, maxY]");
        }
        // Stretched objects fill their anchors unless told otherwise.
        if (r.anchorMin.x != r.anchorMax.x)
            r.sizeDelta.x = 0;
        if (r.anchorMin.y != r.anchorMax.y)
            r.sizeDelta.y = 0;
    }
    if (desc.contains("pivot"))
        r.pivot = readVec2(desc["pivot"], "pivot");
    if (desc.contains("size"))
        r.sizeDelta = readVec2(desc["size"], "size");
    if (desc.contains("pos"))
        r.anchoredPosition = readVec2(desc["pos"], "pos");
    if (desc.contains("offsets")) {
        const json& o = desc["offsets"];
        if (!o.is_array() || o.size() != 4)
            fail("\"offsets\" must be [left, bottom, right, top] insets");
        float l = readFloat(o[0], "offsets"), b = readFloat(o[1], "offsets");
        float rt = readFloat(o[2], "offsets"), t = readFloat(o[3], "offsets");
        r.setOffsets({l, b}, {-rt, -t});
    }
    if (desc.contains("scale"))
        r.scale = readVec2(desc["scale"], "scale");
    if (desc.contains("rotation"))
        r.rotation = readFloat(desc["rotation"], "rotation");
}

ImageShape readShape(const std::string& s)
{
    if (s == "rect")
        return ImageShape::Rect;
    if (s == "round")
        return ImageShape::RoundedRect;
    if (s == "ellipse")
        return ImageShape::Ellipse;
    if (s == "ring")
        return ImageShape::Ring;
    fail("unknown shape \"" + s + "\" (rect, round, ellipse, ring)");
}

ClipKind readClipKind(const std::string& s)
{
    static const std::map<std::string, ClipKind> kinds = {
        {"none", ClipKind::None},     {"pulse", ClipKind::Pulse},     {"bob", ClipKind::Bob},
        {"spin", ClipKind::Spin},     {"blink", ClipKind::Blink},     {"appear", ClipKind::Appear},
        {"slide-in", ClipKind::SlideIn}, {"shake", ClipKind::Shake}, {"tap", ClipKind::Tap},
    };
    auto it = kinds.find(s);
    if (it == kinds.end())
        fail("unknown clip kind \"" + s + "\"");
    return it->second;
}

} // namespace

Status Layout::applyParts(const json& desc, GameObject& object, const std::string& file, Vars& vars, Pending& pending)
{
    if (desc.contains("tag"))
        object.setTag(readString(desc["tag"], "tag", vars));
    applyTransform(desc, object.rect());

    if (desc.contains("image")) {
        const json& im = desc["image"];
        if (!im.is_object())
            fail("\"image\" must be an object");
        checkKeys(im, "image", {"color", "picture", "shape", "radius", "fill", "fillAmount", "raycast", "visible", "preserveAspect"});
        auto& image = object.addComponent<Image>();
        if (im.contains("color"))
            image.color = readColor(im["color"], *this, &image.colorKey);
        if (im.contains("shape"))
            image.shape = readShape(readString(im["shape"], "shape", vars));
        if (im.contains("radius"))
            image.radius = readFloat(im["radius"], "radius");
        if (im.contains("fill")) {
            std::string f = readString(im["fill"], "fill", vars);
            if (f == "horizontal")
                image.fill = FillMethod::Horizontal;
            else if (f == "vertical")
                image.fill = FillMethod::Vertical;
            else if (f != "none")
                fail("\"fill\" must be horizontal, vertical or none");
        }
        if (im.contains("fillAmount"))
            image.fillAmount = readFloat(im["fillAmount"], "fillAmount");
        if (im.contains("raycast"))
            image.raycastTarget = readBool(im["raycast"], "raycast");
        if (im.contains("visible"))
            image.visible = readBool(im["visible"], "visible");
        if (im.contains("preserveAspect"))
            image.preserveAspect = readBool(im["preserveAspect"], "preserveAspect");
        if (im.contains("picture")) {
            std::string rel = readString(im["picture"], "picture", vars);
            Services& services = Services::get();
            if (services.render) {
                std::filesystem::path path = services.resourceDir / rel;
                auto loaded = services.render->loadPicture(path);
                if (!loaded.ok())
                    fail("picture " + rel + ": " + loaded.error());
                image.setPicture(std::make_shared<Picture>(services.render, loaded.value(), path.stem().string()));
            }
        }
    }

    if (desc.contains("text")) {
        const json& tx = desc["text"];
        auto& text = object.addComponent<Text>();
        if (tx.is_string()) {
            text.setText(readString(tx, "text", vars));
        } else if (tx.is_object()) {
            checkKeys(tx, "text", {"text", "size", "color", "bold", "align", "wrap", "raycast"});
            if (tx.contains("text"))
                text.setText(readString(tx["text"], "text", vars));
            if (tx.contains("size"))
                text.setFontSize(readFloat(tx["size"], "size"));
            if (tx.contains("color"))
                text.setColor(readColor(tx["color"], *this, &text.colorKey));
            if (tx.contains("bold"))
                text.setBold(readBool(tx["bold"], "bold"));
            if (tx.contains("wrap"))
                text.setWrap(readBool(tx["wrap"], "wrap"));
            if (tx.contains("raycast"))
                text.raycastTarget = readBool(tx["raycast"], "raycast");
            if (tx.contains("align")) {
                std::string a = readString(tx["align"], "align", vars);
                if (a == "left")
                    text.setAlign(TextAlign::Left);
                else if (a == "right")
                    text.setAlign(TextAlign::Right);
                else if (a == "center")
                    text.setAlign(TextAlign::Center);
                else
                    fail("\"align\" must be left, center or right");
            }
        } else {
            fail("\"text\" must be a text or an object");
        }
    }

    if (desc.contains("button")) {
        const json& b = desc["button"];
        auto& button = object.addComponent<Button>();
        if (b.is_object()) {
            checkKeys(b, "button", {"action", "interactable"});
            if (b.contains("interactable"))
                button.interactable = readBool(b["interactable"], "interactable");
            if (b.contains("action"))
                pending.buttons.push_back({&button, readString(b["action"], "action", vars), file});
        } else if (b.is_string()) {
            pending.buttons.push_back({&button, readString(b, "button", vars), file});
        } else if (!b.is_boolean()) {
            fail("\"button\" must be true, an action name or {\"action\", \"interactable\"}");
        }
        // A button needs something to be hit on.
        if (!object.image()) {
            auto& hit = object.addComponent<Image>();
            hit.visible = false;
        }
    }

    if (desc.contains("group")) {
        const json& g = desc["group"];
        if (!g.is_object())
            fail("\"group\" must be an object");
        checkKeys(g, "group", {"alpha", "interactable", "blocks"});
        auto& group = object.addComponent<CanvasGroup>();
        if (g.contains("alpha"))
            group.alpha = readFloat(g["alpha"], "alpha");
        if (g.contains("interactable"))
            group.interactable = readBool(g["interactable"], "interactable");
        if (g.contains("blocks"))
            group.blocksRaycasts = readBool(g["blocks"], "blocks");
    }

    if (desc.contains("clip") && readBool(desc["clip"], "clip"))
        object.addComponent<RectClip>();

    auto handle = [&](ObjectHandle& target, const json& part, const char* key) {
        if (part.contains(key))
            pending.handles.push_back({&target, readString(part[key], key, vars), &object, file, key});
    };

    if (desc.contains("scroll")) {
        const json& s = desc["scroll"];
        checkKeys(s, "scroll", {"content", "vertical", "horizontal"});
        auto& scroll = object.addComponent<ScrollArea>();
        handle(scroll.content, s, "content");
        if (s.contains("vertical"))
            scroll.vertical = readBool(s["vertical"], "vertical");
        if (s.contains("horizontal"))
            scroll.horizontal = readBool(s["horizontal"], "horizontal");
    }

    if (desc.contains("pages")) {
        const json& p = desc["pages"];
        checkKeys(p, "pages", {"content", "glideSpeed"});
        auto& pages = object.addComponent<PagedScrollView>();
        handle(pages.content, p, "content");
        if (p.contains("glideSpeed"))
            pages.glideSpeed = readFloat(p["glideSpeed"], "glideSpeed");
    }

    if (desc.contains("zoom")) {
        const json& z = desc["zoom"];
        checkKeys(z, "zoom", {"content", "followers", "link", "min", "max", "doubleTap"});
        auto& zoom = object.addComponent<ZoomView>();
        handle(zoom.content, z, "content");
        handle(zoom.linkedTo, z, "link");
        if (z.contains("followers")) {
            if (!z["followers"].is_array())
                fail("\"followers\" must be a list of names");
            zoom.followers.resize(z["followers"].size());
            for (size_t i = 0; i < z["followers"].size(); ++i)
                pending.handles.push_back({&zoom.followers[i], readString(z["followers"][i], "followers", vars),
                                           &object, file, "followers"});
        }
        if (z.contains("min"))
            zoom.minZoom = readFloat(z["min"], "min");
        if (z.contains("max"))
            zoom.maxZoom = readFloat(z["max"], "max");
        if (z.contains("doubleTap"))
            zoom.doubleTapZoom = readFloat(z["doubleTap"], "doubleTap");
    }

    if (desc.contains("slider")) {
        const json& s = desc["slider"];
        checkKeys(s, "slider", {"min", "max", "value", "whole", "interactable"});
        auto& slider = object.addComponent<Slider>();
        if (s.contains("min"))
            slider.minValue = readFloat(s["min"], "min");
        if (s.contains("max"))
            slider.maxValue = readFloat(s["max"], "max");
        if (s.contains("whole"))
            slider.wholeNumbers = readBool(s["whole"], "whole");
        if (s.contains("interactable"))
            slider.interactable = readBool(s["interactable"], "interactable");
        if (s.contains("value"))
            slider.setValue(readFloat(s["value"], "value"));
    }

    if (desc.contains("animator")) {
        const json& a = desc["animator"];
        checkKeys(a, "animator", {"state", "clips"});
        auto& animator = object.addComponent<Animator>();
        if (a.contains("clips")) {
            for (auto& [state, c] : a["clips"].items()) {
                checkKeys(c, "clips", {"kind", "period", "amount", "direction", "loop"});
                AnimationClip clip;
                if (c.contains("kind"))
                    clip.kind = readClipKind(readString(c["kind"], "kind", vars));
                if (c.contains("period"))
                    clip.period = readFloat(c["period"], "period");
                if (c.contains("amount"))
                    clip.amount = readFloat(c["amount"], "amount");
                if (c.contains("direction"))
                    clip.direction = readVec2(c["direction"], "direction");
                if (c.contains("loop"))
                    clip.loop = readBool(c["loop"], "loop");
                animator.clips[state] = clip;
            }
        }
        if (a.contains("state"))
            animator.play(readString(a["state"], "state", vars));
    }

    if (desc.contains("audio")) {
        const json& a = desc["audio"];
        checkKeys(a, "audio", {"clip", "volume", "music", "playOnEnable"});
        auto& audio = object.addComponent<AudioSource>();
        if (a.contains("clip"))
            audio.clip = readString(a["clip"], "clip", vars);
        if (a.contains("volume"))
            audio.volume = readFloat(a["volume"], "volume");
        if (a.contains("music"))
            audio.music = readBool(a["music"], "music");
        if (a.contains("playOnEnable"))
            audio.playOnEnable = readBool(a["playOnEnable"], "playOnEnable");
    }

    if (desc.contains("components")) {
        const json& list = desc["components"];
        if (!list.is_array())
            fail("\"components\" must be a list");
        for (auto& entry : list) {
            std::string type;
            json fields = json::object();
            json refs = json::object();
            if (entry.is_string()) {
                type = entry.get<std::string>();
            } else if (entry.is_object() && entry.contains("type") && entry["type"].is_string()) {
                checkKeys(entry, "components", {"type", "fields", "refs"});
                type = entry["type"].get<std::string>();
                fields = entry.value("fields", json::object());
                refs = entry.value("refs", json::object());
            } else {
                fail("a component is its type name or {\"type\", \"fields\", \"refs\"}");
            }
            auto component = ComponentRegistry::instance().make(type);
            if (!component)
                fail("unknown component type \"" + type + "\"");
            Component* raw = component.get();
            object.attach(std::move(component));
            try {
                raw->configure(fields);
            } catch (const json::exception& e) {
                fail(type + " fields: " + e.what());
            }
            pending.components.push_back({raw, refs, &object, file, vars});
        }
    }
    return Status::success();
}

namespace {

// Finds a referenced object: inside the instance being built first, then anywhere in the tree.
GameObject* lookup(Scene& scene, GameObject* scope, GameObject* near, const std::string& name)
{
    if (near) {
        if (near->name() == name)
            return near;
        if (GameObject* o = near->findDescendant(name))
            return o;
    }
    if (scope) {
        if (scope->name() == name)
            return scope;
        if (GameObject* o = scope->findDescendant(name))
            return o;
    }
    return scene.findIncludingInactive(name);
}

class Binder final : public FieldBinder {
public:
    Binder(Layout& layout, Scene& scene, GameObject* scope, const nlohmann::json& refs, const Vars& vars)
        : m_layout(layout), m_scene(scene), m_scope(scope), m_refs(refs), m_vars(vars) {}

    void object(const std::string& field, GameObject*& target) override
    {
        bool explicitRef = m_refs.contains(field);
        std::string name = explicitRef ? readString(m_refs[field], field.c_str(), m_vars) : field;
        target = lookup(m_scene, m_scope, nullptr, name);
        if (!target && explicitRef)
            fail("field " + field + " names \"" + name + "\", which does not exist");
    }
    void objects(const std::string& field, std::vector<GameObject*>& target) override
    {
        target.clear();
        if (!m_refs.contains(field))
            return;
        const json& list = m_refs[field];
        if (!list.is_array())
            fail("refs of " + field + " must be a list of names");
        for (auto& n : list) {
            std::string name = readString(n, field.c_str(), m_vars);
            GameObject* o = lookup(m_scene, m_scope, nullptr, name);
            if (!o)
                fail("field " + field + " names \"" + name + "\", which does not exist");
            target.push_back(o);
        }
    }
    void prefab(const std::string& field, const Template*& target) override
    {
        bool explicitRef = m_refs.contains(field);
        std::string name = explicitRef ? readString(m_refs[field], field.c_str(), m_vars) : field;
        target = m_layout.findTemplate(name);
        if (!target && explicitRef)
            fail("field " + field + " names template \"" + name + "\", which does not exist");
    }
    void color(const std::string& field, Color& target) override
    {
        std::string key = m_refs.contains(field) ? readString(m_refs[field], field.c_str(), m_vars) : field;
        if (auto c = m_layout.paletteColor(key))
            target = *c;
        else if (m_refs.contains(field))
            fail("field " + field + " names palette colour \"" + key + "\", which does not exist");
    }

private:
    Layout& m_layout;
    Scene& m_scene;
    GameObject* m_scope;
    const nlohmann::json& m_refs;
    const Vars& m_vars;
};

} // namespace

Status Layout::resolve(Pending& pending, GameObject* scope)
{
    for (auto& h : pending.handles) {
        GameObject* target = lookup(m_scene, scope, h.object, h.name);
        if (!target)
            return Status::failure(h.file + ": object " + objectPath(*h.object) + ": \"" + h.what + "\" names \"" +
                                   h.name + "\", which does not exist");
        *h.handle = target;
    }
    for (auto& c : pending.components) {
        try {
            Binder binder(*this, m_scene, scope, c.refs, c.vars);
            c.component->declareFields(binder);
        } catch (const LayoutError& e) {
            return Status::failure(c.file + ": object " + objectPath(*c.object) + ": " + e.message);
        }
    }
    if (pending.buttons.empty())
        return Status::success();
    // The scene-wide index costs a walk of every component: build it only when a button's own
    // object and its parents offer no such action (a template instantiated per marker never does).
    std::optional<std::unordered_map<std::string, Component*>> index;
    for (auto& b : pending.buttons) {
        GameObject& object = b.button->gameObject();
        Component* target = nullptr;
        for (GameObject* o = &object; o && !target; o = o->parent())
            for (auto& c : o->components())
                if (c->hasAction(b.action)) {
                    target = c.get();
                    break;
                }
        if (!target) {
            if (!index)
                index = m_scene.actionIndex();
            auto it = index->find(b.action);
            if (it != index->end())
                target = it->second;
        }
        if (!target)
            return Status::failure(b.file + ": object " + objectPath(object) + ": no component offers the action \"" +
                                   b.action + "\"");
        ObjectHandle owner(&target->gameObject());
        std::string action = b.action;
        b.button->addListener([owner, target, action] {
            if (owner.get())
                target->runAction(action);
        });
    }
    return Status::success();
}

} // namespace spotdiff
