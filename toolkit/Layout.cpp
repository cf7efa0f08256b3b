#include "toolkit/Layout.h"

#include "toolkit/EmbeddedResources.h"
#include "toolkit/JsonInt.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace
{
// Dropped files are arbitrary: a description nested deeper than this is refused
// before it is parsed, so neither the recursive component walk nor copying the
// nested values can exhaust the host's stack, and joined names stay short.
constexpr int maxNestingDepth = 64;

// The editor takes its window size from the description; a size outside this
// range cannot be shown (or allocated) and fails the load like any other error.
constexpr int maxEditorSide = 8192;

constexpr int watchIntervalMs = 62;

std::string embeddedDefaultText()
{
    if (EmbeddedResources::layout_json == nullptr || EmbeddedResources::layout_jsonSize <= 0)
        return {};
    return std::string(EmbeddedResources::layout_json,
                       static_cast<std::size_t>(EmbeddedResources::layout_jsonSize));
}

// Deepest nesting of objects and arrays in a JSON text (strings skipped).
int nestingDepth(const std::string& text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            deepest = std::max(deepest, ++depth);
        else if (c == '}' || c == ']')
            --depth;
    }
    return deepest;
}

juce::Rectangle<int> readRectangle(const nlohmann::json& value)
{
    if (!value.is_object())
        throw std::invalid_argument("a rectangle must be an object");
    // at() throws for a missing member, jsonToInt for a value of the wrong kind.
    return {jsonToInt(value.at("x")), jsonToInt(value.at("y")), jsonToInt(value.at("w")),
            jsonToInt(value.at("h"))};
}

int readEditorSide(const nlohmann::json& value)
{
    const int side = jsonToInt(value);
    if (side < 1 || side > maxEditorSide)
        throw std::out_of_range("editor size out of range");
    return side;
}

// Reads a whole description into tables; throws on any error. The root and
// "Constants" are read with the inserting operator[], so a missing member reads
// as null and fails its conversion.
void readDescription(const std::string& text, LayoutTables& tables, int& width, int& height)
{
    if (nestingDepth(text) > maxNestingDepth)
        throw std::length_error("layout description nested too deeply");

    auto root = nlohmann::json::parse(text);

    auto& constants = root["Constants"];
    for (const auto& item : constants.items())
        tables.constants[item.key()] = jsonToInt(item.value());

    const int newWidth = readEditorSide(constants["UI WIDTH"]);
    const int newHeight = readEditorSide(constants["UI HEIGHT"]);
    jsonToInt(constants["UI BORING HEIGHT"]);
    jsonToInt(constants["UI BANNER HEIGHT"]);

    for (const auto& item : root["Components"].items())
    {
        const auto& entry = item.value();
        Layout::parseComponent(item.key(), entry, tables);
        if (entry.is_object() && entry.count("handle offset") > 0)
            tables.constants[item.key() + " handle offset"] = jsonToInt(entry.at("handle offset"));
    }

    width = newWidth;
    height = newHeight;
}

juce::File fileFromPath(const std::filesystem::path& path)
{
    return juce::File(juce::String::fromUTF8(path.u8string().c_str()));
}
} // namespace

std::string joinComponentName(std::string parent, std::string child)
{
    return parent + "-" + child;
}

Layout::Layout(std::shared_ptr<InstanceStorage> storage) : instanceStorage(std::move(storage))
{
    loadFromString(embeddedDefaultText());
    startTimer(watchIntervalMs);
}

Layout::~Layout()
{
    stopTimer();
}

void Layout::loadFromString(std::string text)
{
    tables = LayoutTables{};
    bool loaded = false;
    try
    {
        readDescription(text, tables, uiWidth, uiHeight);
        loaded = true;
    }
    catch (...)
    {
    }

    if (!loaded)
    {
        tables = LayoutTables{};
        try
        {
            readDescription(embeddedDefaultText(), tables, uiWidth, uiHeight);
        }
        catch (...)
        {
            // The embedded default is checked by the tests; should it ever fail,
            // keep empty tables and the previous size rather than a partial mix.
            tables = LayoutTables{};
        }
    }

    layoutChanged.emit();
}

void Layout::parseComponent(std::string name, nlohmann::json entry, LayoutTables& tables)
{
    // The first entry of a name that had bounds wins, children and all.
    if (tables.bounds.count(name) > 0)
        return;
    if (!entry.is_object())
        return;

    const bool hasBounds = entry.count("bounds") > 0;
    if (hasBounds)
        tables.bounds[name] = readRectangle(entry.at("bounds"));

    if (entry.count("hitbox") > 0)
        tables.hitboxes[name] = readRectangle(entry.at("hitbox"));
    else if (hasBounds)
        tables.hitboxes[name] = tables.bounds[name];

    if (entry.count("hover") > 0)
        tables.hovers[name] = readRectangle(entry.at("hover"));
    else if (hasBounds)
        tables.hovers[name] = tables.bounds[name];

    if (entry.count("assets") > 0)
    {
        for (const auto& item : entry.at("assets").items())
        {
            if (!item.value().is_string())
                throw std::invalid_argument("an asset must be a file name");
            tables.assets[name][item.key()] = item.value().get<std::string>();
        }
    }

    if (entry.count("children") > 0)
    {
        for (const auto& item : entry.at("children").items())
            parseComponent(joinComponentName(name, item.key()), item.value(), tables);
    }
}

int Layout::getConstant(std::string name) const
{
    const auto found = tables.constants.find(name);
    return found != tables.constants.end() ? found->second : 0;
}

bool Layout::loadDroppedFiles(const juce::StringArray& files)
{
    // Called from the editor's drop callback: whatever the file holds, nothing
    // may be thrown out of here.
    try
    {
        if (files.isEmpty() || files[0].isEmpty())
            return false;

        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(files[0]);
        const std::string text = file.loadFileAsString().toStdString();
        if (text.empty() || text.front() != '{')
            return false;

        // Text that begins like JSON but is not is refused like any other unsuitable file.
        const auto root = nlohmann::json::parse(text);
        if (!root.is_object())
            return false;
        const auto fileType = root.find("FileType");
        if (fileType == root.end() || *fileType != nlohmann::json("LAYOUT"))
            return false;

        auto record = std::make_unique<WatchedFile>();
        record->path = std::filesystem::u8path(file.getFullPathName().toStdString());
        try
        {
            record->refreshTimestamp();
        }
        catch (const std::filesystem::filesystem_error&)
        {
            // The file vanished or cannot be queried right after being read: keep
            // the unset time, so the watch loads it once its time can be read.
        }
        if (instanceStorage != nullptr)
            instanceStorage->watchedFile = std::move(record);

        loadFromString(text);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void Layout::timerCallback()
{
    // A framework callback: a file that cannot be queried or read skips the tick.
    try
    {
        if (instanceStorage == nullptr || instanceStorage->watchedFile == nullptr)
            return;
        const WatchedFile& watched = *instanceStorage->watchedFile;
        if (watched.path.empty())
            return;

        std::error_code error;
        const auto writeTime = std::filesystem::last_write_time(watched.path, error);
        if (error || writeTime == watched.lastWriteTime)
            return;

        loadFromString(fileFromPath(watched.path).loadFileAsString().toStdString());

        if (instanceStorage->watchedFile != nullptr)
            instanceStorage->watchedFile->refreshTimestamp();
    }
    catch (...)
    {
    }
}
