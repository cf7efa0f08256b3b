/*
 * Exercises Layout, which reads a JSON layout description into tables of constants and of
 * per-component bounds, hitboxes, hovers and asset roles, falls back to the embedded default text
 * whenever a description is unsuitable, and tells connected listeners through its layoutChanged
 * signal. Dropped files must pass a stricter check than plain texts. Once accepted, a dropped file
 * is recorded in the shared InstanceStorage as the watched file. Each timerCallback compares that
 * file's write time with the recorded one and reloads on any difference. The fixture owns a
 * temporary folder for such files, the storage, one counting listener and a layout built on that
 * storage.
 */
#include "toolkit/Layout.h"

#include "toolkit/EmbeddedResources.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using Rect = juce::Rectangle<int>;

namespace
{
// Counts the layout's notifications and can inspect the layout while notified.
struct Listener : Signals::Trackable
{
    // Slot connected to layoutChanged. The optional check runs inside the notification, so it sees
    // the tables exactly as they are when listeners are told.
    void onLayoutChanged()
    {
        ++calls;
        if (check)
            check();
    }
    // Several tests reset this to zero after a setup load, so later expectations count only the
    // notifications of the step under test.
    int calls = 0;
    // Empty by default, so plain counting needs no setup.
    std::function<void()> check;
};

// A small valid description that differs from the embedded default everywhere.
json customDescription()
{
    // Parsed on each call, so every caller gets its own copy to edit. Its four UI constants are
    // exactly the ones whose removal, one at a time, makes a load fall back.
    return json::parse(R"({
        "FileType": "LAYOUT",
        "Constants": {"UI WIDTH": 300, "UI HEIGHT": 200, "UI BORING HEIGHT": 10, "UI BANNER HEIGHT": 5},
        "Components": {"Knob": {"bounds": {"x": 1, "y": 2, "w": 3, "h": 4}}}
    })");
}

// SetUp gives each test a fresh folder and layout and connects the listener. TearDown destroys the
// layout first, then deletes the folder with any files the layout may have watched.
class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        // A random suffix keeps the folders of separate runs apart. If a folder of the same name
        // is left over, create_directories simply reuses it.
        folder = fs::temp_directory_path() / ("glimmerfen-layout-" + std::to_string(device()));
        fs::create_directories(folder);
        // The layout shares storage, which is how a second Layout built on it later sees the same
        // watched-file record.
        layout = std::make_unique<Layout>(storage);
        // With the timer running, a reload could happen between a file write and the assertions
        // that follow it.
        layout->stopTimer(); // ticks are driven by hand
        layout->layoutChanged.connect(&Listener::onLayoutChanged, &listener);
    }

    void TearDown() override
    {
        layout.reset();
        // The error_code overload of remove_all reports a failure instead of throwing, so a stuck
        // file cannot fail the test during teardown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path write(const std::string& name, const std::string& text)
    {
        const auto path = folder / name;
        // Binary mode writes the bytes exactly, which the cases with "\r\n" and with an embedded
        // null depend on. Truncation replaces any earlier content under the same name.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    // Moves a file's last write time by a whole number of seconds.
    static void touch(const fs::path& path, int seconds = 1)
    {
        // The shift guarantees that the write time differs from the recorded one, even when a
        // rewrite lands within the filesystem's timestamp resolution. For example, touch(path, 5)
        // moves the time five seconds later.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
    }

    static juce::StringArray names(std::initializer_list<fs::path> paths)
    {
        juce::StringArray result;
        // Each path goes through its UTF-8 form, giving the kind of name list that
        // loadDroppedFiles receives.
        for (const auto& path : paths)
            result.add(juce::String::fromUTF8(path.u8string().c_str()));
        return result;
    }

    // Checks every trait of customDescription: width 300, height 200, and exactly one component,
    // "Knob", at (1, 2, 3, 4).
    static void expectCustom(const Layout& l)
    {
        EXPECT_EQ(l.uiWidth, 300);
        EXPECT_EQ(l.uiHeight, 200);
        ASSERT_EQ(l.tables.bounds.count("Knob"), 1u);
        EXPECT_EQ(l.tables.bounds.at("Knob"), Rect(1, 2, 3, 4));
        EXPECT_EQ(l.tables.bounds.size(), 1u);
    }

    // Checks a sample of the embedded default that is enough to tell it apart from
    // customDescription: 15 components, no "Knob", and a READOUT FONT SIZE of 21 that the custom
    // text lacks.
    static void expectDefault(const Layout& l)
    {
        EXPECT_EQ(l.uiWidth, 808);
        EXPECT_EQ(l.uiHeight, 712);
        EXPECT_EQ(l.tables.bounds.size(), 15u);
        EXPECT_EQ(l.tables.bounds.count("Wet Knob"), 1u);
        EXPECT_EQ(l.tables.bounds.count("Knob"), 0u);
        EXPECT_EQ(l.getConstant("READOUT FONT SIZE"), 21);
    }

    // Created per test in SetUp and removed, with its content, in TearDown.
    fs::path folder;
    // Outlives any one layout, so the record of a watched file survives when the layout is
    // destroyed and rebuilt.
    std::shared_ptr<InstanceStorage> storage = std::make_shared<InstanceStorage>();
    Listener listener;
    std::unique_ptr<Layout> layout;
};
} // namespace

//==============================================================================
// The embedded default

