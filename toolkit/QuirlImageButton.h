#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

// An image toggle: every click flips its state. It never takes keyboard focus, and
// a hit box from the layout can limit where it answers the mouse.
class QuirlImageButton : public juce::ImageButton
{
public:
    // Images come from the embedded resources "<imageBaseName>_on_png" (normal and
    // over) and "<imageBaseName>_off_png" (down / toggled on); swapImages exchanges them.
    QuirlImageButton(const std::string& buttonName, const std::string& imageBaseName,
                     juce::Button::Listener* listener, bool swapImages);
    ~QuirlImageButton() override;

    // In the parent's coordinates, like the bounds; a width of 0 or less clears it.
    void setHitbox(int x, int y, int width, int height);

    bool hitTest(int x, int y) override;

    // Kept in the parent's coordinates: moving the button later does not move it.
    juce::Rectangle<int> hitbox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuirlImageButton)
};
