/*
 * Checks and converts the JSON values that the part readers pass in. Each helper returns a value
 * of the wanted type or throws LayoutError through layoutFail, so the readers need no error paths
 * of their own. Texts are expanded with the current variables on the way. References to other
 * objects are only queued in the wiring, for LayoutBinder to resolve later.
 */
#include "platform/layout/LayoutContext.h"

#include "platform/Component.h"
#include "platform/Layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace spotdiff {

using json = nlohmann::json;

void layoutFail(std::string message) { throw LayoutError {std::move(message)}; }

std::string LayoutContext::string(const json& v, const char* what) const
{
    if (!v.is_string())
        layoutFail(std::string("\"") + what + "\" must be a text");
    auto expanded = expandText(v.get<std::string>(), m_vars);
    if (!expanded.ok())
        layoutFail(std::string("\"") + what + "\": " + expanded.error());
    return expanded.value();
}

Color LayoutContext::color(const json& v, std::string* key) const
{
    if (!v.is_string())
        layoutFail("a colour must be \"#RRGGBB\", \"#RRGGBBAA\" or \"@palette-key\"");
    // Taken as written: colour texts do not go through expandText, so variables have no effect in
    // them.
    std::string text = v.get<std::string>();
    if (!text.empty() && text[0] == '@') {
        auto c = m_layout.paletteColor(text.substr(1));
        if (!c)
            layoutFail("no palette colour \"" + text.substr(1) + "\"");
        // Set only for palette colours, without the "@", so the caller can remember which entry
        // the colour came from.
        if (key)
            *key = text.substr(1);
        return *c;
    }
    auto c = Color::fromHex(text);
    if (!c)
        layoutFail("\"" + text + "\" is not a colour");
    return *c;
}

void LayoutContext::handle(ObjectHandle& target, const json& part, const char* key) const
{
    // An absent key queues nothing. The target's address is stored, so the handle must stay in
    // place until the binder has run.
    if (part.contains(key))
        m_wiring.handles.push_back({&target, string(part[key], key), &m_object, m_file, key});
}

Component& LayoutContext::attach(std::unique_ptr<Component> component) const
{
    // Taken before the move, which empties the pointer; the component itself stays at the same
    // address.
    Component& attached = *component;
    m_object.attach(std::move(component));
    return attached;
}

float LayoutContext::number(const json& v, const char* what)
{
    if (!v.is_number())
        layoutFail(std::string("\"") + what + "\" must be a number");
    double d = v.get<double>();
    // Tested as a double, before narrowing: 1e39 is finite there but beyond the largest float,
    // about 3.4e38.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        layoutFail(std::string("\"") + what + "\" is out of range");
    return static_cast<float>(d);
}

Vec2 LayoutContext::vec2(const json& v, const char* what)
{
    // One number serves both axes, so 8 gives {8, 8}.
    if (v.is_number()) {
        float f = number(v, what);
        return {f, f};
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return {number(v[0], what), number(v[1], what)};
    layoutFail(std::string("\"") + what + "\" must be a number or [x, y]");
}

bool LayoutContext::boolean(const json& v, const char* what)
{
    if (!v.is_boolean())
        layoutFail(std::string("\"") + what + "\" must be true or false");
    return v.get<bool>();
}

void LayoutContext::checkKeys(const json& part, const char* partName, std::initializer_list<const char*> allowed)
{
    // Readers rely on this check before they look up members of the part.
    if (!part.is_object())
        layoutFail(std::string("\"") + partName + "\" must be an object");
    for (auto& item : part.items()) {
        const std::string& key = item.key(); // clang 14 cannot capture a structured binding
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            layoutFail(std::string("unknown key \"") + key + "\" in \"" + partName + "\"");
    }
}

} // namespace spotdiff