TEST_F(LayoutTest, ConstructorLoadsTheEmbeddedDefaultWithoutNotifying)
{
    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(layout->uiWidth, 808);
    EXPECT_EQ(layout->uiHeight, 712);

    const std::pair<const char*, int> constants[] = {{"UI WIDTH", 808},
                                                     {"UI HEIGHT", 712},
                                                     {"UI BORING HEIGHT", 76},
                                                     {"UI BANNER HEIGHT", 42},
                                                     {"READOUT FONT SIZE", 21}};
    // Exactly these five constants are present, so the default contributes no handle offset
    // entries.
    EXPECT_EQ(layout->tables.constants.size(), std::size(constants));
    for (const auto& [name, value] : constants)
        EXPECT_EQ(layout->getConstant(name), value) << name;

    const std::pair<const char*, Rect> bounds[] = {
        {"Background", {0, 0, 808, 712}},
        {"Delay Count Overlay", {161, 508, 63, 20}},
        {"LastParam", {604, -1, 200, 40}},
        {"LastValue", {604, 20, 200, 40}},
        {"Wet Knob", {457, 82, 72, 72}},
        {"Dry Knob", {337, 29, 72, 72}},
        {"Delay Count Knob", {157, 451, 72, 72}},
        {"Delay Time Knob", {37, 281, 72, 72}},
        {"Time Spread Knob", {176, 217, 72, 72}},
        {"Feedback Knob", {299, 305, 72, 72}},
        {"Shift Knob", {582, 169, 72, 72}},
        {"Shift Style Knob", {703, 110, 72, 72}},
        {"Shift In Feedback", {553, 298, 59, 52}},
        {"Boring Area", {0, 616, 808, 76}},
        {"Boring Area-Build String", {5, 40, 100, 12}},
    };
    const auto& t = layout->tables;
    // The hitboxes and hovers tables hold the same 15 names as bounds, with equal rectangles. This
    // is what an entry that has bounds but names no hitbox or hover produces.
    EXPECT_EQ(t.bounds.size(), std::size(bounds));
    EXPECT_EQ(t.hitboxes.size(), std::size(bounds));
    EXPECT_EQ(t.hovers.size(), std::size(bounds));
    for (const auto& [name, rect] : bounds)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(t.bounds.count(name), 1u);
        EXPECT_EQ(t.bounds.at(name), rect);
        EXPECT_EQ(t.hitboxes.at(name), rect);
        EXPECT_EQ(t.hovers.at(name), rect);
    }

    // Nine asset entries: the eight knobs, which share one filmstrip role, plus the set and unset
    // images of "Shift In Feedback".
    EXPECT_EQ(t.assets.size(), 9u);
    for (const char* knob : {"Wet Knob", "Dry Knob", "Delay Count Knob", "Delay Time Knob",
                             "Time Spread Knob", "Feedback Knob", "Shift Knob", "Shift Style Knob"})
    {
        using Roles = std::unordered_map<std::string, std::string>;
        ASSERT_EQ(t.assets.count(knob), 1u) << knob;
        EXPECT_EQ(t.assets.at(knob), (Roles{{"filmstrip", "knob_filmstrip_72x72.png"}})) << knob;
    }
    EXPECT_EQ(t.assets.at("Shift In Feedback"),
              (std::unordered_map<std::string, std::string>{{"set", "shiftstyle_on.png"},
                                                            {"unset", "shiftstyle_off.png"}}));
}

TEST_F(LayoutTest, EmbeddedDefaultIsADropableLayoutFile)
{
    // The embedded array comes with its own size, so the text is built by length rather than up to
    // a terminator.
    const std::string text(EmbeddedResources::layout_json,
                           static_cast<std::size_t>(EmbeddedResources::layout_jsonSize));
    ASSERT_FALSE(text.empty());
    // These two checks mirror the drop rules tested further down: the first byte must be '{' and
    // FileType must be exactly "LAYOUT".
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(json::parse(text).at("FileType"), "LAYOUT");
}

//==============================================================================
// Loading texts

TEST_F(LayoutTest, ValidTextReplacesTablesAndNotifiesOnce)
{
    // Every table is replaced, yet the listener is notified only once.
    layout->loadFromString(customDescription().dump());
    expectCustom(*layout);
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(LayoutTest, TextWithoutComponentsLoadsWithEmptyComponentTables)
{
    // Components is optional. Removing it keeps the constants and leaves all four component tables
    // empty, whereas a missing Constants member makes the load fall back.
    auto description = customDescription();
    description.erase("Components");
    layout->loadFromString(description.dump());

    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(layout->uiWidth, 300);
    EXPECT_EQ(layout->getConstant("UI BANNER HEIGHT"), 5);
    EXPECT_TRUE(layout->tables.bounds.empty());
    EXPECT_TRUE(layout->tables.hitboxes.empty());
    EXPECT_TRUE(layout->tables.hovers.empty());
    EXPECT_TRUE(layout->tables.assets.empty());
}

TEST_F(LayoutTest, NumbersAreReadAsInt)
{
    struct Case
    {
        json value;
        int expected;
    };
    // Each value goes both into a new constant and into a bounds field, so both readers must
    // convert alike. Fractions truncate toward zero (8.9 to 8, -7.9 to -7) and booleans give 1 and
    // 0. Integers beyond 32 bits keep their low 32 bits: 4294967297 is 2^32 + 1, so it reads as 1,
    // and -4294967297 reads as -1. 1e20 is expected as the smallest int, written as -2147483647 -
    // 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {8.9, 8},   {true, 1},         {false, 0},          {-7.9, -7},
        {301, 301}, {4294967297LL, 1}, {-4294967297LL, -1}, {1e20, -2147483647 - 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value.dump());
        auto description = customDescription();
        description["Constants"]["Other"] = c.value;
        description["Components"]["Knob"]["bounds"]["x"] = c.value;
        layout->loadFromString(description.dump());

        EXPECT_EQ(layout->getConstant("Other"), c.expected);
        ASSERT_EQ(layout->tables.bounds.count("Knob"), 1u);
        EXPECT_EQ(layout->tables.bounds.at("Knob").getX(), c.expected);
    }

    // The required UI WIDTH goes through the same conversion, and uiWidth always mirrors the
    // constant.
    for (const auto& [width, expected] : {std::pair<json, int>{8.9, 8}, {true, 1}})
    {
        auto description = customDescription();
        description["Constants"]["UI WIDTH"] = width;
        layout->loadFromString(description.dump());
        EXPECT_EQ(layout->uiWidth, expected);
        EXPECT_EQ(layout->getConstant("UI WIDTH"), expected);
    }
}

