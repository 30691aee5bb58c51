/*
 * Creates the components an object lists under "components". For each entry the registry makes the
 * component, the object takes it, and configure receives its "fields". The component is then
 * queued with its "refs" and the repeat's variables, so that LayoutBinder can fill the fields it
 * declares once the names can be looked up.
 */
#include "platform/layout/ComponentRegistry.h"
#include "platform/layout/PartReader.h"

#include <charconv>

namespace spotdiff {

namespace {

using json = nlohmann::json;

// A field whose whole text is one "{expr}" ("{11-p}") takes the value of a repeat's expression,
// as a number when it is a whole number. Any other text, JSON texts included, stays as written.
json expandFields(const json& fields, const LayoutContext& context)
{
    // Works on a copy, so the layout's JSON keeps its expressions and can be expanded again with
    // other variables.
    json out = fields;
    if (!out.is_object() || context.vars().empty())
        return out;
    for (auto& [name, value] : out.items()) {
        if (!value.is_string())
            continue;
        const std::string& raw = value.get_ref<const std::string&>();
        // The search starts after the opening brace, and the first brace or quote it meets must be
        // the last character. "{11-p}" passes, "{a}{b}" stops at its inner brace, and "{}" is too
        // short.
        if (raw.size() < 3 || raw.front() != '{' || raw.back() != '}' ||
            raw.find_first_of("{}\"", 1) != raw.size() - 1)
            continue;
        std::string text = context.string(value, "fields");
        long long number = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must parse: "7" is stored as the number 7, while "7a", "1.5" or a value
        // too large for long long stays text.
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty())
            value = number;
        else
            value = text;
    }
    return out;
}

class ComponentsPart final : public PartReader {
public:
    const char* key() const override { return "components"; }
    void read(const json& list, LayoutContext& context) const override
    {
        if (!list.is_array())
            layoutFail("\"components\" must be a list");
        for (auto& entry : list) {
            std::string type;
            json fields = json::object();
            json refs = json::object();
            if (entry.is_string()) {
                type = entry.get<std::string>();
            } else if (entry.is_object() && entry.contains("type") && entry["type"].is_string()) {
                LayoutContext::checkKeys(entry, "components", {"type", "fields", "refs"});
                type = entry["type"].get<std::string>();
                if (entry.contains("fields"))
                    fields = expandFields(entry["fields"], context);
                if (entry.contains("refs")) {
                    refs = entry["refs"];
                    if (!refs.is_object())
                        layoutFail("\"refs\" of " + type + " must be an object of field names");
                }
            } else {
                layoutFail("a component is its type name or {\"type\", \"fields\", \"refs\"}");
            }
            auto component = ComponentRegistry::instance().make(type);
            if (!component)
                layoutFail("unknown component type \"" + type + "\"");
            // Ownership moves to the object here; the raw pointer is what configure and the wiring
            // use from now on.
            Component* raw = &context.attach(std::move(component));
            try {
                raw->configure(fields);
            } catch (const json::exception& e) {
                // A JSON error inside configure, such as a wrong value type, becomes a layout
                // error that names the component type.
                layoutFail(type + " fields: " + e.what());
            }
            context.wiring().components.push_back({raw, refs, &context.object(), context.file(), context.vars()});
        }
    }
};

} // namespace

const PartReader& componentsPart()
{
    static const ComponentsPart part;
    return part;
}

} // namespace spotdiff
