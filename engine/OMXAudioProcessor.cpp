/*
 * Implements the audio side: parameter creation, chain construction in prepareToPlay, and
 * per-block processing. Each channel runs eight delay taps. Each tap is fed by its own input
 * frequency shifter and closes its loop through a feedback shifter, a high-pass and a soft
 * clipper. The tap sum passes through an optional look-ahead limiter, and the dry signal is
 * delayed by the limiter's latency before the wet and dry gains mix the two. Once per block and
 * channel, applyShiftStyle sets the shifters' frequency targets from the Shift Style, drawing from
 * a random source reseeded on every prepare; reset and randomise requests are served at the top of
 * the next block.
 */
#include "engine/OMXAudioProcessor.h"

#include "editor/OMXAudioProcessorEditor.h"

#include "engine/dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
const juce::StringArray delayCountLabels{"1", "2", "3", "4", "5", "6", "7", "8"};

using ShiftStyle = OMXAudioProcessor::ShiftStyle;

// Indexed by ShiftStyle.
const char* const shiftStyleLabels[OMXAudioProcessor::numShiftStyles] = {"UP",   "DOWN",   "OUT",   "LITTLE",
                                                                         "STAR", "JUMBLE", "WANDER"};

// A fresh nondeterministic seed for the randomise engine, so separate instances randomise
// differently.
std::mt19937::result_type drawSeed()
{
    std::random_device device;
    return device();
}
} // namespace

juce::String OMXAudioProcessor::delayCountToText(float value, int)
{
    // Count values map to labels by truncation: 4.6 gives index 3 and "4"; anything from 9 up
    // shows "8", and values below 1 show nothing.
    auto index = static_cast<int>(value) - 1;
    if (index >= 8)
        index = 7;
    return index < 0 ? juce::String() : delayCountLabels[index];
}

juce::String OMXAudioProcessor::shiftStyleToText(float value, int)
{
    // Truncates the same way the audio code does, so 2.9 reads "OUT"; values of 7 or more read
    // "UP", and negative ones read nothing.
    auto index = static_cast<int>(value);
    if (index >= numShiftStyles)
        index = static_cast<int>(ShiftStyle::up);
    return index < 0 ? juce::String() : juce::String(shiftStyleLabels[index]);
}

juce::String OMXAudioProcessor::shiftPathToText(bool value, int)
{
    return value ? "FEEDBACK" : "INPUT";
}

OMXAudioProcessor::OMXAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      randomEngine(drawSeed())
{
    // Shared so that every editor's layout can hold the same record; it exists before any editor
    // is made.
    instanceStorage = std::make_shared<InstanceStorage>();

    // addParameter gives the processor ownership of each parameter; the returned raw pointer stays
    // valid for the processor's lifetime.
    auto addFloat = [this](const char* name, float minimum, float maximum, float defaultValue)
    {
        auto* parameter =
            new juce::AudioParameterFloat(juce::ParameterID{name, 0}, name, minimum, maximum, defaultValue);
        addParameter(parameter);
        return parameter;
    };
    // Wet and Dry run from -18 to +3 dB, and the processing treats levels at the very bottom as
    // silence (see silentLevelDb), so the lowest setting is off.
    dryParam = addFloat("Dry", -18.0f, 3.0f, -3.0f);
    wetParam = addFloat("Wet", -18.0f, 3.0f, -3.0f);

    // A continuous range from 1 to 8; the tap count is its truncation, so only exactly 8.0 enables
    // all eight taps.
    countParam = new juce::AudioParameterFloat(
        juce::ParameterID{"Count", 0}, "Count", juce::NormalisableRange<float>(1.0f, 8.0f, 0.0f, 1.0f, false),
        4.0f, juce::AudioParameterFloatAttributes().withStringFromValueFunction(&delayCountToText));
    addParameter(countParam);

    delayParam = addFloat("Delay", 10.0f, 250.0f, 50.0f);
    // Time Spread multiplies every tap delay; its top value is also its default.
    timeSpreadParam = addFloat("TimeSpread", 0.125f, 1.61803f, 1.61803f);
    feedbackParam = addFloat("Feedback", 0.0f, 100.0f, 50.0f);

    shiftPathParam = new juce::AudioParameterBool(
        juce::ParameterID{"Shift Path", 0}, "Shift Path", true,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction(&shiftPathToText));
    addParameter(shiftPathParam);

    // Shift is a base in hertz that the Shift Style scales per tap, so actual shifts can exceed
    // 666 Hz (WANDER reaches 36 times it).
    shiftParam = addFloat("Shift", 0.0f, 666.0f, 333.0f);

    shiftStyleParam = new juce::AudioParameterFloat(
        juce::ParameterID{"Shift Style", 0}, "Shift Style",
        juce::NormalisableRange<float>(0.0f, 6.0f, 0.0f, 1.0f, false), 2.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction(&shiftStyleToText));
    addParameter(shiftStyleParam);

    postLimiterParam =
        new juce::AudioParameterBool(juce::ParameterID{"Post Limiter", 0}, "Post Limiter", true);
    addParameter(postLimiterParam);
}

