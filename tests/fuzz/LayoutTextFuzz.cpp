// Fuzzes Layout::loadFromString through a live editor, so every loaded description is
// also applied to the editor's controls and painted. After any text: layoutChanged was
// emitted exactly once, the layout holds either the text's description or the embedded
// default (always the default when the text is not JSON), its size is positive and
// is the editor's size.
#include "fuzz/FuzzSupport.h"

#include "editor/OMXAudioProcessorEditor.h"
#include "engine/OMXAudioProcessor.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
struct Fixture
{
    OMXAudioProcessor processor;
    std::unique_ptr<OMXAudioProcessorEditor> editor{new OMXAudioProcessorEditor(processor)};
    fuzz::EmissionCounter counter;
    // A small canvas: painting is clipped to it whatever the layout's sizes are.
    juce::Image canvas{juce::Image::ARGB, 64, 64, true};

    Fixture() { editor->layout.layoutChanged.connect(&fuzz::EmissionCounter::changed, &counter); }
};

Fixture& fixture()
{
    static auto* f = new Fixture(); // kept for the whole run
    return *f;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::useTemporaryHome();
    fuzz::startFramework();
    fuzz::defaultLayout();
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return -1;
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto& f = fixture();
    auto& layout = f.editor->layout;
    f.counter.count = 0;

    layout.loadFromString(text);

    if (f.counter.count != 1)
        fuzz::fail("layoutChanged not emitted exactly once", std::to_string(f.counter.count));
    fuzz::checkLoaded(layout);
    if (!nlohmann::json::accept(text) && !fuzz::holdsDefault(layout))
        fuzz::fail("text that is not JSON did not fall back to the default");
    if (f.editor->getWidth() != layout.uiWidth || f.editor->getHeight() != layout.uiHeight)
        fuzz::fail("editor not sized by the layout");

    // Hover read-out and painting with whatever the description placed and skinned.
    f.editor->timerCallback();
    juce::Graphics g(f.canvas);
    f.editor->paintEntireComponent(g, false);
    return 0;
}
