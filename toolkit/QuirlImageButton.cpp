/*
 * Builds an image toggle from two embedded resources and decides which mouse positions it answers.
 * setHitbox stores a rectangle in parent coordinates, and hitTest moves each local point into that
 * space before comparing.
 */
#include "toolkit/QuirlImageButton.h"

#include "toolkit/EmbeddedResources.h"

#include <utility>

namespace
{
// An unknown identifier or an empty resource gives an invalid image, which the button then shows
// as nothing; no error is raised.
juce::Image loadEmbeddedImage(const std::string& identifier)
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource(identifier.c_str(), size);

    if (data == nullptr || size <= 0)
        return {};

    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

QuirlImageButton::QuirlImageButton(const std::string& buttonName, const std::string& imageBaseName,
                                   juce::Button::Listener* listener, bool swapImages)
    : juce::ImageButton(juce::String(buttonName)), hitbox(0, 0, 0, 0)
{
    auto first = loadEmbeddedImage(imageBaseName + "_on_png");
    auto second = loadEmbeddedImage(imageBaseName + "_off_png");

    if (swapImages)
        std::swap(first, second);

    setImages(true, false, true, first, 1.0f, juce::Colours::transparentWhite, first, 1.0f,
              juce::Colours::transparentWhite, second, 1.0f, juce::Colours::transparentWhite, 0.0f);

    setWantsKeyboardFocus(false);

    if (listener != nullptr)
        addListener(listener);

    setClickingTogglesState(true);
    // Layout::applyTo looks up this button's bounds, hit box and images by component ID, so
    // buttonName must match the layout's name.
    setComponentID(juce::String(buttonName));
}

QuirlImageButton::~QuirlImageButton() = default;

void QuirlImageButton::setHitbox(int x, int y, int width, int height)
{
    hitbox = juce::Rectangle<int>(x, y, width, height);
}

bool QuirlImageButton::hitTest(int x, int y)
{
    // Only the width marks the hit box as set. A positive width with zero height rejects every
    // point.
    if (hitbox.getWidth() > 0)
    {
        // Compared in 64 bits: hit box and position come from a layout file and may
        // be anywhere in the int range.
        const auto px = static_cast<long long>(getX()) + x;
        const auto py = static_cast<long long>(getY()) + y;
        const auto left = static_cast<long long>(hitbox.getX());
        const auto top = static_cast<long long>(hitbox.getY());

        return left <= px && px < left + hitbox.getWidth() && top <= py && py < top + hitbox.getHeight();
    }

    // The images' transparency plays no part: the whole button answers.
    return 0 <= x && x < getWidth() && 0 <= y && y < getHeight();
}