OMXAudioProcessor::~OMXAudioProcessor() = default;

const juce::String OMXAudioProcessor::getName() const
{
    return "Glimmerfen";
}

void OMXAudioProcessor::releaseResources() {}

double OMXAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool OMXAudioProcessor::acceptsMidi() const
{
    return true;
}

bool OMXAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* OMXAudioProcessor::createEditor()
{
    return new OMXAudioProcessorEditor(*this);
}

bool OMXAudioProcessor::hasEditor() const
{
    return true;
}

int OMXAudioProcessor::getNumPrograms()
{
    return 1;
}

int OMXAudioProcessor::getCurrentProgram()
{
    return 0;
}

void OMXAudioProcessor::setCurrentProgram(int) {}

const juce::String OMXAudioProcessor::getProgramName(int)
{
    return {};
}

void OMXAudioProcessor::changeProgramName(int, const juce::String&) {}

bool OMXAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();
    // Only mono or stereo is accepted, with the input matching the output, so processing never
    // sees more inputs than outputs.
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return in == out;
}

//==============================================================================
// Signal chain

namespace
{
// Per-channel multiples of Shift for UP, DOWN, OUT and STAR. The two rows differ on taps 3 to 6:
// at 333 Hz, tap 3 shifts 632.7 Hz on channel 0 and 699.3 Hz on channel 1.
constexpr float shiftRatios[2][OMXAudioProcessor::tapsPerChannel] = {
    {0.25f, 0.5f, 1.0f, 1.9f, 3.3f, 3.5f, 3.75f, 4.0f}, {0.25f, 0.5f, 1.0f, 2.1f, 3.4f, 3.6f, 3.9f, 4.0f}};
// Per-tap multiples of Shift used by LITTLE and as the STAR start value: at 333 Hz, tap 0 aims at
// about 31.6 Hz.
constexpr float smallShiftFactors[OMXAudioProcessor::tapsPerChannel] = {0.095f, 0.096f, 0.097f, 0.01f,
                                                                        0.15f,  0.2f,   0.05f,  0.099f};

// Glide times in seconds. Single precision on purpose: the smoothing lengths are
// computed from the float values widened to double.
constexpr float gainGlideSeconds = 0.01f;
constexpr float tapDelayGlideSeconds = 0.1f;
constexpr float tapGainGlideSeconds = 0.05f;
constexpr float shiftGlideSeconds = 0.0425f;

// Every tap can reach eight seconds back.
constexpr double tapBufferSeconds = 8.0;
// The limiter's ring is asked for a 750th of a second of samples.
constexpr double limiterRingRequestsPerSecond = 750.0;

// The feedback path of every tap: a high-pass keeps repeats from piling up low end,
// and a soft clipper bounds what goes round the loop.
constexpr double feedbackHighPassHz = 1600.0;
constexpr double feedbackHighPassDamping = 1.0;
constexpr float softClipKnee = 0.95f;     // untouched up to here
constexpr float softClipCeiling = 0.975f; // beyond full scale
constexpr float softClipBend = 20.0f;     // how fast the knee flattens

// Wet below this level (dB) and dry at or below it are silent.
constexpr float silentLevelDb = -17.0f;
// A wet gain below this while it glides counts as silence.
constexpr float smallestWetGain = 0.001f;

// The Shift Style random source: draws in [-12, 12], the same sequence after every prepare.
constexpr float shiftDrawRange = 12.0f;
// Fixed, so the same Shift Style and parameter history produce the same shift pattern after each
// prepare.
constexpr std::uint32_t shiftRandomSeed = 4569u;
// LITTLE jitters by a tenth of a draw (in double precision); STAR starts a glide at a
// hundredth of its small shift; WANDER spreads over three times the draw; JUMBLE and
// WANDER treat shifts below a hundredth of a hertz as none.
constexpr double littleJitterPerDraw = 0.1;
constexpr float starStartFraction = 0.01f;
// A STAR glide starts over four tap delays.
constexpr int starGlideDelays = 4;
constexpr float wanderDrawScale = 3.0f;
constexpr float smallestRandomShift = 0.01f;

// Lowest sample rate at which every delay line and the limiter's look-ahead are non-empty.
constexpr double minimumSampleRate = 1000.0;
// Keeps every sample count of the chain (8 s of tap buffer, four times a tap
// delay) well inside an int.
constexpr double maximumSampleRate = 1.0e7;

// Odd and continuous. Magnitudes up to 0.95 pass unchanged. Between 0.95 and 1 they bend toward
// the ceiling: 0.975 gives 0.95 + 0.025/1.25 = 0.97, and 1.0 gives exactly 0.975. Anything beyond
// 1, infinity included, is held at 0.975, and copysign restores the sign.
float softClip(float h)
{
    const float m = std::fabs(h);
    float clipped = m;
    if (m > 1.0f)
    {
        clipped = softClipCeiling;
    }
    else if (m > softClipKnee)
    {
        const float over = softClipBend * (m - softClipKnee);
        clipped = softClipKnee + (m - softClipKnee) / (1.0f + over * over);
    }
    return std::copysign(clipped, h);
}

bool reached(const ParameterSmoother<float>& s)
{
    // Exact equality: a smoother counts as settled only once it has landed on its target, which
    // gates new targets in LITTLE, STAR and WANDER.
    return s.current == s.target;
}

// Values below the smallest random shift, and zero, subnormal, infinite or NaN values, count as 0.
float zeroIfTiny(float v)
{
    // The test is on the signed value, so a negative product such as -5 × 333 also yields 0.
    return (v < smallestRandomShift || !std::isnormal(v)) ? 0.0f : v;
}
} // namespace

void OMXAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Cleared first, so an out-of-range rate or a failed allocation leaves blocks answered with
    // silence instead of running a half-built chain.
    chainPrepared = false;
    // Below 1 kHz the look-ahead and the dry delay would be empty; NaN and absurd
    // rates cannot size the buffers. Such a chain answers blocks with silence.
    if (!(sampleRate >= minimumSampleRate && sampleRate <= maximumSampleRate))
        return;

    try
    {
        buildChain(sampleRate, maximumExpectedSamplesPerBlock);
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory for the delay lines: stay unprepared rather than throw into the host.
        return;
    }
    chainPrepared = true;
}

void OMXAudioProcessor::buildChain(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const float gainCoefficient = smoothingCoefficient(smoothingLength(sampleRate, gainGlideSeconds));
    // At 48 kHz, 48000 / 750 gives a 64-sample request; the limiter's actual latency, read below,
    // sizes the dry delay.
    const auto limiterRequest =
        static_cast<unsigned>(static_cast<int>(sampleRate / limiterRingRequestsPerSecond));
    // Eight seconds at this rate is 384000 samples at 48 kHz, well above the longest tap delay of
    // 8 × 250 ms × 1.61803 ≈ 3.24 s.
    const auto tapLength = static_cast<int>(sampleRate * tapBufferSeconds);
    const auto tapDelayCoefficient =
        static_cast<double>(smoothingCoefficient(smoothingLength(sampleRate, tapDelayGlideSeconds)));
    const float tapGainCoefficient = smoothingCoefficient(smoothingLength(sampleRate, tapGainGlideSeconds));
    const float shiftCoefficient = smoothingCoefficient(smoothingLength(sampleRate, shiftGlideSeconds));

    auto freshSmoother = [](float coefficient)
    {
        ParameterSmoother<float> s;
        s.coefficient = coefficient;
        return s;
    };

    for (std::size_t c = 0; c < 2; ++c)
    {
        for (auto* s : {&drySmoothers[c], &wetSmoothers[c]})
        {
            s->coefficient = gainCoefficient;
            s->reset();
        }

        // Built before the dry delay because its latency decides that delay: the dry line holds
        // twice the latency and reads exactly one latency back, matching the limited wet path.
        limiters[c] = std::make_shared<Limiter>(sampleRate, limiterRequest);

        const auto latency = static_cast<int>(limiters[c]->getLatency());
        dryDelays[c] = std::make_shared<BasicDelay>(2 * latency);
        dryDelays[c]->delaySmoother.coefficient = smoothingCoefficient(1);
        dryDelays[c]->setDelay(latency);
        dryDelays[c]->reset();

        taps[c].resize(tapsPerChannel);
        for (auto& tap : taps[c])
        {
            tap = std::make_shared<FractionalDelayWithFeedback>(static_cast<float>(sampleRate), tapLength);
            tap->delaySmoother.coefficient = tapDelayCoefficient;
        }

        // Every tap of the channel gets an identical smoother copied from one fresh instance;
        // assign also discards the smoothers of an earlier prepare.
        tapGainSmoothers[c].assign(tapsPerChannel, freshSmoother(tapGainCoefficient));

        for (auto* shifters : {&inputShifters[c], &feedbackShifters[c]})
        {
            shifters->resize(tapsPerChannel);
            for (auto& shifter : *shifters)
                shifter = std::make_shared<FrequencyShift>(static_cast<float>(sampleRate));
        }

        inputShiftSmoothers[c].assign(tapsPerChannel, freshSmoother(shiftCoefficient));
        feedbackShiftSmoothers[c].assign(tapsPerChannel, freshSmoother(shiftCoefficient));

        // Each feedback function captures this processor, its channel and its tap index, and
        // reaches the feedback shifters and smoothers built in this same call; a later prepare
        // replaces the taps and their functions together.
        for (int k = 0; k < tapsPerChannel; ++k)
            taps[c][static_cast<std::size_t>(k)]->feedbackFunction =
                [this, channel = static_cast<int>(c), k](float x)
            { return feedbackPathShift(channel, k, x); };
    }

    // One random source serves both channels: in each block channel 0 takes its draws before
    // channel 1, so the channels get different values from one sequence.
    shiftRandom = std::make_shared<TMV::Random>(-shiftDrawRange, shiftDrawRange, shiftRandomSeed);

    // A zero or negative maximum leaves the dry buffers empty, which makes every non-empty block
    // come back silent.
    const auto largestBlock = static_cast<std::size_t>(std::max(0, maximumExpectedSamplesPerBlock));
    for (auto& dry : dryBuffers)
        dry.resize(largestBlock);

    postLimiterActive = postLimiterParam->get();
    // The reported latency follows the Post Limiter setting; processBlockCommon updates it when
    // that parameter changes later.
    setLatencySamples(postLimiterActive ? static_cast<int>(limiters[0]->getLatency()) : 0);
}