TEST_F(LayoutTest, UnsuitableTextsFallBackToTheDefault)
{
    using Edit = std::function<void(json&)>;
    // Each edit breaks one rule of an otherwise valid description. The four UI constants must be
    // present. Every constant must be a number or boolean. UI sizes may not be zero, negative or
    // as large as 100000000. Every rectangle given must be an object with four numeric fields.
    const std::pair<const char*, Edit> edits[] = {
        {"Constants missing", [](json& d) { d.erase("Constants"); }},
        {"Constants null", [](json& d) { d["Constants"] = nullptr; }},
        {"Constants array",
         [](json& d) {
             d["Constants"] = json::array({808, 712, 76, 42});
         }},
        {"Constants number", [](json& d) { d["Constants"] = 808; }},
        {"no UI WIDTH", [](json& d) { d["Constants"].erase("UI WIDTH"); }},
        {"no UI HEIGHT", [](json& d) { d["Constants"].erase("UI HEIGHT"); }},
        {"no UI BORING HEIGHT", [](json& d) { d["Constants"].erase("UI BORING HEIGHT"); }},
        {"no UI BANNER HEIGHT", [](json& d) { d["Constants"].erase("UI BANNER HEIGHT"); }},
        {"UI WIDTH string", [](json& d) { d["Constants"]["UI WIDTH"] = "300"; }},
        {"other constant string", [](json& d) { d["Constants"]["X"] = "1"; }},
        {"other constant array", [](json& d) { d["Constants"]["X"] = json::array({1}); }},
        {"other constant object", [](json& d) { d["Constants"]["X"] = json::object(); }},
        {"other constant null", [](json& d) { d["Constants"]["X"] = nullptr; }},
        {"UI WIDTH zero", [](json& d) { d["Constants"]["UI WIDTH"] = 0; }},
        {"UI HEIGHT negative", [](json& d) { d["Constants"]["UI HEIGHT"] = -200; }},
        {"UI WIDTH huge", [](json& d) { d["Constants"]["UI WIDTH"] = 100000000; }},
        {"bounds without h", [](json& d) { d["Components"]["Knob"]["bounds"].erase("h"); }},
        {"bounds x string", [](json& d) { d["Components"]["Knob"]["bounds"]["x"] = "1"; }},
        {"bounds y null", [](json& d) { d["Components"]["Knob"]["bounds"]["y"] = nullptr; }},
        {"bounds array",
         [](json& d) {
             d["Components"]["Knob"]["bounds"] = json::array({1, 2, 3, 4});
         }},
        {"bounds number", [](json& d) { d["Components"]["Knob"]["bounds"] = 1; }},
        {"hitbox without w",
         [](json& d) {
             d["Components"]["Knob"]["hitbox"] = {{"x", 0}, {"y", 0}, {"h", 1}};
         }},
        {"hover string", [](json& d) { d["Components"]["Knob"]["hover"] = "x"; }},
        {"asset number",
         [](json& d) {
             d["Components"]["Knob"]["assets"] = {{"filmstrip", 1}};
         }},
        {"assets number", [](json& d) { d["Components"]["Knob"]["assets"] = 3; }},
        {"assets boolean", [](json& d) { d["Components"]["Knob"]["assets"] = true; }},
        {"child bounds broken",
         [](json& d) {
             d["Components"]["Knob"]["children"]["C"]["bounds"] = {{"x", 0}};
         }},
        {"top-level handle offset string", [](json& d) { d["Components"]["Knob"]["handle offset"] = "12"; }},
        {"handle offset on a component without bounds",
         [](json& d) {
             // A null top-level offset falls back even on an entry without bounds. The same key
             // inside a child is ignored, as the handle offset test below shows.
             d["Components"]["Other"] = {{"handle offset", nullptr}};
         }},
    };
    for (const auto& [what, edit] : edits)
    {
        SCOPED_TRACE(what);
        // Loading the custom text first makes the fallback visible. Without it, expectDefault
        // would pass on the constructor's tables alone.
        layout->loadFromString(customDescription().dump());
        auto description = customDescription();
        edit(description);
        // The reset makes the next expectation count only the failed load, which still notifies
        // exactly once.
        listener.calls = 0;
        layout->loadFromString(description.dump());
        expectDefault(*layout);
        EXPECT_EQ(listener.calls, 1);
    }

    const std::string valid = customDescription().dump();
    // Each of these is rejected as a whole: blank input, JSON that is not an object, anything
    // after the object, two objects in a row, a truncated object, and a comment, which nlohmann's
    // parser refuses by default.
    const std::string texts[] = {
        "",
        "   ",
        "not json",
        "[]",
        "null",
        "42",
        valid + " x",
        valid + valid,
        valid.substr(0, valid.size() - 1),
        "{\"Constants\": {\"UI WIDTH\": 1, \"UI HEIGHT\": 1, \"UI BORING HEIGHT\": 1, "
        "\"UI BANNER HEIGHT\": 1} /* comment */}",
        // Deeply nested junk in an ignored member: refused before it is walked.
        R"({"Constants": {"UI WIDTH": 1, "UI HEIGHT": 1, "UI BORING HEIGHT": 1, "UI BANNER HEIGHT": 1},
            "Components": {"Knob": {"bounds": {"x": 1, "y": 2, "w": 3, "h": 4}, "junk": )" +
            std::string(100000, '[') + std::string(100000, ']') + "}}}",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE(text.substr(0, 80));
        layout->loadFromString(valid);
        listener.calls = 0;
        layout->loadFromString(text);
        expectDefault(*layout);
        EXPECT_EQ(listener.calls, 1);
    }
}

TEST_F(LayoutTest, DeeplyNestedChildrenFallBackWithoutExhaustingTheStack)
{
    std::string components;
    // A chain of 200000 nested "children" objects. The expected outcome is the default layout
    // rather than a crash.
    const int depth = 200000;
    components.reserve(depth * 20);
    for (int i = 0; i < depth; ++i)
        components += "{\"children\": {\"a\": ";
    components += "{}";
    for (int i = 0; i < depth; ++i)
        components += "}}";
    auto text = customDescription().dump();
    // Inserting the new member just before "Knob" keeps the text valid JSON. "A" sorts first, so
    // it is the first component reached.
    text.insert(text.find("\"Knob\""), "\"A\": " + components + ", ");

    layout->loadFromString(text);
    expectDefault(*layout);
}

TEST_F(LayoutTest, FallbackNotifiesWithTheDefaultAlreadyInPlace)
{
    layout->loadFromString(customDescription().dump());
    int widthSeen = 0;
    // The check runs during the fallback's notification, so widthSeen records uiWidth at that
    // moment. A value of 808 shows the default was installed before listeners were told.
    listener.check = [&] { widthSeen = layout->uiWidth; };
    layout->loadFromString("{");
    EXPECT_EQ(widthSeen, 808);
}

//==============================================================================
// Component entries

TEST_F(LayoutTest, ComponentsAsArrayAreNamedByIndex)
{
    auto description = customDescription();
    // When Components is an array, each entry is named by its index as a string.
    description["Components"] = json::array({{{"bounds", {{"x", 1}, {"y", 1}, {"w", 1}, {"h", 1}}}},
                                             {{"bounds", {{"x", 2}, {"y", 2}, {"w", 2}, {"h", 2}}}}});
    layout->loadFromString(description.dump());

    EXPECT_EQ(layout->uiWidth, 300);
    EXPECT_EQ(layout->tables.bounds.size(), 2u);
    EXPECT_EQ(layout->tables.bounds.at("0"), Rect(1, 1, 1, 1));
    EXPECT_EQ(layout->tables.bounds.at("1"), Rect(2, 2, 2, 2));
}

TEST_F(LayoutTest, EntriesWithoutEffectStillLoad)
{
    // A Components value of any non-container type, or an empty object, still loads the constants
    // and leaves the tables empty.
    for (const json& components : {json(nullptr), json(5), json("x"), json(true), json::object()})
    {
        SCOPED_TRACE(components.dump());
        auto description = customDescription();
        description["Components"] = components;
        layout->loadFromString(description.dump());
        EXPECT_EQ(layout->uiWidth, 300);
        EXPECT_TRUE(layout->tables.bounds.empty());
        EXPECT_TRUE(layout->tables.assets.empty());
    }

    auto description = customDescription();
    // None of these make the load fall back: non-object component entries, null assets or
    // children, extra fields in a rectangle, unknown keys, and extra top-level members.
    description["Components"]["Number"] = 5;
    description["Components"]["Text"] = "bounds";
    description["Components"]["List"] = json::array({1, 2});
    description["Components"]["Null"] = nullptr;
    description["Components"]["Knob"]["assets"] = nullptr;
    description["Components"]["Knob"]["children"] = nullptr;
    description["Components"]["Knob"]["bounds"]["extra"] = "ignored";
    description["Components"]["Knob"]["unknown"] = {{"anything", json::array()}};
    description["Top-level extra"] = 1;
    layout->loadFromString(description.dump());
    expectCustom(*layout);
    EXPECT_TRUE(layout->tables.assets.empty());
}

TEST_F(LayoutTest, HitboxAndHoverDefaultToTheBoundsOnlyWhenThereAreBounds)
{
    auto description = customDescription();
    auto& components = description["Components"];
    components["Hitbox Only"] = {{"hitbox", {{"x", 0}, {"y", 0}, {"w", 100}, {"h", 100}}}};
    components["Hover Only"] = {{"hover", {{"x", 5}, {"y", 5}, {"w", 10}, {"h", 10}}}};
    components["All"] = {{"bounds", {{"x", 14}, {"y", 14}, {"w", 72}, {"h", 72}}},
                         {"hitbox", {{"x", 0}, {"y", 0}, {"w", 100}, {"h", 100}}},
                         {"hover", {{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}}};
    layout->loadFromString(description.dump());
    const auto& t = layout->tables;

    // "Knob" gives only bounds, so its hitbox and hover are copies of them.
    EXPECT_EQ(t.hitboxes.at("Knob"), Rect(1, 2, 3, 4));
    EXPECT_EQ(t.hovers.at("Knob"), Rect(1, 2, 3, 4));

    // An entry without bounds gets only the rectangles it names, and no other table gains its
    // name.
    EXPECT_EQ(t.hitboxes.at("Hitbox Only"), Rect(0, 0, 100, 100));
    EXPECT_EQ(t.bounds.count("Hitbox Only"), 0u);
    EXPECT_EQ(t.hovers.count("Hitbox Only"), 0u);

    EXPECT_EQ(t.hovers.at("Hover Only"), Rect(5, 5, 10, 10));
    EXPECT_EQ(t.bounds.count("Hover Only"), 0u);
    EXPECT_EQ(t.hitboxes.count("Hover Only"), 0u);

    // An explicit hitbox and hover take the place of the copies of the bounds.
    EXPECT_EQ(t.bounds.at("All"), Rect(14, 14, 72, 72));
    EXPECT_EQ(t.hitboxes.at("All"), Rect(0, 0, 100, 100));
    EXPECT_EQ(t.hovers.at("All"), Rect(1, 2, 3, 4));
}

TEST_F(LayoutTest, HandleOffsetCountsOnlyInTopLevelEntries)
{
    auto description = customDescription();
    auto& components = description["Components"];
    // Only the top-level offset of "Wet Knob" becomes a constant, named by appending " handle
    // offset". The offset inside its child is dropped under both the joined name and the bare
    // name.
    components["Wet Knob"] = {{"handle offset", 12}, {"children", {{"Inner", {{"handle offset", 7}}}}}};
    components["No Bounds"] = {{"handle offset", 2.5}};
    components["Child Offset Wrong Type"] = {{"children", {{"C", {{"handle offset", "x"}}}}}};
    layout->loadFromString(description.dump());

    EXPECT_EQ(layout->uiWidth, 300);
    EXPECT_EQ(layout->getConstant("Wet Knob handle offset"), 12);
    // 2.5 truncates to 2, and an entry needs no bounds to contribute its offset.
    EXPECT_EQ(layout->getConstant("No Bounds handle offset"), 2);
    EXPECT_EQ(layout->tables.constants.count("Wet Knob-Inner handle offset"), 0u);
    EXPECT_EQ(layout->tables.constants.count("Inner handle offset"), 0u);
    // Six constants: the four UI sizes of customDescription plus the two offsets.
    EXPECT_EQ(layout->tables.constants.size(), 6u);
}

TEST_F(LayoutTest, FirstEntryWithBoundsWinsInReadingOrder)
{
    // "Boring Area" sorts before "Boring Area-Build String", so the child is read
    // first and the top-level entry of the same full name is skipped whole.
    const std::string text = R"({
        "Constants": {"UI WIDTH": 300, "UI HEIGHT": 200, "UI BORING HEIGHT": 10, "UI BANNER HEIGHT": 5},
        "Components": {
            "Boring Area-Build String": {"bounds": {"x": 9, "y": 9, "w": 9, "h": 9},
                                         "assets": {"image": "top.png"},
                                         "children": {"Deep": {"bounds": {"x": 8, "y": 8, "w": 8, "h": 8}}}},
            "Boring Area": {"bounds": {"x": 0, "y": 0, "w": 10, "h": 10},
                            "children": {"Build String": {"bounds": {"x": 5, "y": 40, "w": 100, "h": 12}},
                                         "Label": {"hover": {"x": 1, "y": 1, "w": 1, "h": 1},
                                                   "assets": {"image": "child.png", "unset": "a.png"}}}},
            "Boring Area-Label": {"bounds": {"x": 2, "y": 3, "w": 4, "h": 5},
                                  "assets": {"image": "later.png"},
                                  "children": {"X": {"bounds": {"x": 6, "y": 6, "w": 6, "h": 6}}}},
            "Boring Area-Label ": {"bounds": {"x": 7, "y": 7, "w": 7, "h": 7}},
            "Knob": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}},
            "Knob": {"bounds": {"x": 1, "y": 2, "w": 3, "h": 4}}
        }
    })";
    // Top-level keys are read in sorted order: "Boring Area", "Boring Area-Build String", "Boring
    // Area-Label", "Boring Area-Label ", "Knob". So the children of "Boring Area" claim their
    // joined names before any top-level entry with those names.
    layout->loadFromString(text);
    const auto& t = layout->tables;

    EXPECT_EQ(t.bounds.at("Boring Area-Build String"), Rect(5, 40, 100, 12));
    // Neither the "top.png" asset nor the child "Deep" of the skipped top-level entry arrives.
    EXPECT_EQ(t.assets.count("Boring Area-Build String"), 0u);
    EXPECT_EQ(t.bounds.count("Boring Area-Build String-Deep"), 0u);

    // The child "Label" had no bounds, so the later top-level entry adds them,
    // replaces the hover and the "image" role, keeps other roles and adds its children.
    EXPECT_EQ(t.bounds.at("Boring Area-Label"), Rect(2, 3, 4, 5));
    // Neither entry names a hitbox, so it follows the bounds that the later entry adds.
    EXPECT_EQ(t.hitboxes.at("Boring Area-Label"), Rect(2, 3, 4, 5));
    EXPECT_EQ(t.hovers.at("Boring Area-Label"), Rect(2, 3, 4, 5));
    EXPECT_EQ(t.assets.at("Boring Area-Label"),
              (std::unordered_map<std::string, std::string>{{"image", "later.png"}, {"unset", "a.png"}}));
    // The later entry's children are read too, joined to its full name.
    EXPECT_EQ(t.bounds.at("Boring Area-Label-X"), Rect(6, 6, 6, 6));

    // The trailing space makes this a distinct name, so its entry is not skipped.
    EXPECT_EQ(t.bounds.at("Boring Area-Label "), Rect(7, 7, 7, 7));
    EXPECT_EQ(t.bounds.at("Knob"), Rect(1, 2, 3, 4)); // of two equal member names the last counts
}

