#pragma once

#include "engine/dsp/GradualUnderflow.h"

#include <cmath>
#include <limits>
#include <type_traits>

// One-pole glide towards a target, a fixed fraction of the remaining distance
// per sample. A plain record: owners read and write the fields directly.
//
// The step gives the same result whatever the thread's floating-point mode.
// Hosts, and our own block routine, run the audio thread with flush-to-zero and
// denormals-are-zero; under them a step whose product falls below the smallest
// normal float would vanish and end a glide towards 0 some 15,000 samples early,
// which moves every "has it arrived" decision (and with it the random Shift
// Styles). Such steps, and subnormal operands, take an exact path that never
// hands a subnormal to the hardware.
template <typename T> struct ParameterSmoother
{
    T current = 0;
    T coefficient = 1;
    T target = 0;
    bool snap = true;

    void setTarget(T value)
    {
        target = value;
        if (snap)
            current = value;
    }

    T getNextValue()
    {
        snap = false;
        if constexpr (std::is_same_v<T, float>)
        {
            if (gradualunderflow::isSubnormal(current) || gradualunderflow::isSubnormal(target))
                return nextValueWithGradualUnderflow();
        }
        if (current == target)
            return current;

        const T previous = current;
        const T step = (target - current) * coefficient;
        if constexpr (std::is_same_v<T, float>)
        {
            // Rare: only the last stretch of a glide towards 0 gets here.
            if (std::fabs(step) < std::numeric_limits<T>::min())
                return nextValueWithGradualUnderflow();
        }
        // Double-precision smoothers (the taps' delays, whole sample counts of at
        // least 1) stop moving some 1e-16 away from their values, far above the
        // subnormal range, so the flush modes never reach them.
        return finishStep(previous, step + current);
    }

    void reset()
    {
        snap = true;
        current = target;
    }

private:
    T finishStep(T previous, T next)
    {
        // Subnormal results become +0 (the hardware's flush would keep the sign).
        if (std::fabs(next) < std::numeric_limits<T>::min())
            next = 0;
        current = next;
        // A step that no longer moves the value ends the glide exactly on target.
        if (next == previous)
        {
            current = target;
            return target;
        }
        return next;
    }

    // The same step in double precision on the exact values: every float result,
    // subnormal ones included, is a normal double, so the mode cannot touch it;
    // each single-precision rounding is then made explicitly.
    T nextValueWithGradualUnderflow()
    {
        using namespace gradualunderflow;
        const double c = widen(current);
        const double t = widen(target);
        if (c == t)
            return current;
        const double difference = roundToFloat(t - c);
        const double step = roundToFloat(difference * widen(coefficient));
        double next = roundToFloat(step + c);
        if (std::fabs(next) < static_cast<double>(std::numeric_limits<float>::min()))
            next = 0.0;
        if (next == c)
        {
            current = target;
            return target;
        }
        current = static_cast<float>(next);
        return current;
    }
};

// Coefficient for a glide of `lengthInSamples` samples: 1 - e^(-1/N) in double,
// stored in single precision; 1 (no glide) when the length is below one sample.
float smoothingCoefficient(int lengthInSamples);

// Smoothing length in samples for `seconds` at `sampleRate`: the single-precision
// time widened to double, the product truncated toward zero.
int smoothingLength(double sampleRate, float seconds);
