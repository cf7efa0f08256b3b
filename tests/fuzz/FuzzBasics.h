#pragma once

// What every fuzz target shares: how an invariant fails, and the framework running for
// the whole run.
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz
{
[[noreturn]] inline void fail(const char* what, const juce::String& detail = {})
{
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

inline void startFramework()
{
    static auto* framework = new juce::ScopedJuceInitialiser_GUI(); // lives for the whole run
    juce::ignoreUnused(framework);
}
} // namespace fuzz
