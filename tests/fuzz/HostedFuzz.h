#pragma once

// What the hosted fuzz targets share: the built module loaded once for the whole run
// through the framework's hosting, a fresh instance for every input, and the checks.
#include "fuzz/FuzzBasics.h"
#include "fuzz/StateChunk.h"
#include "host/HostFixture.h"

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <vector>

namespace fuzz
{
// Maps the module's shared object (inside a bundle, the one the hosting loads) for the
// rest of the process. The hosting unloads a module when its last instance goes, as after
// describing it; the fuzzer keeps reading the coverage counters of every module it has
// seen, so a module mapped a second time would leave it reading unmapped memory.
// Returns the path, for the hosting to load the module from.
inline const juce::String& keepMapped(const juce::String& path)
{
    const juce::File file(path);
    const auto sharedObject =
        file.isDirectory()
            ? file.getChildFile("Contents/x86_64-linux/" + file.getFileNameWithoutExtension() + ".so")
            : file;
    if (dlopen(sharedObject.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) == nullptr)
        fail("cannot map", sharedObject.getFullPathName() + ": " + juce::String(dlerror()));
    return path;
}

// One plug-in module of one format, mapped once for the whole run. The first instance
// stays for the whole run too, so every input gets a fresh instance cheaply.
class HostedModule
{
public:
    HostedModule(std::unique_ptr<juce::AudioPluginFormat> formatToUse, const juce::String& path)
        : format(std::move(formatToUse)), description(host::describe(*format, keepMapped(path)))
    {
        if (description == nullptr)
            fail("cannot load", path);
        keeper = instantiate();
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate() const
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription(*description, 48000.0, 512, error);
        if (instance == nullptr)
            fail("cannot instantiate", error);
        return instance;
    }

    // A fresh instance, restored from `state`.
    std::unique_ptr<juce::AudioPluginInstance> instantiateFrom(const juce::MemoryBlock& state) const
    {
        auto instance = instantiate();
        instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        return instance;
    }

private:
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
    std::unique_ptr<juce::AudioPluginInstance> keeper;
};

// Every parameter's normalised value, as the host sees it.
inline std::vector<float> hostValues(juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

inline void setHostValues(juce::AudioProcessor& processor, const std::vector<float>& values)
{
    const auto& parameters = processor.getParameters();
    for (size_t i = 0; i < values.size() && static_cast<int>(i) < parameters.size(); ++i)
        parameters[static_cast<int>(i)]->setValueNotifyingHost(values[i]);
}

// The whole state (the hosting's record) of an instance set to `values`.
inline juce::MemoryBlock stateHolding(const HostedModule& module, const std::vector<float>& values)
{
    auto instance = module.instantiate();
    setHostValues(*instance, values);
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    return state;
}

inline juce::String describe(const std::vector<float>& values)
{
    juce::StringArray texts;
    for (auto value : values)
        texts.add(juce::String(value, 6));
    return texts.joinIntoString(" ");
}

inline void checkInRange(const std::vector<float>& values)
{
    for (auto value : values)
        if (!std::isfinite(value) || value < 0.0f || value > 1.0f)
            fail("a parameter outside 0..1:", describe(values));
}

// Values on each parameter's grid and away from the defaults, and their mirror image, so
// that any change a state makes shows.
const std::vector<float> startValues = {0.1f, 0.9f, 0.75f, 0.3f, 1.0f / 1.49303f,
                                        0.8f, 0.0f, 0.25f, 0.6f, 0.0f};
const std::vector<float> otherValues = {0.9f, 0.1f, 0.25f, 0.7f, 0.2f / 1.49303f,
                                        0.2f, 1.0f, 0.75f, 0.4f, 1.0f};

// Saves the state of `instance` and restores it into `restored`, which first holds
// `valuesBefore`: afterwards `restored` must hold `values`.
inline void checkRoundTrip(juce::AudioPluginInstance& instance, juce::AudioPluginInstance& restored,
                           const std::vector<float>& valuesBefore, const std::vector<float>& values)
{
    setHostValues(restored, valuesBefore);
    juce::MemoryBlock saved;
    instance.getStateInformation(saved);
    restored.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    if (hostValues(restored) != values)
        fail("the saved state does not restore the same values",
             describe(values) + " -> " + describe(hostValues(restored)));
}
} // namespace fuzz
