/*
 * Polls the watched file's write time; without a path nothing happens.
 */
#include "engine/InstanceStorage.h"

void WatchedFile::refreshTimestamp()
{
    if (path.empty())
        return;
    lastWriteTime = std::filesystem::last_write_time(path);
}
