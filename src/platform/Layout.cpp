/*
 * Turns JSON layout text into live scene objects in two stages. Loading sorts each file's
 * top-level keys into the palette, templates, values and a list of pending object descriptions;
 * build() then makes those objects, binds their references and activates them. buildObject()
 * resolves templates and repeats, buildOne() makes a single object and calls back for its
 * children, and a BuildState carries the wiring, object count and open templates through the
 * recursion. instantiate() sends one template down the same path. Errors travel as Status, except
 * that part reading throws LayoutError, which buildOne() catches.
 */
#include "platform/Layout.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/layout/LayoutBinder.h"
#include "platform/layout/LayoutContext.h"
#include "platform/layout/PartReader.h"
#include "platform/layout/RectTransformReader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace spotdiff {

using json = nlohmann::json;

namespace {

// Top of a stack of layouts linked through m_previous; the constructor pushes and the destructor
// pops.
Layout* g_current = nullptr;

// The keys an object description may hold; anything else is a typo worth reporting.
const std::set<std::string>& objectKeys()
{
    // Collected once, on the first call. The keys of the rectangle and of the part readers come
    // from the readers themselves, so a newly registered part is accepted without a change here.
    static const std::set<std::string> keys = [] {
        std::set<std::string> k = {"name", "tag", "active", "components", "children", "use", "repeat", "parent",
                                   "comment"};
        for (const char* key : RectTransformReader::kKeys)
            k.insert(key);
        for (const PartReader* reader : partReaders())
            k.insert(reader->key());
        return k;
    }();
    return keys;
}

// The line on which the text first nests deeper than the limit (strings and comments skipped).
int lineTooDeep(std::string_view text, int limit)
{
    // A light scan that runs only to word an error, so it need not validate the text. With a limit
    // of 2, "[[[" returns the line of the third bracket.
    int depth = 0, line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside strings do not count.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops just before the newline, leaving it to the main loop to count.
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            // Starts past the opening two characters, so their star cannot also close the comment.
            // Newlines inside are counted here because the main loop does not see them.
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                line += text[i] == '\n';
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return line;
}

// Parses one file, refusing nesting deeper than the limit before any of it is kept: the values
// deeper than that are dropped as they are read, so no deep tree is ever built or walked.
Status parseFile(std::string_view text, const std::string& file, json& out)
{
    bool tooDeep = false;
    // Returning false makes the parser discard the value. Once the flag is set everything after it
    // is discarded too, which keeps memory bounded for the rest of the text.
    json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > Layout::kMaxJsonDepth)
            tooDeep = true;
        return !tooDeep;
    };
    // The last two arguments turn exceptions off, so a syntax error yields a discarded value, and
    // let comments through.
    out = json::parse(text.begin(), text.end(), limit, false, true);
    // Tested first: refusing values can leave the result discarded as well, and the message below
    // would then hide the real reason.
    if (tooDeep)
        return Status::failure(file + ": line " + std::to_string(lineTooDeep(text, Layout::kMaxJsonDepth)) +
                               ": nested deeper than " + std::to_string(Layout::kMaxJsonDepth) + " levels");
    if (out.is_discarded() || !out.is_object())
        return Status::failure(file + ": not a valid JSON object");
    return Status::success();
}

// A whole number in [low, high], or an error saying what it must be.
bool readInteger(const json& v, long long low, long long high, long long& out)
{
    // A number written as 5.0 is a float to the parser and is refused, even though its value is
    // whole.
    if (!v.is_number_integer())
        return false;
    // Large unsigned values must be caught before the conversion: 2^64-1 would become -1 and could
    // pass the range test. The cast needs high to be zero or more.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(high))
        return false;
    out = v.get<long long>();
    return out >= low && out <= high;
}

