/*
 * Tests the editor's right-click menu: its items and credits submenu, the colours it sets, the
 * credits links, what each result id does to the processor's reset and randomise request flags,
 * and how the next audio block serves a request. Presses go through the window's peer while a
 * MenuChooser timer ends whatever modal menu is open with a chosen id, so the modal loop returns
 * without a user. pressWith returns how many menus were seen, and that count is how the tests tell
 * whether a press opened a menu. The flags stay raised until an audio block serves them, so tests
 * clear them by hand between cases.
 */
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Stands in for the user while a menu's modal loop runs: every few milliseconds it
// takes whatever menu is open and ends it with the given item id.
class MenuChooser : private juce::Timer
{
public:
    // The 5 ms timer can only fire while a message loop runs. A press therefore counts a menu only
    // if the menu's modal loop runs inside the press.
    explicit MenuChooser(int itemToChoose) : item(itemToChoose) { startTimer(5); }
    ~MenuChooser() override { stopTimer(); }

    // Each tick that finds a modal component adds one and ends it at once, so a second menu opened
    // by the same press adds another.
    int menusSeen = 0;
    // Runs while the menu is still open, before it is ended; a test uses it to destroy the editor
    // under the open menu.
    std::function<void()> beforeChoosing;

private:
    void timerCallback() override
    {
        // Any modal component counts, not only a popup menu; a tick with nothing modal does
        // nothing.
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            ++menusSeen;
            if (beforeChoosing)
                beforeChoosing();
            // The menu returns item as its result; DismissingTheMenuChangesNothing passes 0 to
            // stand for a dismissed menu.
            modal->exitModalState(item);
        }
    }

    int item;
};

// One expected menu row. For a separator only the separator flag is compared; its id and text are
// not.
struct ExpectedItem
{
    bool separator;
    int id;
    const char* text;
    bool enabled;
    bool hasSubMenu;
};
} // namespace

// Every test shows the editor in a real window, because menus are opened only through presses
// delivered to the window's peer.
class EditorMenu : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        showInWindow();
    }

    // Presses a button at a point of the window, with a chooser standing by; returns
    // how many menus opened.
    int pressWith(juce::ModifierKeys::Flags button, juce::Point<int> point, int itemToChoose,
                  std::function<void()> beforeChoosing = {})
    {
        // The chooser must exist before the press, because the modal loop it ends starts during
        // the press.
        MenuChooser chooser(itemToChoose);
        chooser.beforeChoosing = std::move(beforeChoosing);
        const auto position = point.toFloat();
        // The editor is checked before each event because beforeChoosing may destroy it inside the
        // menu, and any later event would then reach a deleted peer.
        if (editor != nullptr)
            sendMouse(position, juce::ModifierKeys());
        if (editor != nullptr)
            sendMouse(position, juce::ModifierKeys(button));
        if (editor != nullptr)
            sendMouse(position, juce::ModifierKeys());
        // Moves the shared clock well past the last event, so the next press is never paired with
        // this one as a double-click.
        now += 5000;
        return chooser.menusSeen;
    }

    bool resetPending() const { return processor->instanceStorage->resetRequested.load(); }
    bool randomisePending() const { return processor->instanceStorage->randomiseRequested.load(); }
};

TEST_F(EditorMenu, HoldsTheItemsInOrderWithTwoSeparatorsAndTheCreditsSubmenu)
{
    // The top level has eight rows. Only ids 1, 2 and the submenu row are enabled, and the submenu
    // row has id 0.
    const ExpectedItem mainItems[] = {
        {false, 1, "Reset All to Default", true, false},
        {false, 2, "Fuck Me Up", true, false},
        {false, 3, "Haunt Someone", false, false},
        {true, 0, "", false, false},
        {false, 4, "Honk at a slow car", false, false},
        {false, 5, "Feel Pure Joy", false, false},
        {true, 0, "", false, false},
        {false, 0, "Software We Use", true, true},
    };
    const ExpectedItem creditItems[] = {
        {false, 90, "Font 'Hack' from Source Foundry", true, false},
        {false, 91, "JUCE", true, false},
        {false, 92, "Intel IPP", true, false},
        {false, 93, "VST by Steinberg", true, false},
    };

    // Walks the items in menu order. ASSERT_LT ends the lambda, not the test, when there are more
    // items than expected. The EXPECT_EQ after the loop catches a menu with fewer items.
    auto check = [](const juce::PopupMenu& menu, const ExpectedItem* expected, size_t count)
    {
        juce::PopupMenu::MenuItemIterator it(menu);
        size_t index = 0;
        while (it.next())
        {
            const auto& item = it.getItem();
            ASSERT_LT(index, count);
            const auto& e = expected[index++];
            SCOPED_TRACE(index);
            EXPECT_EQ(item.isSeparator, e.separator);
            if (e.separator)
                continue;
            EXPECT_EQ(item.itemID, e.id);
            EXPECT_EQ(item.text, e.text);
            EXPECT_EQ(item.isEnabled, e.enabled);
            EXPECT_EQ(item.subMenu != nullptr, e.hasSubMenu);
            EXPECT_FALSE(item.isTicked);
            EXPECT_EQ(item.image, nullptr);
            EXPECT_TRUE(item.shortcutKeyDescription.isEmpty());
        }
        EXPECT_EQ(index, count);
    };

    const auto menu = editor->buildMenu();
    check(menu, mainItems, std::size(mainItems));

    // Finds the credits submenu by scanning the rows; the last row with a submenu wins, and the
    // table above allows only one.
    juce::PopupMenu::MenuItemIterator it(menu);
    const juce::PopupMenu* credits = nullptr;
    while (it.next())
        if (it.getItem().subMenu != nullptr)
            credits = it.getItem().subMenu.get();
    ASSERT_NE(credits, nullptr);
    check(*credits, creditItems, std::size(creditItems));
}

