/*
 * Builds the editor window: the background, eight knobs from a table, the toggle, the read-out
 * labels and the bottom strip, each named by a component id through which the layout places it.
 * Every control also gets a hover entry whose area comes from the layout's hover table under the
 * same id. refreshHoverAreas re-reads those areas whenever a dropped layout file is loaded and
 * onLayoutChanged runs. The timer started last drives the read-out, and the right-click menu
 * listens on every child.
 */
#include "editor/OMXAudioProcessorEditor.h"

#include "toolkit/EmbeddedResources.h"
#include "toolkit/Preferences.h"

#include <cctype>

OMXAudioProcessorEditor::OMXAudioProcessorEditor(OMXAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor(processorToEdit), audioProcessor(processorToEdit), lookAndFeel(),
      layout(processorToEdit.instanceStorage), readoutFont()
{
    // Only read so that a first run creates the preferences folder and file.
    int firstLaunch = 0;
    readIntPreference("FIRSTLAUNCH", firstLaunch);

    setResizable(false, false);

    // Taken while the layout is the embedded one.
    hoverRectangles = layout.tables.hovers;

    // Each later layout load calls onLayoutChanged, which re-reads the font size and hover areas
    // and re-places every child.
    layout.layoutChanged.connect(&OMXAudioProcessorEditor::onLayoutChanged, this);

    background = std::make_unique<juce::ImageComponent>();
    background->setImage(juce::ImageCache::getFromMemory(EmbeddedResources::background_png,
                                                         EmbeddedResources::background_pngSize));
    background->setComponentID("Background");
    // Z-order index 0 puts the background behind every child added afterwards.
    addAndMakeVisible(*background, 0);

    boringArea = std::make_shared<BoringArea>(audioProcessor.wrapperType);
    boringArea->setComponentID("Boring Area");

    struct KnobSpec
    {
        // A reference, so assigning through it in the loop below fills the editor's own knob
        // member.
        std::shared_ptr<TextureKnob>& member;
        juce::AudioParameterFloat* parameter;
        float doubleClickValue;
        float interval;
        const char* componentId;
        const char* displayName;
        const char* suffix;
        bool wetDry;
    };

    // This order is the hover priority: entries are appended in this order, and the read-out takes
    // the first whose area holds the pointer.
    const KnobSpec knobs[] = {
        {wetKnob, audioProcessor.wetParam, -3.0f, 0.01f, "Wet Knob", "Wet", "dB", true},
        {dryKnob, audioProcessor.dryParam, -3.0f, 0.01f, "Dry Knob", "Dry", "dB", true},
        {delayCountKnob, audioProcessor.countParam, 4.0f, 1.0f, "Delay Count Knob", "Delay Count", nullptr,
         false},
        {delayTimeKnob, audioProcessor.delayParam, 50.0f, 0.01f, "Delay Time Knob", "Delay Time", "ms",
         false},
        {timeSpreadKnob, audioProcessor.timeSpreadParam, 1.61803f, 0.01f, "Time Spread Knob", "Time Spread",
         nullptr, false},
        {feedbackKnob, audioProcessor.feedbackParam, 50.0f, 0.01f, "Feedback Knob", "Feedback", "%", false},
        {shiftKnob, audioProcessor.shiftParam, 333.0f, 0.01f, "Shift Knob", "Shift", "Hz", false},
        {shiftStyleKnob, audioProcessor.shiftStyleParam, 2.0f, 1.0f, "Shift Style Knob", "Shift Style",
         nullptr, false},
    };

    for (const auto& spec : knobs)
    {
        spec.member = std::make_shared<TextureKnob>(spec.parameter, spec.doubleClickValue, spec.interval);
        spec.member->setLookAndFeel(&lookAndFeel);
        addKnob(spec.member, spec.componentId, spec.displayName);
        if (spec.suffix != nullptr)
            spec.member->setTextValueSuffix(spec.suffix);
        if (spec.wetDry)
            spec.member->displayTextTransform = &OMXAudioProcessorEditor::wetDryDisplayText;
    }

    shiftInFeedbackButton =
        std::make_shared<QuirlImageButton>("Shift In Feedback", "Shift In Feedback", this, true);
    shiftInFeedbackButton->setLookAndFeel(&lookAndFeel);
    addAndMakeVisible(*shiftInFeedbackButton);
    // Added after the eight knob entries, so a knob wins wherever its area overlaps the toggle's.
    hoverEntries.emplace_back("SHIFT IN", hoverRectangles["Shift In Feedback"], nullptr,
                              shiftInFeedbackButton);

    delayCountOverlay = std::make_unique<juce::ImageComponent>();
    delayCountOverlay->setImage(juce::ImageCache::getFromMemory(
        EmbeddedResources::delaycount_overlay_png, EmbeddedResources::delaycount_overlay_pngSize));
    delayCountOverlay->setComponentID("Delay Count Overlay");
    addAndMakeVisible(*delayCountOverlay);

    readoutFont = juce::Font(juce::Typeface::createSystemTypefaceFor(
        EmbeddedResources::InterUIBold_otf, static_cast<size_t>(EmbeddedResources::InterUIBold_otfSize)));
    readoutFont.setHeight(static_cast<float>(layout.getConstant("READOUT FONT SIZE")));
    readoutFont.setBold(true);

    for (auto* label : {&lastParamLabel, &lastValueLabel})
    {
        const juce::String name = label == &lastParamLabel ? "LastParam" : "LastValue";
        *label = std::make_unique<juce::Label>(name, juce::String());
        (*label)->setFont(readoutFont);
        (*label)->setColour(juce::Label::textColourId, juce::Colour(0xff000000));
        // Right only: without a vertical flag the framework centres the text vertically.
        (*label)->setJustificationType(juce::Justification::right);
        (*label)->setComponentID(name);
        addAndMakeVisible(**label);
    }

    // Last, so the strip lies over everything else.
    addAndMakeVisible(*boringArea);

    // The menu opens on a right press anywhere, children included.
    addMouseListener(this, true);

    // After the last child, so the first placement finds them all.
    setSize(layout.uiWidth, layout.uiHeight);

    // Each tick updates the read-out and brings the toggle in line with the Shift Path parameter.
    startTimerHz(62);
}

OMXAudioProcessorEditor::~OMXAudioProcessorEditor() {}

void OMXAudioProcessorEditor::addKnob(std::shared_ptr<TextureKnob> knob, std::string componentId,
                                      std::string displayName)
{
    knob->setComponentID(componentId);
    addAndMakeVisible(*knob);

    // Upper-cases byte by byte through unsigned char, which suits the ASCII names given here:
    // "Delay Count" becomes "DELAY COUNT".
    for (auto& c : displayName)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // operator[] inserts an empty rectangle for an id the layout lacks, and an empty area never
    // holds the pointer, so such a knob is never shown by hovering.
    hoverEntries.emplace_back(displayName, hoverRectangles[componentId], knob, nullptr);

    knob->setNumDecimalPlacesToDisplay(1);
}

juce::String OMXAudioProcessorEditor::wetDryDisplayText(juce::String text)
{
    // The value text of the Wet and Dry minimum; the read-out appends "dB" directly.
    if (text == "-18.00")
        return "-inf ";
    return text;
}

void OMXAudioProcessorEditor::onLayoutChanged()
{
    readoutFont.setHeight(static_cast<float>(layout.getConstant("READOUT FONT SIZE")));
    // Each label keeps its own copy of the font, so the new height must be handed to both again.
    lastParamLabel->setFont(readoutFont);
    lastValueLabel->setFont(readoutFont);

    // A layout that moves the controls moves where the read-out finds them too.
    refreshHoverAreas();

    resized();
    repaint();
}

void OMXAudioProcessorEditor::refreshHoverAreas()
{
    // Replaces the whole table, then looks each entry up again by its control's component id
    // rather than by its display name.
    hoverRectangles = layout.tables.hovers;

    for (auto& entry : hoverEntries)
    {
        juce::Component* control = entry.knob != nullptr ? static_cast<juce::Component*>(entry.knob.get())
                                                         : static_cast<juce::Component*>(entry.button.get());
        // An entry with neither a knob nor a button keeps its old area.
        if (control != nullptr)
            entry.area = hoverRectangles[control->getComponentID().toStdString()];
    }
}

void OMXAudioProcessorEditor::resized()
{
    // Every child's bounds come from the layout; setSize in the constructor and onLayoutChanged
    // both end up here.
    layout.applyTo(this, true, "");
}

bool OMXAudioProcessorEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Any non-empty drag is accepted here; whether the file is a usable layout is decided only on
    // drop.
    return !files.isEmpty();
}

void OMXAudioProcessorEditor::filesDropped(const juce::StringArray& files, int, int)
{
    // The layout decides whether the first file is a layout description; a taken file
    // is loaded (and onLayoutChanged has run) before this returns. Nothing may be
    // thrown out of the framework's drop callback.
    try
    {
        layout.loadDroppedFiles(files);
    }
    catch (...)
    {
    }
}
