/*
 * Builds the two fixed allpass chains and runs each input sample through both, delaying the first
 * chain's output by one sample.
 */
#include "engine/dsp/HilbertTransformer.h"

AllpassStage::AllpassStage(double a) : coefficient(static_cast<float>(a * a)) {}

HilbertTransformer::HilbertTransformer()
    : firstChain{AllpassStage(0.6923878), AllpassStage(0.9360654322959), AllpassStage(0.988229522686),
                 AllpassStage(0.9987488452737)},
      secondChain{AllpassStage(0.4021921162426), AllpassStage(0.856171088242), AllpassStage(0.9722909545651),
                  AllpassStage(0.9952884791278)}
{
}

std::pair<float, float> HilbertTransformer::process(float x)
{
    float v = x;
    for (auto& stage : firstChain)
        v = stage.process(v);
    // The previous output is read before it is replaced; swapping these lines would lose the
    // one-sample delay.
    const float first = delayedFirst;
    delayedFirst = v;

    float u = x;
    for (auto& stage : secondChain)
        u = stage.process(u);
    return {first, u};
}