float OMXAudioProcessor::feedbackPathShift(int channel, int tap, float x)
{
    const auto c = static_cast<std::size_t>(channel);
    const auto k = static_cast<std::size_t>(tap);
    auto& shifter = *feedbackShifters[c][k];
    // Runs inside tap processing once per tap per sample, so the feedback-path smoother advances
    // in step with the input-path one.
    shifter.setFrequency(feedbackShiftSmoothers[c][k].getNextValue());
    return shifter.processSample(x);
}

void OMXAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockCommon(buffer, true);
}

void OMXAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockCommon(buffer, false);
}

void OMXAudioProcessor::processBlockCommon(juce::AudioBuffer<float>& buffer, bool active)
{
    // When the flag is set, subnormal values in filter and loop state are flushed to zero for the
    // duration of the block only.
    std::optional<juce::ScopedNoDenormals> noDenormals;
    if (flushSubnormalsDuringBlocks)
        noDenormals.emplace();

    const int numSamples = buffer.getNumSamples();
    const int capacity = static_cast<int>(dryBuffers[0].size());
    if (!chainPrepared || (capacity == 0 && numSamples > 0))
    {
        // Nothing to run the block through: answer with silence, keep requests pending.
        buffer.clear();
        return;
    }

    // exchange clears the flag as it reads it, so each raised request is served by exactly one
    // block.
    if (instanceStorage->resetRequested.exchange(false, std::memory_order_relaxed))
    {
        for (auto* parameter : getParameters())
        {
            // Defaults are stored normalised, so each is mapped back to its real range before
            // assignment; parameters of other types are left as they are.
            if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameter))
                *floatParameter = floatParameter->convertFrom0to1(parameter->getDefaultValue());
            else if (auto* boolParameter = dynamic_cast<juce::AudioParameterBool*>(parameter))
                *boolParameter = boolParameter->convertFrom0to1(parameter->getDefaultValue()) != 0.0f;
        }
    }

    if (instanceStorage->randomiseRequested.exchange(false, std::memory_order_relaxed))
    {
        // Uniform doubles in [0, 1) from the per-instance engine; Wet, Dry and Post Limiter are
        // never randomised.
        auto draw = [this] { return std::generate_canonical<double, 53>(randomEngine); };
        auto randomise = [&draw](juce::AudioParameterFloat* parameter)
        {
            const double start = parameter->range.start;
            const double end = parameter->range.end;
            *parameter = static_cast<float>(start + (end - start) * draw());
        };
        // The order of the draws matters: Shift Path takes the third draw, so reordering these
        // lines changes every later value for the same engine state.
        randomise(countParam);
        randomise(delayParam);
        *shiftPathParam = draw() >= 0.5;
        randomise(timeSpreadParam);
        randomise(feedbackParam);
        randomise(shiftParam);
        randomise(shiftStyleParam);
    }

    const bool postLimiterOn = postLimiterParam->get();
    if (postLimiterOn != postLimiterActive)
    {
        // Toggling the limiter changes the reported latency, and both dry delays are reset so that
        // no old dry audio replays.
        setLatencySamples(postLimiterOn ? static_cast<int>(limiters[0]->getLatency()) : 0);
        dryDelays[0]->reset();
        dryDelays[1]->reset();
        postLimiterActive = postLimiterOn;
    }

    float* channels[2] = {nullptr, nullptr};
    // At most two channels are processed; with a mono bus or buffer the second pointer stays null,
    // and processChannels skips it.
    const int numChannels = std::min({getTotalNumOutputChannels(), buffer.getNumChannels(), 2});
    auto* const* writePointers = buffer.getArrayOfWritePointers();
    for (int i = 0; i < numChannels; ++i)
        channels[i] = writePointers[i];

    // The dry buffers hold the prepared block size: longer blocks go through in pieces.
    for (int offset = 0; offset < numSamples; offset += capacity)
    {
        float* piece[2] = {channels[0] != nullptr ? channels[0] + offset : nullptr,
                           channels[1] != nullptr ? channels[1] + offset : nullptr};
        // Pieces are at most one capacity long: a 1300-sample block with capacity 512 runs as 512,
        // 512 and 276.
        processChannels(piece, std::min(capacity, numSamples - offset), active);
    }
}