TEST_F(LayoutTest, AssetsAreStoredByRoleInItemOrder)
{
    auto description = customDescription();
    auto& components = description["Components"];
    components["List"] = {{"assets", json::array({"a.png", "b.png"})}};
    components["Single"] = {{"assets", "c.png"}};
    components["Empty"] = {{"assets", json::object()}};
    components["Roles"] = {{"assets", {{"set", "on.png"}, {"unset", "off.png"}, {"custom", "x"}}}};
    layout->loadFromString(description.dump());
    const auto& t = layout->tables;
    using Roles = std::unordered_map<std::string, std::string>;

    // A list of assets gets roles "0" and "1" by position. A single string is stored under the
    // empty role. An empty object adds no entry at all. An object keeps its own role names.
    EXPECT_EQ(t.assets.at("List"), (Roles{{"0", "a.png"}, {"1", "b.png"}}));
    EXPECT_EQ(t.assets.at("Single"), (Roles{{"", "c.png"}}));
    EXPECT_EQ(t.assets.count("Empty"), 0u);
    EXPECT_EQ(t.assets.at("Roles"), (Roles{{"set", "on.png"}, {"unset", "off.png"}, {"custom", "x"}}));
}

TEST_F(LayoutTest, ParseComponentWalksChildrenDepthFirst)
{
    LayoutTables tables;
    const json entry = json::parse(R"({
        "bounds": {"x": 0, "y": 0, "w": 1, "h": 1},
        "children": {
            "B": {"bounds": {"x": 2, "y": 2, "w": 2, "h": 2}},
            "A": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1},
                  "children": {"B": {"bounds": {"x": 3, "y": 3, "w": 3, "h": 3}}}},
            "A-B": {"bounds": {"x": 4, "y": 4, "w": 4, "h": 4}},
            "List": {"children": [{"bounds": {"x": 5, "y": 5, "w": 5, "h": 5}}]}
        }
    })");
    // parseComponent is a static member that writes into the given tables, so a component can be
    // checked without a Layout or any constants.
    Layout::parseComponent("P", entry, tables);

    EXPECT_EQ(tables.bounds.at("P"), Rect(0, 0, 1, 1));
    // Children are read in sorted key order: "A", "A-B", "B", "List". "A" adds P-A, and its own
    // child adds P-A-B. "List" has no bounds, but its array child becomes P-List-0. That makes
    // five bounds: P, P-A, P-A-B, P-B and P-List-0.
    EXPECT_EQ(tables.bounds.at("P-B"), Rect(2, 2, 2, 2));
    // "A" and its subtree come before the sibling "A-B", which is then skipped.
    EXPECT_EQ(tables.bounds.at("P-A-B"), Rect(3, 3, 3, 3));
    EXPECT_EQ(tables.bounds.at("P-List-0"), Rect(5, 5, 5, 5));
    EXPECT_EQ(tables.bounds.size(), 5u);

    // A second entry for a name that already has bounds leaves the first rectangle in place.
    Layout::parseComponent("P", json::parse(R"({"bounds": {"x": 9, "y": 9, "w": 9, "h": 9}})"), tables);
    EXPECT_EQ(tables.bounds.at("P"), Rect(0, 0, 1, 1));

    // Called directly, a rectangle with missing fields throws instead of falling back.
    EXPECT_THROW(Layout::parseComponent("Q", json::parse(R"({"bounds": {"x": 1}})"), tables), std::exception);
}

