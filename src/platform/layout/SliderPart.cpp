/*
 * Turns the "slider" part into a Slider on the object being built. Keys that are absent leave the
 * component's defaults alone, and the order of the reads matters for the value.
 */
#include "platform/Slider.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

class SliderPart final : public PartReader {
public:
    const char* key() const override { return "slider"; }
    void read(const nlohmann::json& s, LayoutContext& context) const override
    {
        LayoutContext::checkKeys(s, "slider", {"min", "max", "value", "whole", "interactable"});
        auto& slider = context.object().addComponent<Slider>();
        if (s.contains("min"))
            slider.minValue = LayoutContext::number(s["min"], "min");
        if (s.contains("max"))
            slider.maxValue = LayoutContext::number(s["max"], "max");
        if (s.contains("whole"))
            slider.wholeNumbers = LayoutContext::boolean(s["whole"], "whole");
        if (s.contains("interactable"))
            slider.interactable = LayoutContext::boolean(s["interactable"], "interactable");
        // The value goes last so that setValue runs with the described range and whole-number
        // setting already in place, wherever "value" stands in the JSON.
        if (s.contains("value"))
            slider.setValue(LayoutContext::number(s["value"], "value"));
    }
};

} // namespace

const PartReader& sliderPart()
{
    static const SliderPart part;
    return part;
}

} // namespace spotdiff