// A template's description with an object's overrides laid over it: parts merge key by key,
// children are appended, anything else is replaced.
json overlay(json base, const json& overrides)
{
    for (auto& [key, value] : overrides.items()) {
        // The override's "use" has been followed already. Skipping it lets the template's own
        // "use" show through, which is what drives the next round in mergeTemplates().
        if (key == "use")
            continue;
        if (key == "children" && base.contains("children") && base["children"].is_array() && value.is_array()) {
            for (auto& c : value)
                base["children"].push_back(c);
        } else if (value.is_object() && base.contains(key) && base[key].is_object()) {
            // A merge patch works inside nested objects, and null removes a key: {"a":1,"b":2}
            // patched with {"b":null,"c":3} gives {"a":1,"c":3}.
            base[key].merge_patch(value);
        } else {
            base[key] = value;
        }
    }
    return base;
}

// A name from the file for a message, cut short when long.
std::string quoted(const json& name)
{
    if (!name.is_string())
        return "(not a name)";
    const std::string& text = name.get_ref<const std::string&>();
    return "\"" + (text.size() <= 60 ? text : text.substr(0, 60) + "...") + "\"";
}

} // namespace

// One build() or instantiate() in progress.
struct Layout::BuildState {
    // Names the source in errors; build() changes it as it moves from file to file.
    std::string file;
    // References gathered while objects are made, resolved by bind() once the whole tree exists.
    LayoutWiring wiring;
    // Counts objects across the whole run, repeats and template children included, against
    // kMaxObjects.
    long long objects = 0;
    std::vector<std::string> templates; // the templates whose objects are being built, outermost first
};

Layout::Layout(Scene& scene) : m_scene(scene)
{
    m_previous = g_current;
    g_current = this;
}

Layout::~Layout()
{
    // Steps back only when this layout is on top, so nested layouts should be destroyed in the
    // reverse order of their making.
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
    // With an error code a folder that cannot be opened gives an empty loop, so the error is
    // looked at here, before the test for no files.
    if (ec)
        return Status::failure("layout folder " + folder.string() + ": " + ec.message());
    if (files.empty())
        return Status::failure("layout folder " + folder.string() + " holds no layout files");
    // Directory order is unspecified. Sorting fixes which file wins when two define the same
    // colour or template: the later name replaces the earlier.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        if (!in.good() && !in.eof())
            return Status::failure(file.string() + ": cannot be read");
        // A file with none of the layout's own keys is plain data shared with the tools (the
        // content area of the play pictures, for one): it goes under "values" by its name.
        json doc;
        // Parsed here just to look at the keys; a layout file is parsed again by loadText(), which
        // works from text alone.
        if (Status s = parseFile(text.str(), file.filename().string(), doc); !s)
            return s;
        bool layoutFile = doc.contains("palette") || doc.contains("templates") || doc.contains("objects") ||
                          doc.contains("values");
        if (!layoutFile) {
            // Stored whole under the file name without its extension, so area.json is found as
            // values()["area"].
            m_values[file.stem().string()] = std::move(doc);
            continue;
        }
        if (Status s = loadText(text.str(), file.filename().string()); !s)
            return s;
    }
    return Status::success();
}