TEST_F(LayoutTest, JoinedNamesAndConstantLookup)
{
    EXPECT_EQ(joinComponentName("Boring Area", "Build String"), "Boring Area-Build String");
    // The separator is added even when both parts are empty.
    EXPECT_EQ(joinComponentName("", ""), "-");

    const auto count = layout->tables.constants.size();
    // Unknown names read as 0 and lookup is case sensitive. The unchanged size shows that neither
    // lookup adds an entry to the table.
    EXPECT_EQ(layout->getConstant("no such constant"), 0);
    EXPECT_EQ(layout->getConstant("ui width"), 0);
    EXPECT_EQ(layout->tables.constants.size(), count);
}

//==============================================================================
// Dropped files

TEST_F(LayoutTest, AcceptedDropBecomesTheWatchedFileAndLoads)
{
    const auto path = write("custom.json", customDescription().dump());
    // An accepted drop returns true and loads at once. It records the path with its current write
    // time, which becomes the baseline for the watch.
    EXPECT_TRUE(layout->loadDroppedFiles(names({path})));

    expectCustom(*layout);
    EXPECT_EQ(listener.calls, 1);
    ASSERT_NE(storage->watchedFile, nullptr);
    EXPECT_EQ(storage->watchedFile->path, path);
    EXPECT_EQ(storage->watchedFile->lastWriteTime, fs::last_write_time(path));
}

