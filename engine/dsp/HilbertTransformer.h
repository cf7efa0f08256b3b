#pragma once

#include <utility>
#include <vector>

// Second-order allpass section (c - z^-2) / (1 - c z^-2) in single precision.
struct AllpassStage
{
    // c = a * a, squared in double and rounded once to float.
    explicit AllpassStage(double a);

    float process(float x)
    {
        const float y = ((x + y2) * coefficient) - x2;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        return y;
    }

    float coefficient;
    float y1 = 0.0f;
    float y2 = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
};

// Two allpass chains whose outputs stay about 90 degrees apart over the audio band.
class HilbertTransformer
{
public:
    HilbertTransformer();

    // Returns (first chain's output of the previous sample, second chain's output).
    std::pair<float, float> process(float x);

    std::vector<AllpassStage> firstChain;
    std::vector<AllpassStage> secondChain;
    float delayedFirst = 0.0f;
};
