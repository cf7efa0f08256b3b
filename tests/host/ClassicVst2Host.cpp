/*
 * Loads a VST2 module in the test process, drives its effect through the dispatcher and
 * processReplacing, and answers the module's calls back into the host. The constructor maps two
 * pages and places the time info against the second, then opens the module and takes its effect.
 * After that, start sets rate and block size and switches the effect on, render processes audio,
 * and the destructor undoes these in reverse. Every callback is logged under the lock and wakes
 * waiters on the condition variable, so a test can read or wait for the module's calls from any
 * thread.
 */
#include "host/ClassicVst2Host.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace classic
{
namespace
{
// The host whose module is being loaded: its effect has no user pointer yet.
std::atomic<Host*> loading{nullptr};
} // namespace

Host::Host(const char* modulePath)
{
    pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return;
    pages = static_cast<char*>(mapped);
    // The time info ends exactly at the first page's end. With a 4096-byte page and the 88-byte
    // TimeInfo it starts at offset 4008, and the second page is made inaccessible right behind it.
    mprotect(pages + pageSize, pageSize, PROT_NONE);
    timeInfo = new (pages + pageSize - sizeof(TimeInfo)) TimeInfo{};

    module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return;
    using EntryPoint = Effect* (*)(HostCallback);
    auto entry = reinterpret_cast<EntryPoint>(dlsym(module, "VSTPluginMain"));
    if (entry == nullptr)
        return;

    // The module may call back while its entry point runs, before the effect's user pointer is
    // set, so callback finds this host through loading until the entry returns.
    loading = this;
    effect = entry(&Host::callback);
    loading = nullptr;
    if (effect == nullptr || effect->magic != effectMagic)
    {
        effect = nullptr;
        return;
    }
    // From here callbacks find the host through the effect's own user field.
    effect->user = this;
    dispatch(effOpen);
}

Host::~Host()
{
    if (effect != nullptr)
    {
        // Processing is stopped and the effect switched off only if start ran, and before
        // effClose. The module is unloaded only after its effect is closed, since the dispatcher
        // lives in it, and the pages go last.
        if (running)
        {
            dispatch(effStopProcess);
            dispatch(effMainsChanged, 0, 0);
        }
        dispatch(effClose);
    }
    if (module != nullptr)
        dlclose(module);
    if (pages != nullptr)
        munmap(pages, 2 * pageSize);
}

std::intptr_t Host::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                             float opt)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void Host::start(double rate, int size)
{
    sampleRate = rate;
    blockSize = size;
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatch(effSetBlockSize, 0, size);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    running = true;
}

juce::AudioBuffer<float> Host::render(const juce::AudioBuffer<float>& input, int size)
{
    const int channels = input.getNumChannels();
    juce::AudioBuffer<float> output(channels, input.getNumSamples());
    std::vector<float*> in(static_cast<std::size_t>(channels));
    std::vector<float*> out(static_cast<std::size_t>(channels));
    // The input goes in blocks of size samples, the last one shorter: 1000 samples at 512 go as
    // 512 then 488. The interface takes float** for inputs too, hence the const_cast. samplePos
    // advances by each block so the time the module reads follows the rendered audio.
    for (int start = 0; start < input.getNumSamples(); start += size)
    {
        const int n = std::min(size, input.getNumSamples() - start);
        for (int c = 0; c < channels; ++c)
        {
            in[static_cast<std::size_t>(c)] = const_cast<float*>(input.getReadPointer(c, start));
            out[static_cast<std::size_t>(c)] = output.getWritePointer(c, start);
        }
        effect->processReplacing(effect, in.data(), out.data(), n);
        timeInfo->samplePos += n;
    }
    return output;
}

std::vector<std::int32_t> Host::calls() const
{
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

bool Host::waitForCalls(std::int32_t opcode, std::size_t count, std::chrono::milliseconds deadline)
{
    std::unique_lock<std::mutex> guard(lock);
    // The predicate counts the opcode over the whole log, so calls made before the wait began
    // count too; callback notifies after each logged call.
    return called.wait_for(
        guard, deadline,
        [&] { return static_cast<std::size_t>(std::count(log.begin(), log.end(), opcode)) >= count; });
}

std::intptr_t Host::callback(Effect* from, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    // Without a user pointer the call is taken to come from the module being loaded; with neither,
    // it is answered with 0 and not logged.
    Host* host = from != nullptr && from->user != nullptr ? static_cast<Host*>(from->user) : loading.load();
    if (host == nullptr)
        return 0;
    {
        std::lock_guard<std::mutex> guard(host->lock);
        host->log.push_back(opcode);
    }
    host->called.notify_all();
    return host->answer(opcode);
}

std::intptr_t Host::answer(std::int32_t opcode)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return interfaceVersion;
    case audioMasterGetTime:
        // Playing at 120 bpm in 4/4 with 25 fps time code: every field a plug-in may read.
        timeInfo->sampleRate = sampleRate;
        timeInfo->nanoSeconds = 1.0e9;
        timeInfo->tempo = 120.0;
        // At 120 bpm a second is two quarter notes: samplePos 132000 at 48000 Hz is 2.75 s and
        // ppqPos 5.5, and the bar start is rounded down to a multiple of four, 4.0.
        timeInfo->ppqPos = timeInfo->samplePos / sampleRate * 2.0;
        timeInfo->barStartPos = 4.0 * static_cast<int>(timeInfo->ppqPos / 4.0);
        timeInfo->timeSigNumerator = 4;
        timeInfo->timeSigDenominator = 4;
        timeInfo->smpteFrameRate = smpte25fps;
        timeInfo->flags =
            transportPlaying | nanosValid | ppqPosValid | tempoValid | barsValid | timeSigValid | smpteValid;
        // The module gets a pointer into the guarded page itself, not a copy.
        return reinterpret_cast<std::intptr_t>(timeInfo);
    case audioMasterIOChanged:
        return 1;
    case audioMasterGetSampleRate:
        return static_cast<std::intptr_t>(sampleRate);
    case audioMasterGetBlockSize:
        return blockSize;
    default:
        return 0;
    }
}
} // namespace classic