TEST_F(LayoutTest, UnsuitableDropsAreRefusedAndChangeNothing)
{
    const auto previous = write("previous.json", customDescription().dump());
    // A first accepted drop gives a known record to compare against after each refused one.
    ASSERT_TRUE(layout->loadDroppedFiles(names({previous})));
    listener.calls = 0;

    auto description = customDescription();
    const std::string valid = description.dump();
    auto lowerCase = description;
    lowerCase["FileType"] = "layout";
    auto noType = description;
    noType.erase("FileType");
    auto numberType = description;
    numberType["FileType"] = 1;
    auto arrayType = description;
    arrayType["FileType"] = json::array({"LAYOUT"});

    fs::create_directories(folder / "a folder");
    // A drop is refused unless its first name is an existing regular file whose very first byte is
    // '{', whose text is well-formed JSON, and whose FileType is exactly the string "LAYOUT". The
    // cases "empty first name" and "refused first, valid second" show that a later valid name is
    // never tried.
    const std::vector<std::pair<const char*, juce::StringArray>> drops = {
        {"nothing", juce::StringArray()},
        {"empty first name", juce::StringArray("", juce::String::fromUTF8(previous.u8string().c_str()))},
        {"missing file", names({folder / "missing.json"})},
        {"folder", names({folder / "a folder"})},
        {"empty file", names({write("empty.json", "")})},
        {"leading space", names({write("space.json", " " + valid)})},
        {"leading newline", names({write("newline.json", "\r\n" + valid)})},
        {"array root", names({write("array.json", "[" + valid + "]")})},
        {"file type in lower case", names({write("lower.json", lowerCase.dump())})},
        {"no file type", names({write("notype.json", noType.dump())})},
        {"file type number", names({write("number.json", numberType.dump())})},
        {"file type array", names({write("arraytype.json", arrayType.dump())})},
        {"brace but not JSON", names({write("broken.json", "{\"FileType\": \"LAYOUT\",")})},
        {"brace then garbage", names({write("garbage.json", valid + "}")})},
        {"binary", names({write("binary.png", std::string("{\0\x89PNG\r\n", 8))})},
        {"refused first, valid second", names({write("first.json", " x"), write("second.json", valid)})},
    };
    for (const auto& [what, files] : drops)
    {
        SCOPED_TRACE(what);
        // Each refusal returns false without notifying, and leaves both the tables and the watched
        // record from the first drop untouched.
        EXPECT_FALSE(layout->loadDroppedFiles(files));
        EXPECT_EQ(listener.calls, 0);
        expectCustom(*layout);
        ASSERT_NE(storage->watchedFile, nullptr);
        EXPECT_EQ(storage->watchedFile->path, previous);
    }
}

