// Fuzzes Layout::loadDroppedFiles with files written to a private folder, then the
// watch that reloads a taken file when it changes.
//
// Input: byte 0 picks what is dropped (a file, a missing file, a folder, an empty first
// name before a file), byte 1 whether the taken file is then rewritten with the second
// half of the text; the rest is the file's text.
// A refused drop changes nothing and notifies nobody; a taken one (text starting with
// "{", a JSON object whose "FileType" is "LAYOUT") becomes the watched file and loads
// once; a change of the watched file loads once more, an unchanged one not at all.
#include "fuzz/FuzzSupport.h"

#include "engine/InstanceStorage.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
struct Fixture
{
    std::shared_ptr<InstanceStorage> storage = std::make_shared<InstanceStorage>();
    Layout layout{storage};
    fuzz::EmissionCounter counter;
    juce::File folder = juce::File::createTempFile("glimmerfen-fuzz-drop");

    Fixture()
    {
        folder.createDirectory();
        layout.layoutChanged.connect(&fuzz::EmissionCounter::changed, &counter);
    }
};

Fixture& fixture()
{
    static auto* f = new Fixture(); // kept for the whole run
    return *f;
}

// The drop rule, applied to the text as the layout reads it.
bool isLayoutFile(const std::string& text)
{
    if (text.empty() || text.front() != '{')
        return false;
    const auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return false;
    const auto fileType = root.find("FileType");
    return fileType != root.end() && *fileType == nlohmann::json("LAYOUT");
}

void writeFile(const juce::File& file, const std::string& text)
{
    file.replaceWithData(text.data(), text.size());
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
    if (size < 2 || size > (1u << 18))
        return -1;
    const std::uint8_t kind = data[0] % 8;
    const bool rewrite = (data[1] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    auto& f = fixture();
    const auto file = f.folder.getChildFile("dropped.json");
    const auto other = f.folder.getChildFile("other.json");
    file.deleteRecursively();
    other.deleteFile();

    juce::StringArray names;
    bool readable = true;
    switch (kind)
    {
    case 5: // a file that is not there
        names.add(file.getFullPathName());
        readable = false;
        break;
    case 6: // a folder
        file.createDirectory();
        names.add(file.getFullPathName());
        readable = false;
        break;
    case 7: // only the first name counts, even when it is empty
        writeFile(other, text);
        names.add({});
        names.add(other.getFullPathName());
        readable = false;
        break;
    default:
        writeFile(file, text);
        names.add(file.getFullPathName());
        break;
    }

    const auto tablesBefore = f.layout.tables;
    const auto* watchedBefore = f.storage->watchedFile.get();
    const int widthBefore = f.layout.uiWidth;
    const int heightBefore = f.layout.uiHeight;
    f.counter.count = 0;

    const bool taken = f.layout.loadDroppedFiles(names);
    const bool expected = readable && isLayoutFile(file.loadFileAsString().toStdString());

    if (taken != expected)
        fuzz::fail(taken ? "an unsuitable file was taken" : "a layout file was refused");

    if (!taken)
    {
        if (f.counter.count != 0)
            fuzz::fail("a refused drop notified the listeners");
        if (f.storage->watchedFile.get() != watchedBefore ||
            !fuzz::sameTables(f.layout.tables, tablesBefore) || f.layout.uiWidth != widthBefore ||
            f.layout.uiHeight != heightBefore)
            fuzz::fail("a refused drop changed the layout");
        return 0;
    }

    if (f.counter.count != 1)
        fuzz::fail("a taken drop did not load exactly once", std::to_string(f.counter.count));
    fuzz::checkLoaded(f.layout);
    if (f.storage->watchedFile == nullptr ||
        f.storage->watchedFile->path != std::filesystem::u8path(file.getFullPathName().toStdString()))
        fuzz::fail("a taken drop is not the watched file");

    // Nothing changed on disk: the watch stays quiet.
    f.counter.count = 0;
    f.layout.timerCallback();
    if (f.counter.count != 0)
        fuzz::fail("an unchanged watched file was loaded again");

    if (rewrite)
    {
        writeFile(file, text.substr(text.size() / 2));
        // A write time clearly apart from the drop's, whatever the clock's resolution.
        const auto path = f.storage->watchedFile->path;
        std::error_code error;
        std::filesystem::last_write_time(
            path, f.storage->watchedFile->lastWriteTime + std::chrono::seconds(5), error);
        if (error)
            fuzz::fail("cannot set the test file's write time", error.message());

        f.layout.timerCallback();
        if (f.counter.count != 1)
            fuzz::fail("a changed watched file did not load exactly once", std::to_string(f.counter.count));
        fuzz::checkLoaded(f.layout);

        f.counter.count = 0;
        f.layout.timerCallback();
        if (f.counter.count != 0)
            fuzz::fail("the watch loaded the same change twice");
    }
    return 0;
}
