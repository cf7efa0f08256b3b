// The right-click menu: reset, randomise, three items that are never available, and the
// credits links.

#include "editor/OMXAudioProcessorEditor.h"

namespace
{
enum MenuItem
{
    resetItem = 1,
    randomiseItem = 2,
    hauntItem = 3,
    honkItem = 4,
    joyItem = 5,
    hackFontItem = 90,
    juceItem = 91,
    ippItem = 92,
    vstItem = 93
};

// Built when the module loads and kept until it unloads.
const juce::URL hackFontLink("https://github.com/source-foundry/Hack");
const juce::URL juceLink("https://juce.com/");
const juce::URL ippLink("https://www.intel.com/content/www/us/en/developer/tools/oneapi/ipp.html");
const juce::URL vstLink("https://www.steinberg.net/developers/");
} // namespace

const juce::URL* OMXAudioProcessorEditor::creditsLink(int itemId)
{
    switch (itemId)
    {
    case hackFontItem:
        return &hackFontLink;
    case juceItem:
        return &juceLink;
    case ippItem:
        return &ippLink;
    case vstItem:
        return &vstLink;
    default:
        return nullptr;
    }
}

juce::PopupMenu OMXAudioProcessorEditor::buildMenu()
{
    juce::PopupMenu credits;
    credits.addItem(hackFontItem, "Font 'Hack' from Source Foundry", true, false);
    credits.addItem(juceItem, "JUCE", true, false);
    credits.addItem(ippItem, "Intel IPP", true, false);
    credits.addItem(vstItem, "VST by Steinberg", true, false);

    juce::PopupMenu menu;
    menu.setLookAndFeel(&lookAndFeel);
    lookAndFeel.setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff454545));
    lookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff202020));
    lookAndFeel.setColour(juce::PopupMenu::textColourId, juce::Colours::ghostwhite);

    menu.addItem(resetItem, "Reset All to Default", true, false);
    menu.addItem(randomiseItem, "Fuck Me Up", true, false);
    menu.addItem(hauntItem, "Haunt Someone", false, false);
    menu.addSeparator();
    menu.addItem(honkItem, "Honk at a slow car", false, false);
    menu.addItem(joyItem, "Feel Pure Joy", false, false);
    menu.addSeparator();
    menu.addSubMenu("Software We Use", credits, true);
    return menu;
}

void OMXAudioProcessorEditor::handleMenuResult(int itemId)
{
    // The flags are only ever raised here; the next audio block clears and serves them.
    if (itemId == resetItem)
        audioProcessor.instanceStorage->resetRequested = true;
    else if (itemId == randomiseItem)
        audioProcessor.instanceStorage->randomiseRequested = true;
    else if (const auto* link = creditsLink(itemId))
        link->launchInDefaultBrowser();
}

void OMXAudioProcessorEditor::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        return;

    // A press on the editor itself arrives twice (directly, then as its own nested
    // listener); the second delivery of the same press must not open a second menu.
    if (menuPressSeen && event.eventTime == lastMenuPressTime && event.position == lastMenuPressPosition)
        return;
    menuPressSeen = true;
    lastMenuPressTime = event.eventTime;
    lastMenuPressPosition = event.position;

    auto menu = buildMenu();

    // The host may close the editor while the menu's modal loop runs; the choice is then
    // dropped rather than carried out through a destroyed editor.
    juce::Component::SafePointer<OMXAudioProcessorEditor> self(this);
    const int result = menu.show();

    if (self == nullptr)
        return;

    handleMenuResult(result);
}
