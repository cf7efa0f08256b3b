// The built VST2 module as a host built against the interface's published numbers sees it:
// bypass, latency changes, pins and speakers, MIDI channels, and no call the host does
// not know.
#include "host/ClassicVst2Host.h"
#include "host/HostFixture.h"

#include "engine/OMXAudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

#ifdef GLIMMERFEN_VST2_PATH

namespace
{
// Rate used for both the classic host and the directly built processor; the bypass test's 3 *
// 48000 / 2 input is 72000 samples, 1.5 s at this rate.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// Index passed to setParameter: the tenth parameter, whose values 0 and 1 switch the reported
// initialDelay between 0 and limiterLatency in the latency test.
constexpr int postLimiter = 9;
// Samples of initialDelay the module reports while parameter postLimiter is 1, and the offset at
// which a bypassed impulse comes back out.
constexpr int limiterLatency = 48;
// The module's message thread delivers latency changes; this only bounds a broken run.
constexpr std::chrono::seconds deliveryDeadline{20};

// Each test gets its own classic::Host with the module freshly loaded; SetUp stops the test if
// loading failed, and TearDown checks what the module called back.
class Vst2ClassicHost : public ::testing::Test
{
protected:
    classic::Host host{GLIMMERFEN_VST2_PATH};

    // An ASSERT in SetUp skips the test body, so no test runs against an unloaded module; the path
    // is streamed to show which file was tried.
    void SetUp() override { ASSERT_TRUE(host.loaded()) << GLIMMERFEN_VST2_PATH; }

    // Whatever a test did, the module called the host only with calls the host knows.
    void TearDown() override
    {
        // Runs after every test, failed ones included: each opcode the module sent to the host
        // must lie between 0 and lastHostOpcode.
        for (auto opcode : host.calls())
            EXPECT_TRUE(opcode >= 0 && opcode <= classic::lastHostOpcode) << "host call " << opcode;
    }

    // Starts from a zeroed record, so any field the module leaves alone reads as 0; a return of 1
    // means the module answered for that pin index.
    classic::PinProperties pin(std::int32_t opcode, int index)
    {
        classic::PinProperties properties{};
        EXPECT_EQ(host.dispatch(opcode, index, 0, &properties), 1) << "pin " << index;
        return properties;
    }

    // One block of silence, so that a change made through setParameter is acted on in processing
    // before initialDelay is read.
    void processOneBlock()
    {
        juce::AudioBuffer<float> silence(2, blockSize);
        silence.clear();
        host.render(silence, blockSize);
    }
};

// Both channels are zero except 1.0 at position, which must be below length.
juce::AudioBuffer<float> impulseAt(int position, int length)
{
    juce::AudioBuffer<float> buffer(2, length);
    buffer.clear();
    buffer.setSample(0, position, 1.0f);
    buffer.setSample(1, position, 1.0f);
    return buffer;
}

// Speakers fill the record in the order given and numChannels counts them: {L, R} gives
// numChannels 2 with L in slot 0 and R in slot 1.
classic::SpeakerArrangement arrangement(std::int32_t type, const std::vector<std::int32_t>& speakers)
{
    classic::SpeakerArrangement result{};
    result.type = type;
    for (auto speaker : speakers)
        result.speakers[result.numChannels++].type = speaker;
    return result;
}
} // namespace

TEST_F(Vst2ClassicHost, IsAStereoEffectThatTakesMidiAndOffersBypass)
{
    auto& plugin = host.plugin();
    EXPECT_EQ(plugin.numInputs, 2);
    EXPECT_EQ(plugin.numOutputs, 2);
    EXPECT_EQ(plugin.numParams, 10);
    EXPECT_NE(plugin.flags & classic::flagCanReplacing, 0);
    // The four characters "GLMF" read as one big-endian 32-bit value, the same id the VST2
    // description test expects.
    EXPECT_EQ(plugin.uniqueID, static_cast<std::int32_t>(juce::ByteOrder::bigEndianInt("GLMF")));

    char bypass[] = "bypass";
    // The query string goes in the pointer argument; 1 is the module's yes.
    EXPECT_EQ(host.dispatch(classic::effCanDo, 0, 0, bypass), 1);
    // Sixteen MIDI input channels and no MIDI output.
    EXPECT_EQ(host.dispatch(classic::effGetNumMidiInputChannels), 16);
    EXPECT_EQ(host.dispatch(classic::effGetNumMidiOutputChannels), 0);
}

