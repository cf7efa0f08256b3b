#pragma once

// A small VST2 host written the way every VST2 host is: against the interface's published
// numbers and record layouts, here spelled out by hand. It shares nothing with the module
// it loads (neither Debian's interface header nor the framework's hosting), so where the
// module speaks other numbers than a real host, the two disagree.
#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace classic
{
struct Effect;
using Dispatcher = std::intptr_t (*)(Effect*, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                     void* ptr, float opt);
using HostCallback = Dispatcher;
using ProcessFloat = void (*)(Effect*, float** inputs, float** outputs, std::int32_t samples);
using ProcessDouble = void (*)(Effect*, double** inputs, double** outputs, std::int32_t samples);
using SetParameter = void (*)(Effect*, std::int32_t index, float value);
using GetParameter = float (*)(Effect*, std::int32_t index);

struct Effect
{
    std::int32_t magic;
    Dispatcher dispatcher;
    ProcessFloat process;
    SetParameter setParameter;
    GetParameter getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    std::intptr_t reserved1;
    std::intptr_t reserved2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID;
    std::int32_t version;
    ProcessFloat processReplacing;
    ProcessDouble processDoubleReplacing;
    char future[56];
};

struct PinProperties
{
    char label[64];
    std::int32_t flags;
    std::int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

struct SpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    std::int32_t type;
    char future[28];
};

struct SpeakerArrangement
{
    std::int32_t type;
    std::int32_t numChannels;
    SpeakerProperties speakers[8];
};

struct TimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    std::int32_t flags;
};

constexpr std::int32_t effectMagic = 0x56737450; // "VstP"
constexpr std::int32_t interfaceVersion = 2400;
constexpr std::int32_t flagCanReplacing = 1 << 4;

enum EffectOpcode : std::int32_t
{
    effOpen = 0,
    effClose = 1,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effCanDo = 51,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

enum HostOpcode : std::int32_t
{
    audioMasterVersion = 1,
    audioMasterGetTime = 7,
    audioMasterIOChanged = 13,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    // The last call of the interface's published set (audioMasterGetInputSpeakerArrangement).
    lastHostOpcode = 49,
};

enum PinFlag : std::int32_t
{
    pinIsActive = 1 << 0,
    pinIsStereo = 1 << 1,
    pinUseSpeaker = 1 << 2,
};

enum Arrangement : std::int32_t
{
    arrangementMono = 0,
    arrangementStereo = 1,
};

enum Speaker : std::int32_t
{
    speakerM = 0,
    speakerL = 1,
    speakerR = 2,
    speakerC = 3,
};

enum TimeFlag : std::int32_t
{
    transportPlaying = 1 << 1,
    nanosValid = 1 << 8,
    ppqPosValid = 1 << 9,
    tempoValid = 1 << 10,
    barsValid = 1 << 11,
    timeSigValid = 1 << 13,
    smpteValid = 1 << 14,
};

constexpr std::int32_t smpte25fps = 1;

// Loads a VST2 module with dlopen, opens its effect, answers its calls and keeps a log of
// them. The host's time info lies at the very end of a readable page with an unreadable
// one behind it, so a module that reads past the classic record faults.
class Host
{
public:
    explicit Host(const char* modulePath);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool loaded() const { return effect != nullptr; }
    Effect& plugin() { return *effect; }

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);

    // Sample rate, block size, then switched on and processing, as hosts start an effect.
    void start(double sampleRate, int blockSize);

    // Renders the input through processReplacing in blocks of blockSize, with output
    // buffers of the host's own.
    juce::AudioBuffer<float> render(const juce::AudioBuffer<float>& input, int blockSize);

    // Every opcode the module has called the host with so far, in order.
    std::vector<std::int32_t> calls() const;

    // Waits until the module has called the host with `opcode` `count` times in all.
    bool waitForCalls(std::int32_t opcode, std::size_t count, std::chrono::milliseconds deadline);

private:
    static std::intptr_t callback(Effect*, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                  void* ptr, float opt);
    std::intptr_t answer(std::int32_t opcode);

    void* module = nullptr;
    Effect* effect = nullptr;
    bool running = false;
    double sampleRate = 48000.0;
    int blockSize = 512;

    std::size_t pageSize = 0;
    char* pages = nullptr;
    TimeInfo* timeInfo = nullptr;

    mutable std::mutex lock;
    std::condition_variable called;
    std::vector<std::int32_t> log;
};
} // namespace classic