void OMXAudioProcessor::processChannels(float* const* channels, int numSamples, bool active)
{
    if (numSamples == 0)
        return;

    const auto numInputs = static_cast<std::size_t>(std::clamp(getTotalNumInputChannels(), 0, 2));
    const auto numOutputs = static_cast<std::size_t>(std::clamp(getTotalNumOutputChannels(), 0, 2));
    // Outputs without a matching input are silenced; with the supported layouts this range is
    // empty.
    for (std::size_t i = numInputs; i < numOutputs; ++i)
        zeroFloats(numSamples, channels[i]);

    for (std::size_t c = 0; c < numInputs; ++c)
    {
        if (channels[c] == nullptr)
            continue;
        if (active)
        {
            const float wet = wetParam->get();
            const float dry = dryParam->get();
            // Active levels are converted from decibels as 10^(dB/20), so the default -3 dB gives
            // about 0.708. Wet strictly below -17 dB and dry at or below it target 0, so -18 turns
            // both off.
            wetSmoothers[c].setTarget(
                wet < silentLevelDb ? 0.0f
                                    : static_cast<float>(std::pow(10.0, static_cast<double>(wet) * 0.05)));
            drySmoothers[c].setTarget(
                dry <= silentLevelDb ? 0.0f
                                     : static_cast<float>(std::pow(10.0, static_cast<double>(dry) * 0.05)));
        }
        else
        {
            // When bypassed, the mix glides to dry only, while the taps below keep running so
            // their state stays current.
            wetSmoothers[c].setTarget(0.0f);
            drySmoothers[c].setTarget(1.0f);
        }
        // The dry copy is taken before the wet loop overwrites the channel in place.
        copyFloats(numSamples, channels[c], dryBuffers[c].data());
    }

    for (std::size_t c = 0; c < numInputs; ++c)
    {
        if (channels[c] == nullptr)
            continue;
        auto& channelTaps = taps[c];
        auto& channelInputShifters = inputShifters[c];
        auto& channelInputSmoothers = inputShiftSmoothers[c];
        auto& channelGainSmoothers = tapGainSmoothers[c];

        const float delayMs = delayParam->get();
        const float timeSpread = timeSpreadParam->get();
        const float feedback = feedbackParam->get();
        const int audibleTaps = static_cast<int>(countParam->get());
        // Recomputed every block and written into every shift smoother below, which also undoes
        // the slower coefficient that a STAR restart set in the previous block.
        const float shiftCoefficient =
            smoothingCoefficient(smoothingLength(getSampleRate(), shiftGlideSeconds));
        for (int k = 0; k < tapsPerChannel; ++k)
        {
            auto& tap = *channelTaps[static_cast<std::size_t>(k)];
            const float seconds = static_cast<float>(k + 1) * (delayMs / 1000.0f);
            // Tap k waits (k + 1) × Delay × Time Spread, truncated toward zero: with the defaults
            // at 48 kHz, tap 0 gets 0.05 × 1.61803 × 48000 ≈ 3883 samples and tap 1 about 7766.
            tap.setDelay(static_cast<int>((seconds * timeSpread) * tap.sampleRate));
            tap.feedbackSmoother.setTarget(feedback / 100.0f);
            // Taps past the Count keep running and filling; only their gain glides to 0, so
            // raising the count brings them back with content.
            channelGainSmoothers[static_cast<std::size_t>(k)].setTarget(k < audibleTaps ? 1.0f : 0.0f);
            channelInputSmoothers[static_cast<std::size_t>(k)].coefficient = shiftCoefficient;
            feedbackShiftSmoothers[c][static_cast<std::size_t>(k)].coefficient = shiftCoefficient;
        }

        applyShiftStyle(static_cast<int>(c));

        float* samples = channels[c];
        Limiter& limiter = *limiters[c];
        for (int i = 0; i < numSamples; ++i)
        {
            // A NaN or infinite input sample would stay in the shifters' and taps' state
            // for good and silence the effect until the next prepare: the taps take 0 in
            // its place (the dry path passes it on as it came).
            const float input = std::isfinite(samples[i]) ? samples[i] : 0.0f;
            float sum = 0.0f;
            for (int k = 0; k < tapsPerChannel; ++k)
            {
                const auto index = static_cast<std::size_t>(k);
                auto& tap = *channelTaps[index];
                auto& inputShifter = *channelInputShifters[index];

                inputShifter.setFrequency(channelInputSmoothers[index].getNextValue());
                const float x = inputShifter.processSample(input);

                // The loop input is the previous sample's tap output, scaled by the smoothed
                // feedback amount and then shifted by the tap's feedback-path shifter.
                const float g = tap.feedbackSmoother.getNextValue() * tap.lastOutput;
                const float y = tap.feedbackFunction(g);
                float h = static_cast<float>(
                    tap.filter.processHighPass(y, feedbackHighPassHz, feedbackHighPassDamping));
                // A NaN coming out of the filter is dropped here so that it is never written into
                // the delay line.
                if (std::isnan(h))
                    h = 0.0f;

                // The clipped feedback plus the shifted input is stored before the read, and the
                // write position wraps at the buffer length afterwards.
                tap.buffer[static_cast<std::size_t>(tap.writePosition)] = softClip(h) + x;
                const float out = tap.read();
                if (++tap.writePosition == tap.length)
                    tap.writePosition = 0;
                tap.lastOutput = out;

                // Each tap's gain smoother advances once per sample, whether or not the tap is
                // audible.
                sum += channelGainSmoothers[index].getNextValue() * out;
            }
            samples[i] = sum;
            // The limiter sees the tap sum only while Post Limiter is on; otherwise the raw sum is
            // the wet signal.
            if (postLimiterParam->get())
                samples[i] = limiter.processSample(sum);
        }

        float* dry = dryBuffers[c].data();
        // The dry path is delayed by the limiter's latency only while the limiter runs, so dry and
        // wet stay aligned either way.
        if (postLimiterParam->get())
        {
            BasicDelay& dryDelay = *dryDelays[c];
            for (int j = 0; j < numSamples; ++j)
            {
                dryDelay.buffer[static_cast<std::size_t>(dryDelay.writePosition)] = dry[j];
                dry[j] = dryDelay.read();
                if (++dryDelay.writePosition == dryDelay.length)
                    dryDelay.writePosition = 0;
            }
        }

        for (int i = 0; i < numSamples; ++i)
        {
            float w = wetSmoothers[c].getNextValue();
            // A nonzero wet target is at least about 0.141, so only a fade-out drops below 0.001;
            // such gains are cut to 0 so the glide ends in exact silence.
            if (w < smallestWetGain)
                w = 0.0f;
            const float d = drySmoothers[c].getNextValue();
            samples[i] = d * dry[i] + w * samples[i];
        }
    }
}

