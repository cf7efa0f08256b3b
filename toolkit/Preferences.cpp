#include "toolkit/Preferences.h"

#include "toolkit/JsonInt.h"

#include <filesystem>
#include <fstream>
#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

namespace
{
const std::string preferencesFileName = "Quasil_pref.json";
}

std::string getPreferencesFile()
{
    const auto folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    return folder.getFullPathName().toStdString() + "/Oddmantle/" + preferencesFileName;
}

bool readIntPreference(std::string key, int& value)
{
    try
    {
        const juce::File file(juce::String::fromUTF8(getPreferencesFile().c_str()));
        // Creates the folder and an empty file on first use; a failure shows up
        // as a file that cannot be read below.
        (void)file.create();

        // Opened through a UTF-8 path so that non-ASCII user folders work everywhere.
        std::ifstream stream(std::filesystem::u8path(file.getFullPathName().toStdString()));
        const auto root = nlohmann::json::parse(stream);

        if (!root.is_object())
            return false;
        const auto member = root.find(key);
        if (member == root.end())
            return false;

        const int read = jsonToInt(*member);
        value = read;
        return true;
    }
    catch (...)
    {
        return false;
    }
}
