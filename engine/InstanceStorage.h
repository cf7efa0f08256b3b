#pragma once

#include <atomic>
#include <filesystem>
#include <memory>

// The layout file last dropped onto the editor. Kept outside the editor so that
// closing and reopening the window keeps watching it.
struct WatchedFile
{
    std::filesystem::path path;
    std::filesystem::file_time_type lastWriteTime{};

    // Stores the file's current last write time; throws std::filesystem::filesystem_error
    // when the time cannot be read (the caller decides what a failed poll means).
    void refreshTimestamp();
};

// Per-instance record shared by the processor and every open editor's layout.
// The two request flags are set on the message thread and consumed by the next
// audio block: single-byte atomics, one writer and one consumer, no lock.
struct InstanceStorage
{
    std::unique_ptr<WatchedFile> watchedFile;
    std::atomic<bool> resetRequested{false};
    std::atomic<bool> randomiseRequested{false};
};
