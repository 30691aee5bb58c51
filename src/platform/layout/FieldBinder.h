#pragma once
// What a component's declareFields() is handed: each call names one field and where to store what
// the layout gives it. A field binds to the object (template, palette colour) of the same name, or
// to the name the component's "refs" give. A name in "refs" that matches nothing is an error; a
// field that matches nothing by its own name stays null and is reported when the layout loads;
// one that "refs" gives null stays null on purpose.
#include "platform/Geometry.h"

#include <string>
#include <vector>

namespace spotdiff {

class GameObject;
struct Template;

class FieldBinder {
public:
    virtual ~FieldBinder() = default;
    virtual void object(const std::string& field, GameObject*& target) = 0;
    virtual void objects(const std::string& field, std::vector<GameObject*>& target) = 0; // "refs": [names]
    virtual void prefab(const std::string& field, const Template*& target) = 0;
    virtual void color(const std::string& field, Color& target) = 0; // palette entry of that name
};

} // namespace spotdiff