TEST_F(LayoutTest, OnlyTheFirstOfSeveralDroppedFilesCounts)
{
    auto other = customDescription();
    other["Constants"]["UI WIDTH"] = 400;
    const auto first = write("first.json", customDescription().dump());
    const auto second = write("second.json", other.dump());

    // Names after the first are ignored, even a missing one, so the call succeeds and the second
    // file's width of 400 never shows.
    EXPECT_TRUE(layout->loadDroppedFiles(names({first, second, folder / "missing.json"})));
    expectCustom(*layout);
    EXPECT_EQ(storage->watchedFile->path, first);
}

TEST_F(LayoutTest, DroppedFileThatFailsToLoadIsStillWatched)
{
    auto description = customDescription();
    description["Constants"].erase("UI HEIGHT");
    const auto path = write("incomplete.json", description.dump());

    // Acceptance depends only on the drop check. The missing UI HEIGHT then makes the load fall
    // back, yet the file is recorded, so a later edit can still be picked up.
    EXPECT_TRUE(layout->loadDroppedFiles(names({path})));
    expectDefault(*layout);
    EXPECT_EQ(listener.calls, 1);
    ASSERT_NE(storage->watchedFile, nullptr);
    EXPECT_EQ(storage->watchedFile->path, path);

    // Fixed by the user: the next change loads it.
    write("incomplete.json", customDescription().dump());
    // The rewrite alone might keep the same write time, so touch makes the change visible to the
    // watch.
    touch(path);
    layout->timerCallback();
    expectCustom(*layout);
}

TEST_F(LayoutTest, DeeplyNestedDroppedFileIsTakenButShowsTheDefault)
{
    // This text passes the drop check, but its load is expected to fall back, so the call returns
    // true while the default is shown.
    const std::string text =
        R"({"FileType": "LAYOUT", "junk": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const auto path = write("deep.json", text);
    EXPECT_TRUE(layout->loadDroppedFiles(names({path})));
    expectDefault(*layout);
}

TEST_F(LayoutTest, EachAcceptedDropReplacesTheRecord)
{
    const auto first = write("first.json", customDescription().dump());
    const auto second = write("second.json", customDescription().dump());
    ASSERT_TRUE(layout->loadDroppedFiles(names({first})));
    ASSERT_TRUE(layout->loadDroppedFiles(names({second})));
    // The record holds a single file, so the second accepted drop replaces the first. Each
    // accepted drop notifies once.
    EXPECT_EQ(storage->watchedFile->path, second);
    EXPECT_EQ(listener.calls, 2);
}

