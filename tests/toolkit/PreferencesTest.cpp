/*
 * Tests getPreferencesFile and readIntPreference against a real file under a throwaway HOME
 * folder. Each test writes exact bytes to the preferences path, then reads the FIRSTLAUNCH key. It
 * checks both the returned flag and whether the output int was changed. The cases cover converting
 * numbers and booleans, refusing unsuitable content, and creating a missing file.
 */
#include "toolkit/Preferences.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Points HOME (and so the application-data folder) at a fresh temporary folder
// for the duration of a test, and puts the previous value back afterwards.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept as an optional so TearDown can tell an unset HOME from an empty one.
        if (const char* previous = std::getenv("HOME"))
            savedHome = previous;
        std::random_device device;
        // A random number in the folder name keeps parallel or leftover runs from sharing a
        // folder.
        home = fs::temp_directory_path() / ("glimmerfen-prefs-" + std::to_string(device()));
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
    }

    void TearDown() override
    {
        if (savedHome)
            ::setenv("HOME", savedHome->c_str(), 1);
        else
            ::unsetenv("HOME");
        // The error_code overload reports a failure instead of throwing, so cleanup cannot fail
        // the test.
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    fs::path prefsFile() const { return home / ".config" / "Oddmantle" / "Quasil_pref.json"; }

    void write(const std::string& text) const
    {
        fs::create_directories(prefsFile().parent_path());
        // Binary mode writes the bytes unchanged, including \r\n; the temporary stream is closed,
        // and so flushed, at the end of the statement.
        std::ofstream(prefsFile(), std::ios::binary) << text;
    }

    fs::path home;
    std::optional<std::string> savedHome;
};
} // namespace

TEST_F(PreferencesTest, FileLivesInTheOddmantleFolderOfTheConfigDirectory)
{
    EXPECT_EQ(fs::path(getPreferencesFile()), prefsFile());
}

TEST_F(PreferencesTest, MissingFileCreatesFolderAndEmptyFileAndReadsNothing)
{
    int value = 42;
    EXPECT_FALSE(readIntPreference("FIRSTLAUNCH", value));
    // The output is written only on success, so 42 survives.
    EXPECT_EQ(value, 42);
    ASSERT_TRUE(fs::is_regular_file(prefsFile()));
    EXPECT_EQ(fs::file_size(prefsFile()), 0u);

    // A second read finds the empty file and still fails quietly.
    EXPECT_FALSE(readIntPreference("FIRSTLAUNCH", value));
    EXPECT_EQ(value, 42);
}

TEST_F(PreferencesTest, ExistingFileIsLeftAsItIs)
{
    const std::string text = "{\"FIRSTLAUNCH\": 3}";
    write(text);
    int value = 0;
    EXPECT_TRUE(readIntPreference("FIRSTLAUNCH", value));
    std::ifstream in(prefsFile(), std::ios::binary);
    // Compares every byte: a successful read must not rewrite or reformat an existing file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

TEST_F(PreferencesTest, ValuesAreReadAsInt)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // 4294967297 is 2^32 + 1, so its low 32 bits give 1; 2147483648 is 2^31 and wraps to the
    // lowest int, written as -2147483647 - 1 because 2147483648 alone is not an int literal.
    const Case cases[] = {
        {R"({"FIRSTLAUNCH": 1})", 1},
        {R"({"FIRSTLAUNCH": true})", 1},
        {R"({"FIRSTLAUNCH": false})", 0},
        {R"({"FIRSTLAUNCH": 2.9})", 2},
        {R"({"FIRSTLAUNCH": -2.9})", -2},
        {R"({"FIRSTLAUNCH": -7})", -7},
        {R"({"FIRSTLAUNCH": 4294967297})", 1},               // low 32 bits
        {R"({"FIRSTLAUNCH": 2147483648})", -2147483647 - 1}, // unsigned, wraps
        {R"({"FIRSTLAUNCH": 1e10})", -2147483647 - 1},       // float out of range
        {R"({"FIRSTLAUNCH": -1e300})", -2147483647 - 1},
        {R"({"other": 5, "FIRSTLAUNCH": 6})", 6},
        {R"({"FIRSTLAUNCH": 1, "FIRSTLAUNCH": 8})", 8}, // the last duplicate counts
        {"\r\n  {\"FIRSTLAUNCH\": 9}  \r\n\t", 9},      // white space around the object
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        write(c.text);
        // The sentinel is reset for each case, so a success that writes nothing is caught by the
        // comparison.
        int value = 12345;
        EXPECT_TRUE(readIntPreference("FIRSTLAUNCH", value));
        EXPECT_EQ(value, c.expected);
    }
}

TEST_F(PreferencesTest, UnsuitableContentReadsNothingAndLeavesValueUntouched)
{
    // Cases: wrong value kinds, a key differing only in case, non-object roots, text after the
    // object or a missing closing brace, a byte-order mark with a comment, and empty or blank
    // files.
    const char* cases[] = {
        R"({"FIRSTLAUNCH": "1"})",
        R"({"FIRSTLAUNCH": null})",
        R"({"FIRSTLAUNCH": [1]})",
        R"({"FIRSTLAUNCH": {"x": 1}})",
        R"({"firstlaunch": 1})",
        R"({})",
        R"([1])",
        R"(1)",
        R"({"FIRSTLAUNCH": 1} x)",
        R"({"FIRSTLAUNCH": 1}{})",
        R"({"FIRSTLAUNCH": 1)",
        "\xEF\xBB\xBF{\"FIRSTLAUNCH\": 1} // comment",
        "",
        "   ",
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE(text);
        write(text);
        int value = 12345;
        EXPECT_FALSE(readIntPreference("FIRSTLAUNCH", value));
        EXPECT_EQ(value, 12345);
    }
}

TEST_F(PreferencesTest, UnreadableFileReadsNothing)
{
    // A folder where the file should be: it can be neither created nor parsed.
    fs::create_directories(prefsFile());
    // The sentinel shows that a failed create and a failed read both leave the output alone.
    int value = 12345;
    EXPECT_FALSE(readIntPreference("FIRSTLAUNCH", value));
    EXPECT_EQ(value, 12345);
}
