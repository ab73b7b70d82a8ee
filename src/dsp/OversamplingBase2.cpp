/*
 * Sets up and switches the oversampling factor. capFactorIndex lowers a requested index to what
 * the host rate allows. applyFactor stores that capped index and the matching oversampled rate.
 * design copies the elliptic set for the index into both lanes of the coefficients and clears the
 * histories. The getters read the left lane back.
 */
#include "dsp/OversamplingBase2.h"

namespace lurio
{

OversamplingBase2::OversamplingBase2() noexcept
{
    // Virtual calls resolve to this class here, as intended: a fresh oversampler
    // is silent and off whatever the owner overrides.
    OversamplingBase2::clearState();
    OversamplingBase2::initialise();
}

void OversamplingBase2::clearState()
{
    upHistory = {};
    downHistory = {};
    rightLanesBehind = false;
}

int OversamplingBase2::capFactorIndex (int index, float baseRate) noexcept
{
    index = clampFactorIndex (index);

    // Example: at 96000 Hz a request for index 3 (x8) falls in the first band and becomes 2 (x4),
    // so applyFactor sets 384000 Hz.
    if (baseRate >= 68100.0f && baseRate < 136200.0f && index > 2)
        index = 2;
    else if (baseRate >= 136200.0f && baseRate < 272400.0f && index > 1)
        index = 1;
    else if (baseRate >= 272400.0f && index > 0)
        index = 0;

    return index;
}

void OversamplingBase2::applyFactor()
{
    requestedIndex = capFactorIndex (requestedIndex, baseSampleRate);
    oversampledRate = (float) (1 << requestedIndex) * baseSampleRate;
}

void OversamplingBase2::design()
{
    appliedIndex = clampFactorIndex (requestedIndex);
    enabled = appliedIndex != 0;

    const auto& set = oversampling::ellipticSets[appliedIndex];
    for (int k = 0; k < 8; ++k)
        coefficients.b[k][0] = coefficients.b[k][1] = set.b[k];
    for (int k = 0; k <= oversampling::filterOrder; ++k)
        coefficients.a[k][0] = coefficients.a[k][1] = set.a[k];

    clearState();
}

double OversamplingBase2::getNumeratorCoefficient (int k) const noexcept
{
    if (k < 0 || k > oversampling::filterOrder)
        return 0.0;
    // Only eight numerator values are stored because the numerator is symmetric: k above 7 reads
    // its mirror filterOrder - k.
    return coefficients.b[k <= 7 ? k : oversampling::filterOrder - k][0];
}

double OversamplingBase2::getDenominatorCoefficient (int k) const noexcept
{
    if (k < 0 || k > oversampling::filterOrder)
        return 0.0;
    return coefficients.a[k][0];
}

} // namespace lurio