Status Layout::loadText(std::string_view text, const std::string& file)
{
    m_merged.clear(); // templates may be replaced below
    json doc;
    if (Status s = parseFile(text, file, doc); !s)
        return s;
    for (auto& [key, value] : doc.items()) {
        if (key == "palette") {
            if (!value.is_object())
                return Status::failure(file + ": \"palette\" must be an object of named colours");
            for (auto& [name, hex] : value.items()) {
                // A value that is not a string and a string that is not a colour both end as
                // nullopt and share one error.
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
            // Only stored: parents and templates are looked up in build(), so a template may come
            // from a file read later.
            m_sources.push_back({file, value});
        } else if (key == "values") {
            if (!value.is_object())
                return Status::failure(file + ": \"values\" must be an object");
            // Values of several files merge key by key at all depths; on a clash the later file
            // wins, and a null removes the key.
            m_values.merge_patch(value);
        } else if (key != "comment") {
            return Status::failure(file + ": unknown top-level key \"" + key + "\"");
        }
    }
    return Status::success();
}

Status Layout::build()
{
    BuildState state;
    std::vector<GameObject*> roots;
    for (auto& source : m_sources) {
        state.file = source.file;
        for (auto& desc : source.objects) {
            GameObject* parent = &m_scene.root();
            if (desc.is_object() && desc.contains("parent")) {
                const json& p = desc["parent"];
                // Descriptions are built in order, so a parent made by the layout must come from
                // an earlier description or file. Inactive objects count as well, which lets a
                // hidden panel be a parent.
                GameObject* found = p.is_string() ? m_scene.findIncludingInactive(p.get<std::string>()) : nullptr;
                if (!found) {
                    std::string name = desc.contains("name") ? quoted(desc["name"]) : std::string("an object");
                    return Status::failure(source.file + ": parent " + quoted(p) + " of " + name + " does not exist");
                }
                parent = found;
            }
            // A repeat can add no objects or several, so the new roots are found by comparing
            // child counts: going from 5 children to 8 makes children 5, 6 and 7 the roots.
            size_t before = parent->childCount();
            if (Status s = buildObject(desc, *parent, state, {}, Activation::Deferred, nullptr, 1); !s)
                return s;
            for (size_t i = before; i < parent->childCount(); ++i)
                roots.push_back(parent->child(i));
        }
    }
    // A later build() makes only what is loaded after this point. An error above returns before
    // this line and leaves the sources in place.
    m_sources.clear();
    m_merged.clear(); // keyed by the source descriptions just dropped
    // Binding waits until all sources are built, so a field can refer to an object described after
    // it, and comes before activation so that components start with their references set.
    if (Status s = bind(state.wiring, nullptr); !s)
        return s;
    // Roots under a parent that is not live are left out. The list is complete before the first
    // activation, which may run game code that changes the tree.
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

// The cache in mergeTemplates() is keyed by the address of the description, so pass the template
// held by this layout, as findTemplate() returns it, and not a temporary copy.
GameObject& Layout::instantiate(const Template& prefab, GameObject& parent)
{
    BuildState state;
    state.file = prefab.file;
    GameObject* made = nullptr;
    // made is filled as soon as the object is added, so it can be set even when s is a failure. If
    // the template repeats, it ends up as the last copy.
    Status s = buildObject(prefab.description, parent, state, {}, Activation::Deferred, &made, 1);
    if (s)
        s = bind(state.wiring, made);
    if (!s)
        logError("template " + prefab.name + ": " + s.error());
    // Still null when the build stopped before adding an object, or when a repeat has a count of
    // 0. The caller gets a reference in each case, so an empty object stands in.
    if (!made)
        made = &parent.addChild(prefab.name, Activation::Deferred);
    // Under a parent that is not live the new object is left deferred.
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

// scope is null for a whole build() and the new object for instantiate().
Status Layout::bind(LayoutWiring& wiring, GameObject* scope)
{
    LayoutBinder binder(*this, m_scene, scope);
    // Unbound fields are logged whatever s says, and are not turned into a failure here.
    Status s = binder.bind(wiring);
    // A template made again and again reports its unbound fields once.
    for (const std::string& line : binder.unbound()) {
        if (std::find(m_unbound.begin(), m_unbound.end(), line) != m_unbound.end())
            continue;
        logError(line);
        m_unbound.push_back(line);
    }
    return s;
}

// The description with its chain of templates merged in (a template may itself use another),
// once per description: a grid of 540 buttons merges its button template once.
const Layout::Merged* Layout::mergeTemplates(const json& desc, BuildState& state, std::string& error)
{
    // Keyed by address, not content: the entry is valid only while the description stays where it
    // is, which is why loadText() and build() clear the cache.
    auto cached = m_merged.find(&desc);
    if (cached == m_merged.end()) {
        Merged fresh;
        fresh.description = desc;
        // Each round lays the description so far over the template it names, so the outer one
        // wins. If an object uses A and A uses B, the chain is A, B, and the children come in the
        // order B's, A's, the object's own.
        while (fresh.description.contains("use")) {
            json use = fresh.description["use"];
            const Template* t = use.is_string() ? findTemplate(use.get<std::string>()) : nullptr;
            if (!t) {
                error = "no template " + quoted(use);
                return nullptr;
            }
            bool again = std::find(fresh.chain.begin(), fresh.chain.end(), t->name) != fresh.chain.end();
            fresh.chain.push_back(t->name);
            if (again)
                break; // reported below, with the whole cycle
            // The chain is now too long and the path check below refuses it, so the half-merged
            // description is cached but not built from.
            if (static_cast<int>(fresh.chain.size()) > kMaxTemplateDepth)
                break;
            json next = overlay(t->description, fresh.description);
            // A template that names itself is the template alone.
            if (next.contains("use") && next["use"] == use)
                next.erase("use");
            fresh.description = std::move(next);
        }
        // References to elements of an unordered_map survive later insertions. buildObject()
        // relies on this, as it holds on to an entry while nested children add their own.
        cached = m_merged.emplace(&desc, std::move(fresh)).first;
    }
    const Merged* merged = &cached->second;
    // A template met again, in its own chain or among those whose objects are being built around
    // this one, would be built without end.
    std::vector<std::string> path = state.templates;
    // Checked on each call, cached or not, because the answer depends on the templates open around
    // the object. If template A has a child that uses A, the child is refused with the path "A ->
    // A".
    bool cycle = false;
    for (const std::string& name : merged->chain) {
        cycle = cycle || std::find(path.begin(), path.end(), name) != path.end();
        path.push_back(name);
    }
    if (cycle || static_cast<int>(path.size()) > kMaxTemplateDepth) {
        std::string names;
        for (const std::string& name : path)
            names += (names.empty() ? "" : " -> ") + name;
        error = cycle ? "templates use each other: " + names
                      : "templates used more than " + std::to_string(kMaxTemplateDepth) + " deep: " + names;
        return nullptr;
    }
    return merged;
}

// Works out what to build and how often, and leaves the making to buildOne(). made may be null;
// otherwise it receives the object, or the last one of a repeat.
Status Layout::buildObject(const json& desc, GameObject& parent, BuildState& state, const LayoutVars& vars,
                           Activation activation, GameObject** made, int depth)
{
    const std::string& file = state.file;
    auto refuse = [&](const std::string& why) {
        return Status::failure(file + ": under " + layoutObjectPath(parent) + ": " + why);
    };
    if (!desc.is_object())
        return refuse("an object description must be a JSON object");
    // The two build functions call each other for children, so this test is what bounds the
    // recursion.
    if (depth > kMaxObjectDepth)
        return refuse("objects nested deeper than " + std::to_string(kMaxObjectDepth));
    const json* descPtr = &desc;
    // Static so that the pointer below always has a list to refer to when no template is used.
    static const std::vector<std::string> kNoTemplates;
    const std::vector<std::string>* templates = &kNoTemplates;
    if (desc.contains("use")) {
        std::string error;
        const Merged* merged = mergeTemplates(desc, state, error);
        if (!merged)
            return refuse(error);
        descPtr = &merged->description;
        templates = &merged->chain;
    }
    // Tested after merging, so a template can bring the repeat with it and an object can override
    // its count.
    if (!descPtr->contains("repeat"))
        return buildOne(*descPtr, *templates, parent, state, vars, activation, made, depth);

    const json& r = (*descPtr)["repeat"];
    std::string what = "\"repeat\"";
    if (descPtr->contains("name"))
        what += " of " + quoted((*descPtr)["name"]);
    if (!r.is_object() || !r.contains("var") || !r["var"].is_string() || !r.contains("count"))
        return refuse(what + " needs {\"var\": name, \"count\": n, \"from\": first}");
    long long count = 0, from = 1;
    if (!readInteger(r["count"], 0, kMaxRepeat, count))
        return refuse(what + ": count must be a whole number from 0 to " + std::to_string(kMaxRepeat));
    // Keeps from + i far from overflow: the largest value is 10^12 + 9999.
    constexpr long long kFromLimit = 1'000'000'000'000LL;
    if (r.contains("from") && !readInteger(r["from"], -kFromLimit, kFromLimit, from))
        return refuse(what + ": from must be a whole number from -10^12 to 10^12");
    std::string var = r["var"].get<std::string>();
    for (long long i = 0; i < count; ++i) {
        // A fresh copy for each round keeps the variables of outer repeats visible, while an inner
        // one of the same name hides the outer. With from 1 and count 27 the variable runs from 1
        // to 27.
        LayoutVars inner = vars;
        inner[var] = from + i;
        if (Status s = buildOne(*descPtr, *templates, parent, state, inner, activation, made, depth); !s)
            return s;
    }
    return Status::success();
}

Status Layout::buildOne(const json& desc, const std::vector<std::string>& templates, GameObject& parent, BuildState& state,
                        const LayoutVars& vars, Activation activation, GameObject** made, int depth)
{
    const std::string& file = state.file;
    std::string name = "Object";
    if (desc.contains("name")) {
        try {
            // Texts in the name are evaluated before the object exists, so the context and the
            // error path both refer to the parent.
            name = LayoutContext(*this, file, vars, state.wiring, parent).string(desc["name"], "name");
        } catch (const LayoutError& e) {
            return Status::failure(file + ": under " + layoutObjectPath(parent) + ": " + e.message);
        }
    }
    // Raised before the object is added, so object number kMaxObjects is still made and the next
    // one is refused.
    if (++state.objects > kMaxObjects)
        return Status::failure(file + ": under " + layoutObjectPath(parent) + ": more than " +
                               std::to_string(kMaxObjects) + " objects");
    GameObject& object = parent.addChild(name, activation);
    // Set before the parts are read, so instantiate() has the object even if one of them fails.
    if (made)
        *made = &object;
    try {
        // All keys are checked before the first part is applied, so a misspelt key is reported
        // ahead of errors inside the parts.
        for (auto& [key, value] : desc.items()) {
            (void)value;
            if (!objectKeys().count(key))
                layoutFail("unknown key \"" + key + "\"");
        }
        applyParts(desc, object, state, vars);
    } catch (const LayoutError& e) {
        return Status::failure(file + ": object " + layoutObjectPath(object) + ": " + e.message);
    }
    if (desc.contains("children")) {
        if (!desc["children"].is_array())
            return Status::failure(file + ": object " + layoutObjectPath(object) + ": \"children\" must be a list");
        // The templates this object came from are in use until its children are built.
        state.templates.insert(state.templates.end(), templates.begin(), templates.end());
        // Children get null for made, so the caller receives the outermost object and not a
        // descendant.
        for (auto& child : desc["children"])
            if (Status s = buildObject(child, object, state, vars, Activation::Now, nullptr, depth + 1); !s)
                return s;
        // Takes off exactly the names added above, so siblings do not count as nested in this
        // object's templates. The error return skips this, as a failed build makes no further use
        // of the state.
        state.templates.resize(state.templates.size() - templates.size());
    }
    // Active last, so a hidden panel's children are built under an inactive parent from the start.
    if (desc.contains("active")) {
        if (!desc["active"].is_boolean())
            return Status::failure(file + ": object " + layoutObjectPath(object) + ": \"active\" must be true or false");
        object.setActive(desc["active"].get<bool>());
    }
    return Status::success();
}

// Can throw LayoutError, so it must be called inside the try block of buildOne(). The context
// passes state.wiring to the readers, which is how references reach bind().
void Layout::applyParts(const json& desc, GameObject& object, BuildState& state, const LayoutVars& vars)
{
    LayoutContext context(*this, state.file, vars, state.wiring, object);
    if (desc.contains("tag"))
        object.setTag(context.string(desc["tag"], "tag"));
    RectTransformReader::read(desc, object.rect());
    // Parts are applied in the order of partReaders(), after the rectangle, whatever their order
    // in the file.
    for (const PartReader* reader : partReaders())
        if (desc.contains(reader->key()))
            reader->read(desc[reader->key()], context);
}

} // namespace spotdiff
