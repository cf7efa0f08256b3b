#pragma once

#include "engine/InstanceStorage.h"
#include "toolkit/LayoutTables.h"
#include "toolkit/Signals.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace juce
{
class Component;
}

// Parent, "-", child: the full layout name of a child component.
std::string joinComponentName(std::string parent, std::string child);

// One editor's layout description in parsed form. Starts from the embedded
// default, takes a layout file dropped onto the editor, reloads that file
// whenever its last write time changes and announces every load through
// layoutChanged. The dropped file's record lives in the InstanceStorage so the
// watch outlasts a closed editor. Message thread only.
class Layout : public juce::Timer
{
public:
    explicit Layout(std::shared_ptr<InstanceStorage> storage);
    ~Layout() override;

    // Replaces the tables from a layout text; any failure loads the embedded
    // default instead. Emits layoutChanged either way. Never throws a load error.
    void loadFromString(std::string text);

    // Adds one component entry under its full name, then its children.
    // Throws when a rectangle, asset or nested value has the wrong shape.
    static void parseComponent(std::string name, nlohmann::json entry, LayoutTables& tables);

    // The constant's value, or 0 when absent (the table is left unchanged).
    int getConstant(std::string name) const;

    // Takes the first dropped file as the new watched layout file when it is a
    // layout description ("{" first, "FileType" "LAYOUT"); returns whether it did.
    bool loadDroppedFiles(const juce::StringArray& files);

    // The watch: reloads the watched file when its last write time has changed.
    void timerCallback() override;

    // Places and skins the children of component from the tables (defined with the
    // controls it knows about).
    void applyTo(juce::Component* component, bool setSize, std::string prefix);

    Signals::Signal<void()> layoutChanged;
    std::shared_ptr<InstanceStorage> instanceStorage;
    LayoutTables tables;
    int uiWidth = 100;
    int uiHeight = 100;
};