void OMXAudioProcessor::applyShiftStyle(int channel)
{
    const auto c = static_cast<std::size_t>(channel);
    // Truncated, so a Shift Style of 2.9 runs OUT.
    const int modeIndex = static_cast<int>(shiftStyleParam->get());
    // Any other value touches no smoother and draws nothing.
    if (modeIndex < 0 || modeIndex >= numShiftStyles)
        return;
    const auto mode = static_cast<ShiftStyle>(modeIndex);
    const bool feedbackIsActive = shiftPathParam->get();
    const float f = shiftParam->get();
    auto& inputSmoothers = inputShiftSmoothers[c];
    auto& feedbackSmoothers = feedbackShiftSmoothers[c];
    TMV::Random& random = *shiftRandom;

    for (int tap = 0; tap < tapsPerChannel; ++tap)
    {
        const auto k = static_cast<std::size_t>(tap);
        ParameterSmoother<float>* const paths[2] = {&inputSmoothers[k], &feedbackSmoothers[k]};
        // Path 0 is the input shifter and path 1 the feedback shifter. Shift Path on selects the
        // feedback one, and whenever a mode sets a target, the other path gets 0.
        auto isActive = [feedbackIsActive](int path) { return (path == 1) == feedbackIsActive; };
        const float fixedTarget = f * shiftRatios[c][k];

        switch (mode)
        {
        case ShiftStyle::up:
        case ShiftStyle::down:
        case ShiftStyle::out:
        {
            float target = fixedTarget;
            // DOWN negates every tap and OUT only the even-indexed ones, so under OUT taps 0, 2, 4
            // and 6 shift down and the rest shift up.
            if (mode == ShiftStyle::down || (mode == ShiftStyle::out && tap % 2 == 0))
                target = -target;
            for (int path = 0; path < 2; ++path)
                paths[path]->setTarget(isActive(path) ? target : 0.0f);
            break;
        }
        case ShiftStyle::little:
            for (int path = 0; path < 2; ++path)
            {
                // A path draws anew only once its previous target is reached, and the inactive
                // path still uses up a draw.
                if (!reached(*paths[path]))
                    continue;
                // r lies in [-12, 12], so the jitter stays within ±1.2 Hz around Shift times the
                // tap's small factor.
                const float r = random.next();
                const float jitter = static_cast<float>(static_cast<double>(r) * littleJitterPerDraw);
                paths[path]->setTarget(isActive(path) ? jitter + f * smallShiftFactors[k] : 0.0f);
            }
            break;
        case ShiftStyle::star:
            for (int path = 0; path < 2; ++path)
            {
                ParameterSmoother<float>& s = *paths[path];
                if (!reached(s))
                    continue;
                if (!isActive(path))
                {
                    s.setTarget(0.0f);
                    continue;
                }
                // Restart the glide from a small start value, slowly for this block.
                s.setTarget((f * smallShiftFactors[k]) * starStartFraction);
                // The smoother is forced to sit on the start value, and its target is then swapped
                // for the fixed one. At 333 Hz, tap 0 on channel 0 starts near 0.316 Hz and heads
                // for 83.25 Hz.
                s.current = s.target;
                s.snap = false;
                s.target = fixedTarget;
                // The glide lasts four times this tap's current delay, e.g. 4 × 3883 = 15532
                // samples for tap 0 at the defaults, until the next block writes the usual shift
                // coefficient back.
                s.coefficient = smoothingCoefficient(starGlideDelays * taps[c][k]->delaySamples);
            }
            break;
        case ShiftStyle::jumble:
        {
            // One draw per tap in every block, shared by both paths, so JUMBLE retargets
            // continuously: r × Shift spans ±12 times Shift before negative and tiny values become
            // 0.
            const float v = zeroIfTiny(random.next() * f);
            for (int path = 0; path < 2; ++path)
                paths[path]->setTarget(isActive(path) ? v : 0.0f);
            break;
        }
        case ShiftStyle::wander:
            for (int path = 0; path < 2; ++path)
            {
                if (!reached(*paths[path]))
                    continue;
                // Three times a draw gives a multiplier of up to 36 times Shift; negative draws
                // give 0, so the path then glides toward no shift.
                const float u = zeroIfTiny(random.next() * wanderDrawScale);
                paths[path]->setTarget(isActive(path) ? f * u : 0.0f);
            }
            break;
        }
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host-facing factory; each call makes an independent instance with its own storage and
    // random engine.
    return new OMXAudioProcessor();
}
