#pragma once

#include <juce_graphics/juce_graphics.h>
#include <string>
#include <unordered_map>

// A parsed layout description, keyed by full component name (and constant name).
struct LayoutTables
{
    std::unordered_map<std::string, juce::Rectangle<int>> bounds;
    std::unordered_map<std::string, juce::Rectangle<int>> hitboxes;
    std::unordered_map<std::string, juce::Rectangle<int>> hovers;
    // role -> asset file name
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> assets;
    std::unordered_map<std::string, int> constants;
};
