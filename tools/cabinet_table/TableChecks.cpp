/*
 * measure copies a float response to double and reduces it to ResponseMeasures from its samples
 * and its FFT magnitudes; checkResponse turns those into problem strings against fixed limits, and
 * checkAlignment compares onsets across blended responses.
 */
#include "TableChecks.h"

#include <algorithm>
#include <cmath>

#include "spectrum/Spectrum.h"

namespace cabinet_table
{

ResponseMeasures measure (const float* response, int length, double sampleRate)
{
    ResponseMeasures m;
    std::vector<double> h ((size_t) length);
    double largest = 0.0;
    for (int i = 0; i < length; ++i)
    {
        h[(size_t) i] = response[i];
        m.finite = m.finite && std::isfinite (response[i]);
        // The strict comparison keeps the first index among equal magnitudes.
        if (std::abs (h[(size_t) i]) > largest)
        {
            largest = std::abs (h[(size_t) i]);
            m.peakIndex = i;
        }
    }
    m.peakValue = h[(size_t) m.peakIndex];
    for (int i = 0; i < length; ++i)
        if (std::abs (h[(size_t) i]) >= 0.2 * largest)
        {
            m.onset = i;
            break;
        }

    // The FFT size equals length, so length must be a power of two.
    const auto spectrum = lurio::tools::magnitudeSpectrum (h.data(), length, length);
    const double top = *std::max_element (spectrum.begin(), spectrum.end());
    double above = 0.0;
    // Bin k lies at k·fs/length: at 96 kHz and 8192 samples the bins are 11.72 Hz apart and 20 kHz
    // starts at bin 1707.
    for (size_t k = 0; k < spectrum.size(); ++k)
        if ((double) k * sampleRate / length >= 20000.0)
            above = std::max (above, spectrum[k]);
    // Clamping to 1e-300 keeps log10 away from zero for an empty bin.
    const auto db = [top] (double v) { return 20.0 * std::log10 (std::max (v, 1e-300) / top); };
    m.dcDb = db (spectrum[0]);
    m.above20kDb = db (above);

    for (int i = std::max (0, length - 512); i < length; ++i)
        m.endLevel = std::max (m.endLevel, std::abs (h[(size_t) i]) / largest);
    return m;
}

std::vector<std::string> checkResponse (const ResponseMeasures& m, double expectedPeak)
{
    std::vector<std::string> problems;
    if (! m.finite)
        problems.push_back ("not finite");
    if (m.peakValue <= 0.0)
        problems.push_back ("largest excursion is negative");
    // Compared by magnitude, since the sign is checked separately above.
    if (std::abs (std::abs (m.peakValue) - expectedPeak) > 1e-6)
        problems.push_back ("peak is " + std::to_string (m.peakValue));
    if (m.peakIndex >= 64)
        problems.push_back ("peak at sample " + std::to_string (m.peakIndex));
    if (m.dcDb > -60.0)
        problems.push_back ("DC only " + std::to_string (-m.dcDb) + " dB down");
    if (m.above20kDb > -70.0)
        problems.push_back ("only " + std::to_string (-m.above20kDb) + " dB down above 20 kHz");
    if (m.endLevel > 1e-3)
        problems.push_back ("tail not silent at the end (" + std::to_string (m.endLevel) + ")");
    return problems;
}

std::vector<std::string> checkAlignment (const std::vector<int>& onsets, int tolerance)
{
    if (onsets.empty())
        return {};
    const auto [lo, hi] = std::minmax_element (onsets.begin(), onsets.end());
    // Only the spread between the earliest and the latest onset matters: onsets 10, 12 and 15 with
    // tolerance 4 spread over 5 and are reported.
    if (*hi - *lo > tolerance)
        return { "onsets spread over " + std::to_string (*hi - *lo) + " samples" };
    return {};
}

} // namespace cabinet_table
