/*
 * Declares a LookAndFeel_V3 subclass that overrides two drawing hooks. The rotary hook draws only
 * sliders that are TextureKnobs carrying a usable filmstrip, and picks the frame from the slider's
 * value. Other sliders get no rotary drawing from it.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look-and-feel: filmstrip knobs and its own popup menu items;
// everything else is LookAndFeel_V3's.
class LookAndFeel_OddMantle : public juce::LookAndFeel_V3
{
public:
    LookAndFeel_OddMantle();
    ~LookAndFeel_OddMantle() override;

    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;

    // Width, height, position and angles are ignored: the frame's own size and the knob's
    // drawOffset decide where and how large it is drawn.
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LookAndFeel_OddMantle)
};