//==============================================================================
// The watch

TEST_F(LayoutTest, WatchWithoutWatchedFileDoesNothing)
{
    // Neither an absent record nor a default-constructed one leads to a load or a notification.
    layout->timerCallback();
    storage->watchedFile = std::make_unique<WatchedFile>();
    layout->timerCallback();
    EXPECT_EQ(listener.calls, 0);
    expectDefault(*layout);
}

TEST_F(LayoutTest, ChangedWriteTimeReloadsOnceAndUnchangedDoesNot)
{
    const auto path = write("watched.json", customDescription().dump());
    ASSERT_TRUE(layout->loadDroppedFiles(names({path})));
    listener.calls = 0;

    layout->timerCallback();
    EXPECT_EQ(listener.calls, 0);

    auto wider = customDescription();
    wider["Constants"]["UI WIDTH"] = 500;
    const auto before = fs::last_write_time(path);
    write("watched.json", wider.dump());
    touch(path);
    // A later write time triggers one reload. The record takes the new time, so the ticks that
    // follow see no change.
    layout->timerCallback();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(layout->uiWidth, 500);
    EXPECT_EQ(storage->watchedFile->lastWriteTime, fs::last_write_time(path));

    layout->timerCallback();
    layout->timerCallback();
    EXPECT_EQ(listener.calls, 1);

    // New content but the same write time: not noticed.
    write("watched.json", customDescription().dump());
    // Setting the time back to the recorded value hides the new content, because only the write
    // time is compared.
    fs::last_write_time(path, storage->watchedFile->lastWriteTime);
    layout->timerCallback();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(layout->uiWidth, 500);

    // An older time is a change too.
    fs::last_write_time(path, before - std::chrono::seconds(10));
    // Any difference counts, so an earlier time triggers a reload as well.
    layout->timerCallback();
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(layout->uiWidth, 300);
}

TEST_F(LayoutTest, DeletedWatchedFileSkipsTheTickUntilItReturns)
{
    const auto path = write("watched.json", customDescription().dump());
    ASSERT_TRUE(layout->loadDroppedFiles(names({path})));
    listener.calls = 0;

    fs::remove(path);
    // With the file gone, the ticks neither load nor notify, and the tables from the last load
    // stay in place.
    layout->timerCallback();
    layout->timerCallback();
    EXPECT_EQ(listener.calls, 0);
    expectCustom(*layout);

    auto wider = customDescription();
    wider["Constants"]["UI WIDTH"] = 500;
    write("watched.json", wider.dump());
    // Once the file is back with a different time, the next tick loads it.
    touch(path, 5);
    layout->timerCallback();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(layout->uiWidth, 500);
}

TEST_F(LayoutTest, WatchedFileThatBecomesInvalidShowsTheDefaultUntilItsNextChange)
{
    const auto path = write("watched.json", customDescription().dump());
    ASSERT_TRUE(layout->loadDroppedFiles(names({path})));

    write("watched.json", "");
    touch(path);
    layout->timerCallback();
    // An empty file falls back to the default. The record still takes the new time, so the same
    // bad content is not loaded again on every tick.
    expectDefault(*layout);
    EXPECT_EQ(storage->watchedFile->lastWriteTime, fs::last_write_time(path));

    // No "FileType" and a leading blank: the watch does not test them.
    auto description = customDescription();
    description.erase("FileType");
    write("watched.json", "  " + description.dump());
    // Keeping the recorded time hides this rewrite; only the touch that follows makes a tick load
    // it.
    fs::last_write_time(path, storage->watchedFile->lastWriteTime);
    layout->timerCallback();
    expectDefault(*layout);
    touch(path);
    layout->timerCallback();
    expectCustom(*layout);
}

TEST_F(LayoutTest, ReopenedLayoutShowsTheDefaultUntilTheWatchedFileChanges)
{
    const auto path = write("watched.json", customDescription().dump());
    ASSERT_TRUE(layout->loadDroppedFiles(names({path})));
    layout.reset(); // the editor closes; the record stays with the instance
    ASSERT_NE(storage->watchedFile, nullptr);

    Listener reopenedListener;
    // Although it is built on the same storage, the new layout starts from the embedded default
    // rather than from the watched file.
    Layout reopened(storage);
    reopened.stopTimer();
    reopened.layoutChanged.connect(&Listener::onLayoutChanged, &reopenedListener);
    expectDefault(reopened);

    // With the recorded write time unchanged, a tick loads nothing, so the default stays until the
    // file's time moves.
    reopened.timerCallback();
    EXPECT_EQ(reopenedListener.calls, 0);
    expectDefault(reopened);

    touch(path);
    reopened.timerCallback();
    EXPECT_EQ(reopenedListener.calls, 1);
    expectCustom(reopened);
}

TEST_F(LayoutTest, ListenerDestroyedBeforeTheLayoutIsNotCalled)
{
    {
        Listener shortLived;
        // Listener derives from Signals::Trackable. Once shortLived's scope ends, the second load
        // must reach only the fixture's listener, which counts both loads.
        layout->layoutChanged.connect(&Listener::onLayoutChanged, &shortLived);
        layout->loadFromString(customDescription().dump());
        EXPECT_EQ(shortLived.calls, 1);
    }
    layout->loadFromString(customDescription().dump());
    EXPECT_EQ(listener.calls, 2);
}
