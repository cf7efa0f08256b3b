#pragma once

// What the layout fuzz targets share: a private home folder, the framework's message
// manager, a counter of layoutChanged emissions and the checks every load must pass.
#include "fuzz/FuzzBasics.h"
#include "toolkit/Layout.h"
#include "toolkit/Signals.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz
{
// Preferences and any other per-user file go to a fresh folder, never the real home.
inline void useTemporaryHome()
{
    char pattern[] = "/tmp/glimmerfen-fuzz-home-XXXXXX";
    if (const char* folder = mkdtemp(pattern))
    {
        setenv("HOME", folder, 1);
        setenv("XDG_CONFIG_HOME", (std::string(folder) + "/.config").c_str(), 1);
    }
}

struct EmissionCounter : Signals::Trackable
{
    int count = 0;
    void changed() { ++count; }
};

// The tables and size of the embedded default, as a fresh Layout holds them.
inline const Layout& defaultLayout()
{
    static auto* layout = new Layout(nullptr);
    return *layout;
}

inline bool sameTables(const LayoutTables& a, const LayoutTables& b)
{
    return a.bounds == b.bounds && a.hitboxes == b.hitboxes && a.hovers == b.hovers && a.assets == b.assets &&
           a.constants == b.constants;
}

inline bool holdsDefault(const Layout& layout)
{
    const auto& reference = defaultLayout();
    return sameTables(layout.tables, reference.tables) && layout.uiWidth == reference.uiWidth &&
           layout.uiHeight == reference.uiHeight;
}

// What holds after any load: a size the editor can take, the same as the constants
// it came from.
inline void checkLoaded(const Layout& layout)
{
    if (layout.uiWidth < 1 || layout.uiHeight < 1)
        fail("editor size not positive",
             std::to_string(layout.uiWidth) + "x" + std::to_string(layout.uiHeight));
    if (layout.getConstant("UI WIDTH") != layout.uiWidth ||
        layout.getConstant("UI HEIGHT") != layout.uiHeight)
        fail("editor size differs from the size constants");
}
} // namespace fuzz