TEST_F(Vst2ClassicHost, PinsAreActiveSpeakersAndTheFirstOfThePairIsStereo)
{
    // The same pin checks run for inputs and then outputs; the trace names which set failed.
    for (auto opcode : {classic::effGetInputProperties, classic::effGetOutputProperties})
    {
        SCOPED_TRACE(opcode == classic::effGetInputProperties ? "inputs" : "outputs");
        const auto left = pin(opcode, 0);
        const auto right = pin(opcode, 1);
        // Only pin 0 carries pinIsStereo, marking the first of the pair; both pins report the
        // stereo arrangement.
        EXPECT_EQ(left.flags, classic::pinIsActive | classic::pinUseSpeaker | classic::pinIsStereo);
        EXPECT_EQ(right.flags, classic::pinIsActive | classic::pinUseSpeaker);
        EXPECT_EQ(left.arrangementType, classic::arrangementStereo);
        EXPECT_EQ(right.arrangementType, classic::arrangementStereo);

        classic::PinProperties none{};
        // Index 2 lies past the two pins, so the module answers 0.
        EXPECT_EQ(host.dispatch(opcode, 2, 0, &none), 0);
    }
}

TEST_F(Vst2ClassicHost, MonoAndStereoArrangementsMapBothWays)
{
    // speakersSet is what the host sends and speakersReported what it expects back; the two differ
    // only for mono.
    const struct
    {
        const char* what;
        std::int32_t type;
        std::vector<std::int32_t> speakersSet;
        std::vector<std::int32_t> speakersReported;
        std::int32_t firstPinFlags;
    } cases[] = {
        // The framework names a mono bus's one speaker centre.
        {"mono",
         classic::arrangementMono,
         {classic::speakerM},
         {classic::speakerC},
         classic::pinIsActive | classic::pinUseSpeaker},
        {"stereo",
         classic::arrangementStereo,
         {classic::speakerL, classic::speakerR},
         {classic::speakerL, classic::speakerR},
         classic::pinIsActive | classic::pinUseSpeaker | classic::pinIsStereo},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto inputs = arrangement(c.type, c.speakersSet);
        auto outputs = inputs;
        // The input arrangement's address goes in the value argument, the output's in the pointer;
        // 1 means accepted, and a refusal ends this case.
        ASSERT_EQ(host.dispatch(classic::effSetSpeakerArrangement, 0,
                                reinterpret_cast<std::intptr_t>(&inputs), &outputs),
                  1);

        classic::SpeakerArrangement* in = nullptr;
        classic::SpeakerArrangement* out = nullptr;
        // The module writes into in and out pointers to its own records rather than filling the
        // host's.
        ASSERT_EQ(
            host.dispatch(classic::effGetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t>(&in), &out),
            1);
        for (auto* reported : {in, out})
        {
            EXPECT_EQ(reported->type, c.type);
            // numChannels is asserted first so that the loop below never indexes beyond the
            // speakers the module reported.
            ASSERT_EQ(reported->numChannels, static_cast<std::int32_t>(c.speakersReported.size()));
            for (size_t i = 0; i < c.speakersReported.size(); ++i)
                EXPECT_EQ(reported->speakers[i].type, c.speakersReported[i]) << "speaker " << i;
        }
        // Pin 0 follows the arrangement just set: mono loses pinIsStereo and reports the mono
        // arrangement type.
        const auto first = pin(classic::effGetOutputProperties, 0);
        EXPECT_EQ(first.flags, c.firstPinFlags);
        EXPECT_EQ(first.arrangementType, c.type);
    }
}

