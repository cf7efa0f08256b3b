#pragma once

#include "toolkit/OMXKnob.h"
#include "toolkit/QuirlImageButton.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <utility>

// One control the editor's read-out can show: its upper-case name, the area (in editor
// coordinates) where the pointer selects it, and the control itself, a knob or the toggle.
struct HoverEntry
{
    HoverEntry(std::string entryName, juce::Rectangle<int> entryArea, std::shared_ptr<OMXKnob> entryKnob,
               std::shared_ptr<QuirlImageButton> entryButton)
        : name(std::move(entryName)), area(entryArea), knob(std::move(entryKnob)),
          button(std::move(entryButton))
    {
    }

    // Left and top edges inside, right and bottom edges outside; an empty area holds
    // nothing. Summed in 64 bits: a dropped layout may put an area anywhere.
    bool holds(juce::Point<int> p) const
    {
        using Wide = long long;
        return area.getX() <= p.x && Wide(p.x) < Wide(area.getX()) + area.getWidth() && area.getY() <= p.y &&
               Wide(p.y) < Wide(area.getY()) + area.getHeight();
    }

    std::string name;
    juce::Rectangle<int> area;
    std::shared_ptr<OMXKnob> knob;
    std::shared_ptr<QuirlImageButton> button;
};
