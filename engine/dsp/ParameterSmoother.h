#pragma once

#include <cmath>
#include <limits>

// One-pole glide towards a target, a fixed fraction of the remaining distance
// per sample. A plain record: owners read and write the fields directly.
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
        if (current == target)
            return current;

        const T previous = current;
        T next = (target - current) * coefficient + current;
        current = next;
        if (next != 0 && std::fabs(next) < std::numeric_limits<T>::min())
            current = next = 0;
        // A step that no longer moves the value ends the glide exactly on target.
        if (next == previous)
        {
            current = target;
            return target;
        }
        return next;
    }

    void reset()
    {
        snap = true;
        current = target;
    }
};

// Coefficient for a glide of `lengthInSamples` samples: 1 - e^(-1/N) in double,
// stored in single precision; 1 (no glide) when the length is below one sample.
float smoothingCoefficient(int lengthInSamples);

// Smoothing length in samples for `seconds` at `sampleRate`: the single-precision
// time widened to double, the product truncated toward zero.
int smoothingLength(double sampleRate, float seconds);