TEST_F(Vst2ClassicHost, BypassSoundsLikeTheProcessorsBypassedBlocks)
{
    host.start(sampleRate, blockSize);
    // Bypass is switched on after start; value 1 turns it on and 0 off.
    ASSERT_EQ(host.dispatch(classic::effSetBypass, 0, 1), 1);

    // Reference processor built into the test at the same rate and block size, rendered with
    // bypassed true.
    OMXAudioProcessor direct;
    direct.setRateAndBufferSizeDetails(sampleRate, blockSize);
    direct.prepareToPlay(sampleRate, blockSize);

    const auto input = host::testSignal(2, 3 * 48000 / 2, sampleRate);
    const auto hostedOut = host.render(input, blockSize);
    const auto directOut = host::render(direct, input, blockSize, true);
    // Exact equality rather than a tolerance: the bypassed output must match bit for bit.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(hostedOut.getSample(c, i), directOut.getSample(c, i))
                << "channel " << c << " sample " << i;

    // The host still hears of the limiter's look-ahead while the effect is bypassed.
    EXPECT_EQ(host.plugin().initialDelay, limiterLatency);
}

TEST_F(Vst2ClassicHost, AnImpulseGivesNoEchoesWhileBypassedAndEchoesAgainAfter)
{
    host.start(sampleRate, blockSize);
    // One second at 48 kHz.
    const int length = 48000; // the default taps sound from 81 ms on
    // Impulse at sample 2048, four blocks in.
    const int start = 4 * blockSize;

    ASSERT_EQ(host.dispatch(classic::effSetBypass, 0, 1), 1);
    // A second of bypassed silence comes first so the wet level has finished gliding away before
    // the impulse arrives.
    juce::AudioBuffer<float> silence(2, length);
    silence.clear();
    host.render(silence, blockSize);
    auto bypassed = host.render(impulseAt(start, length), blockSize);
    for (int c = 0; c < 2; ++c)
    {
        // Once the wet level has glided away, the dry input alone, delayed by the limiter.
        EXPECT_FLOAT_EQ(bypassed.getSample(c, start + limiterLatency), 1.0f);
        // The expected dry sample is zeroed so the magnitude check below sees only what else is
        // left.
        bypassed.setSample(c, start + limiterLatency, 0.0f);
        EXPECT_LT(bypassed.getMagnitude(c, start, length - start), 1.0e-6f) << "channel " << c;
    }

    ASSERT_EQ(host.dispatch(classic::effSetBypass, 0, 0), 1);
    auto active = host.render(impulseAt(start, length), blockSize);
    // After bypass is switched off, channel 0 must carry more than 0.01 anywhere from the sample
    // after the delayed dry impulse to the end.
    EXPECT_GT(active.getMagnitude(0, start + limiterLatency + 1, length - start - limiterLatency - 1), 0.01f);
}

TEST_F(Vst2ClassicHost, LatencyChangesReachTheHostAsIOChanged)
{
    host.start(sampleRate, blockSize);
    EXPECT_EQ(host.plugin().initialDelay, limiterLatency);

    // Called through the plugin record's own setParameter pointer with a normalised value.
    host.plugin().setParameter(&host.plugin(), postLimiter, 0.0f);
    processOneBlock();
    EXPECT_EQ(host.plugin().initialDelay, 0);
    // waitForCalls counts IOChanged calls from the start of the test, so the second change waits
    // for a total of 2.
    EXPECT_TRUE(host.waitForCalls(classic::audioMasterIOChanged, 1, deliveryDeadline));

    host.plugin().setParameter(&host.plugin(), postLimiter, 1.0f);
    processOneBlock();
    EXPECT_EQ(host.plugin().initialDelay, limiterLatency);
    EXPECT_TRUE(host.waitForCalls(classic::audioMasterIOChanged, 2, deliveryDeadline));
}

#endif
