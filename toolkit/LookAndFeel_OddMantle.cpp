#include "toolkit/LookAndFeel_OddMantle.h"

#include "toolkit/TextureKnob.h"

#include <algorithm>

LookAndFeel_OddMantle::LookAndFeel_OddMantle() = default;

LookAndFeel_OddMantle::~LookAndFeel_OddMantle() = default;

void LookAndFeel_OddMantle::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted,
                                              bool isTicked, bool hasSubMenu, const juce::String& text,
                                              const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                              const juce::Colour* textColour)
{
    if (isSeparator)
    {
        auto r = area.reduced(5, 0);
        // Clamped at zero so that a very thin separator never draws above its own item.
        r.removeFromTop(std::clamp(r.getHeight() / 2 - 1, 0, r.getHeight()));

        g.setColour(juce::Colour(0x33000000));
        g.fillRect(r.removeFromTop(1));

        g.setColour(juce::Colour(0x66ffffff));
        g.fillRect(r.removeFromTop(1));
        return;
    }

    auto colour = findColour(isTicked ? juce::PopupMenu::headerTextColourId : juce::PopupMenu::textColourId);

    if (textColour != nullptr)
        colour = *textColour;

    auto r = area.reduced(1);

    // The highlight changes only the background: the text keeps its own colour.
    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
    }

    g.setColour(colour);

    if (!isActive)
        g.setOpacity(0.3f);

    auto font = getPopupMenuFont();
    const auto maxFontHeight = static_cast<float>(area.getHeight()) / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight(maxFontHeight);

    g.setFont(font);

    // The icon or tick column sits at the right end and is reserved on every item.
    const auto iconWidth = std::min(r.getWidth(), (r.getHeight() * 5) / 4);
    const auto iconArea = r.removeFromRight(iconWidth).reduced(3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin(g, iconArea,
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea, true));
    }

    if (hasSubMenu)
    {
        const auto arrowSize = 0.6f * getPopupMenuFont().getAscent();
        const auto arrowStrip = r.removeFromRight(std::min(r.getWidth(), static_cast<int>(arrowSize)));
        const auto x = static_cast<float>(arrowStrip.getX());
        const auto centreY = static_cast<float>(r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.addTriangle(x, centreY - arrowSize * 0.5f, x, centreY + arrowSize * 0.5f, x + arrowSize * 0.6f,
                          centreY);
        g.fillPath(arrow);
    }

    r.removeFromLeft(std::min(5, r.getWidth()));

    g.drawFittedText(text, r, juce::Justification::centredLeft, 1, 0.0f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight(shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);

        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void LookAndFeel_OddMantle::drawRotarySlider(juce::Graphics& g, int x, int y, int, int, float, float, float,
                                             juce::Slider& slider)
{
    auto* knob = dynamic_cast<TextureKnob*>(&slider);

    if (knob == nullptr || !knob->filmstrip.isValid() || knob->frameCount <= 0 || knob->frameWidth <= 0 ||
        knob->frameHeight <= 0)
        return;

    // The frame comes from the slider's own value, not from the float position the
    // slider passes in, and is truncated toward zero.
    auto proportion = slider.valueToProportionOfLength(slider.getValue());

    if (!(proportion >= 0.0))
        proportion = 0.0;
    else if (proportion > 1.0)
        proportion = 1.0;

    const auto frame = static_cast<int>(static_cast<double>(knob->frameCount - 1) * proportion);

    // Drawn at the frame's own size: a knob placed on a larger hit box keeps its
    // picture at the layout's offset instead of stretching it.
    g.drawImage(knob->filmstrip, x + knob->drawOffset.x, y + knob->drawOffset.y, knob->frameWidth,
                knob->frameHeight, 0, frame * knob->frameHeight, knob->frameWidth, knob->frameHeight, false);
}