TEST_F(EditorMenu, ColoursAreSetOnTheEditorsLookAndFeel)
{
    // The menu is built first, because its colours are expected on the look-and-feel once it has
    // been built.
    editor->buildMenu();
    const auto& lf = editor->lookAndFeel;
    EXPECT_EQ(lf.findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xff454545u);
    EXPECT_EQ(lf.findColour(juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff202020u);
    EXPECT_EQ(lf.findColour(juce::PopupMenu::textColourId).getARGB(), 0xfff8f8ffu);
}

TEST_F(EditorMenu, CreditsLinksArePagesOfTheKindNamed)
{
    struct Case
    {
        int id;
        const char* host;
        const char* inPath;
    };
    const Case cases[] = {
        {90, "github.com", "source-foundry/Hack"},
        {91, "juce.com", ""},
        {92, "www.intel.com", "ipp"},
        {93, "www.steinberg.net", "developers"},
    };
    for (const auto& c : cases)
    {
        // creditsLink returns a pointer to a kept URL. The second call must give the same pointer,
        // which shows the URL is built once.
        const auto* link = OMXAudioProcessorEditor::creditsLink(c.id);
        ASSERT_NE(link, nullptr) << c.id;
        EXPECT_EQ(link->getScheme(), "https");
        EXPECT_EQ(link->getDomain(), c.host);
        // An empty inPath is contained in any path, so the second case checks only scheme and
        // host.
        EXPECT_TRUE(link->getSubPath().contains(c.inPath));
        EXPECT_EQ(OMXAudioProcessorEditor::creditsLink(c.id), link) << "built once";
    }
    // Ids just outside 90 to 93, and the main menu's own ids, must give no link.
    for (int id : {0, 1, 2, 5, 89, 94})
        EXPECT_EQ(OMXAudioProcessorEditor::creditsLink(id), nullptr);
}

TEST_F(EditorMenu, ResetAndRandomiseRaiseOneFlagEachAndNothingElseActs)
{
    // Dismissal (0), the disabled items, the edges of the credits ids and -1 must raise neither
    // flag.
    for (int id : {0, 3, 4, 5, 6, 89, 94, -1})
        editor->handleMenuResult(id);
    EXPECT_FALSE(resetPending());
    EXPECT_FALSE(randomisePending());

    editor->handleMenuResult(1);
    EXPECT_TRUE(resetPending());
    EXPECT_FALSE(randomisePending());
    // A second reset while one is pending leaves the flag raised; the flag is a bool, not a count.
    editor->handleMenuResult(1);
    EXPECT_TRUE(resetPending());

    // Cleared by hand so the next step can show that randomise raises only its own flag.
    processor->instanceStorage->resetRequested = false;
    editor->handleMenuResult(2);
    EXPECT_FALSE(resetPending());
    EXPECT_TRUE(randomisePending());
}

TEST_F(EditorMenu, OnlyARightPressOpensTheMenuOnEveryPartOfTheWindow)
{
    struct Place
    {
        const char* what;
        juce::Point<int> point;
    };
    // Points over the background, each kind of child, and the bottom strip; a right press must
    // open exactly one menu at every one of them.
    const Place places[] = {
        {"background", {5, 300}},         {"knob", {493, 118}},    {"toggle", {582, 324}},
        {"read-out label", {700, 30}},    {"overlay", {190, 518}}, {"bottom strip", {400, 650}},
        {"build string text", {20, 661}},
    };

    for (const auto& place : places)
    {
        SCOPED_TRACE(place.what);
        // Item 2 is chosen, so a menu opened by a wrong button would show both as a count above 0
        // and as a raised randomise flag.
        EXPECT_EQ(pressWith(juce::ModifierKeys::leftButtonModifier, place.point, 2), 0);
        EXPECT_EQ(pressWith(juce::ModifierKeys::middleButtonModifier, place.point, 2), 0);
        EXPECT_FALSE(randomisePending());

        EXPECT_EQ(pressWith(juce::ModifierKeys::rightButtonModifier, place.point, 2), 1);
        EXPECT_TRUE(randomisePending());
        EXPECT_FALSE(resetPending());
        // Cleared for the next place, since nothing serves the flag here.
        processor->instanceStorage->randomiseRequested = false;
    }
}

TEST_F(EditorMenu, DismissingTheMenuChangesNothing)
{
    // Item 0 ends the menu the way a dismissal does.
    EXPECT_EQ(pressWith(juce::ModifierKeys::rightButtonModifier, {5, 300}, 0), 1);
    EXPECT_FALSE(resetPending());
    EXPECT_FALSE(randomisePending());
}

TEST_F(EditorMenu, APressOnTheBareEditorOpensOneMenuOnly)
{
    // Let presses fall through the background onto the editor itself, which hears
    // them both directly and as its own listener.
    editor->background->setInterceptsMouseClicks(false, false);
    // Without this check, the press could land on a child and the test would prove nothing about
    // the editor hearing it twice.
    ASSERT_EQ(editor->getComponentAt(juce::Point<int>(5, 300)), editor.get());

    // One menu, even though the editor gets the press both directly and as its own listener.
    EXPECT_EQ(pressWith(juce::ModifierKeys::rightButtonModifier, {5, 300}, 1), 1);
    EXPECT_TRUE(resetPending());
}

TEST_F(EditorMenu, ChoiceIsDroppedWhenTheHostClosesTheEditorDuringTheMenu)
{
    // Chosen after the editor has gone: nothing may be acted on through it.
    EXPECT_EQ(pressWith(juce::ModifierKeys::rightButtonModifier, {493, 118}, 1, [this] { editor.reset(); }),
              1);
    // The menu opened on the button-down; the release after it was skipped by pressWith's null
    // checks.
    EXPECT_EQ(editor, nullptr);
    EXPECT_FALSE(resetPending());
    EXPECT_FALSE(randomisePending());

    // The processor is untouched and a new editor works as before.
    editor = std::make_unique<OMXAudioProcessorEditor>(*processor);
    // A new editor on the same processor must open menus and act as before.
    showInWindow();
    EXPECT_EQ(pressWith(juce::ModifierKeys::rightButtonModifier, {493, 118}, 1), 1);
    EXPECT_TRUE(resetPending());
}

TEST_F(EditorMenu, NextAudioBlockCarriesOutTheRequestAndTheControlsFollow)
{
    // Rate and buffer size are set before prepareToPlay so that processBlock has prepared state
    // for 256-sample blocks.
    processor->setRateAndBufferSizeDetails(48000.0, 256);
    processor->prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;

    // Values away from the defaults, so that a reset visibly moves each of them.
    setFromHost(*processor->wetParam, 1.0f);
    setFromHost(*processor->countParam, 7.0f);
    setFromHost(*processor->shiftPathParam, 0.0f);
    // Timer ticks called by hand bring the controls up to the host's values first, since no
    // message loop runs between these lines.
    for (auto& knob : {editor->wetKnob, editor->delayCountKnob})
        knob->timerCallback();
    editor->timerCallback();

    // handleMenuResult only raises the flag; the change happens in processBlock, which also clears
    // the flag.
    editor->handleMenuResult(1);
    buffer.clear();
    processor->processBlock(buffer, midi);
    EXPECT_FALSE(resetPending()) << "served and cleared";
    // The defaults are -3 dB wet, a count of 4 and shift path on.
    EXPECT_FLOAT_EQ(processor->wetParam->get(), -3.0f);
    EXPECT_FLOAT_EQ(processor->countParam->get(), 4.0f);
    EXPECT_TRUE(processor->shiftPathParam->get());

    editor->wetKnob->timerCallback();
    editor->delayCountKnob->timerCallback();
    editor->timerCallback();
    EXPECT_DOUBLE_EQ(editor->wetKnob->getValue(), -3.0);
    EXPECT_DOUBLE_EQ(editor->delayCountKnob->getValue(), 4.0);
    EXPECT_TRUE(editor->shiftInFeedbackButton->getToggleState());

    // Randomise must leave wet and dry at their reset values of -3.
    editor->handleMenuResult(2);
    buffer.clear();
    processor->processBlock(buffer, midi);
    EXPECT_FALSE(randomisePending());
    EXPECT_FLOAT_EQ(processor->wetParam->get(), -3.0f) << "randomise leaves the levels alone";
    EXPECT_FLOAT_EQ(processor->dryParam->get(), -3.0f);
    // The knob must be ticked to pick up the randomised delay. A tolerance of 0.005 is half of the
    // knob's 0.01 step.
    editor->delayTimeKnob->timerCallback();
    // The knob keeps to its 0.01 steps.
    EXPECT_NEAR(editor->delayTimeKnob->getValue(), static_cast<double>(processor->delayParam->get()), 0.005);
}
