#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dsp/ConvolutionTestSignals.h"
#include "dsp/RealFft.h"

#include "SanitizerRuntime.h"

#if LURIO_SANITIZER_RUNTIME
 #include <sanitizer/allocator_interface.h>
#else
 #include <malloc.h>
#endif

using namespace lurio;
using lurio::testing::randomSignal;

namespace
{
constexpr double pi = 3.14159265358979323846;

std::vector<std::complex<double>> naiveDft (const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> bins (n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        std::complex<double> sum = 0.0;
        for (size_t j = 0; j < n; ++j)
        {
            // (k * j) mod n keeps the angle small and exact for large sizes.
            const double angle = -2.0 * pi * (double) ((k * j) % n) / (double) n;
            sum += (double) x[j] * std::complex<double> (std::cos (angle), std::sin (angle));
        }
        bins[k] = sum;
    }
    return bins;
}

double norm2 (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += (double) v * v;
    return std::sqrt (sum);
}

struct SignalCase
{
    const char* name;
    std::function<float (int n, int index)> sample; // null: random samples
};

const SignalCase signalCases[] = {
    { "impulse", [] (int, int i) { return i == 0 ? 1.0f : 0.0f; } },
    { "shifted impulse", [] (int, int i) { return i == 3 ? 1.0f : 0.0f; } },
    { "constant", [] (int, int) { return 0.75f; } },
    { "nyquist", [] (int, int i) { return (i % 2 == 0) ? 1.0f : -1.0f; } },
    { "cosine bin 1", [] (int n, int i) { return (float) std::cos (2.0 * pi * i / n); } },
    { "sine bin 1", [] (int n, int i) { return (float) std::sin (2.0 * pi * i / n); } },
    { "random", nullptr },
};

const int fftSizes[] = { 2, 4, 8, 16, 128, 256, 512, 1024, 2048 };

std::vector<float> makeSignal (const SignalCase& signal, int n)
{
    if (signal.sample == nullptr)
        return randomSignal ((size_t) n, 17u + (unsigned) n);
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = signal.sample (n, i);
    return x;
}

double tolerance (const std::vector<float>& x)
{
    const double n = (double) x.size();
    return 1e-6 * std::log2 (n + 1.0) * (norm2 (x) + 1.0);
}
} // namespace

TEST (RealFft, ForwardMatchesNaiveDftInThePackedLayout)
{
    for (int n : fftSizes)
    {
        RealFft fft (n);
        for (const auto& signal : signalCases)
        {
            SCOPED_TRACE (std::string (signal.name) + ", N = " + std::to_string (n));
            const auto x = makeSignal (signal, n);
            std::vector<float> spectrum ((size_t) n, -99.0f);
            fft.forward (x.data(), spectrum.data());

            const auto expected = naiveDft (x);
            const double tol = tolerance (x);
            // Real bins 0 and N/2 sit at indices 0 and N/2.
            EXPECT_NEAR (spectrum[0], expected[0].real(), tol);
            EXPECT_NEAR (spectrum[(size_t) n / 2], expected[(size_t) n / 2].real(), tol);
            for (size_t k = 1; k < (size_t) n / 2; ++k)
            {
                EXPECT_NEAR (spectrum[k], expected[k].real(), tol) << "real part of bin " << k;
                EXPECT_NEAR (spectrum[(size_t) n / 2 + k], expected[k].imag(), tol) << "imaginary part of bin " << k;
            }
        }
    }
}

TEST (RealFft, KnownSpectraLandOnTheirIndices)
{
    const int n = 256;
    RealFft fft (n);
    std::vector<float> spectrum ((size_t) n);

    // A unit impulse has every bin 1: all real parts 1, all imaginary parts 0.
    auto x = makeSignal (signalCases[0], n);
    fft.forward (x.data(), spectrum.data());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (spectrum[(size_t) i], i <= n / 2 ? 1.0f : 0.0f, 1e-6f) << "index " << i;

    // The alternating signal lives only in the Nyquist bin, at index N/2.
    x = makeSignal (signalCases[3], n);
    fft.forward (x.data(), spectrum.data());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (spectrum[(size_t) i], i == n / 2 ? (float) n : 0.0f, 1e-4f) << "index " << i;

    // sin(2 pi i / N) has bin 1 = -i N/2: its imaginary part at index N/2 + 1.
    x = makeSignal (signalCases[5], n);
    fft.forward (x.data(), spectrum.data());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (spectrum[(size_t) i], i == n / 2 + 1 ? -(float) n / 2 : 0.0f, 1e-4f) << "index " << i;
}

TEST (RealFft, InverseMatchesNaiveSynthesisAndIsUnscaled)
{
    for (int n : fftSizes)
    {
        SCOPED_TRACE ("N = " + std::to_string (n));
        RealFft fft (n);
        const auto spectrum = randomSignal ((size_t) n, 99u + (unsigned) n);
        std::vector<float> output ((size_t) n);
        fft.inverse (spectrum.data(), output.data());

        const size_t half = (size_t) n / 2;
        double worst = 0.0;
        for (size_t j = 0; j < (size_t) n; ++j)
        {
            double x = spectrum[0] + spectrum[half] * ((j % 2 == 0) ? 1.0 : -1.0);
            for (size_t k = 1; k < half; ++k)
            {
                const double angle = 2.0 * pi * (double) ((k * j) % (size_t) n) / (double) n;
                x += 2.0 * (spectrum[k] * std::cos (angle) - spectrum[half + k] * std::sin (angle));
            }
            worst = std::max (worst, std::abs (output[j] - x));
        }
        EXPECT_LT (worst, 1e-5 * (double) n);
    }
}

TEST (RealFft, RoundTripGivesNTimesTheSignal)
{
    for (int n : fftSizes)
    {
        SCOPED_TRACE ("N = " + std::to_string (n));
        RealFft fft (n);
        const auto x = randomSignal ((size_t) n, 5u);
        std::vector<float> spectrum ((size_t) n), back ((size_t) n);
        fft.forward (x.data(), spectrum.data());
        fft.inverse (spectrum.data(), back.data());
        for (size_t i = 0; i < (size_t) n; ++i)
            EXPECT_NEAR (back[i] / (float) n, x[i], 2e-6f) << "sample " << i;
    }
}

TEST (RealFft, LeavesItsInputsUntouched)
{
    const int n = 512;
    RealFft fft (n);
    const auto x = randomSignal ((size_t) n, 8u);
    auto input = x;
    std::vector<float> spectrum ((size_t) n), output ((size_t) n);
    fft.forward (input.data(), spectrum.data());
    EXPECT_EQ (input, x);
    const auto spectrumCopy = spectrum;
    fft.inverse (spectrum.data(), output.data());
    EXPECT_EQ (spectrum, spectrumCopy);
}

TEST (RealFft, MisalignedBuffersGiveTheSameResults)
{
    const int n = 1024;
    RealFft fft (n);
    const auto x = randomSignal ((size_t) n, 21u);

    std::vector<float> spectrum ((size_t) n), output ((size_t) n);
    fft.forward (x.data(), spectrum.data());
    fft.inverse (spectrum.data(), output.data());

    // Shift every buffer by one float so it no longer has SIMD alignment.
    std::vector<float> xShifted ((size_t) n + 1), spectrumShifted ((size_t) n + 1), outputShifted ((size_t) n + 1);
    std::copy (x.begin(), x.end(), xShifted.begin() + 1);
    fft.forward (xShifted.data() + 1, spectrumShifted.data() + 1);
    fft.inverse (spectrumShifted.data() + 1, outputShifted.data() + 1);

    for (size_t i = 0; i < (size_t) n; ++i)
    {
        EXPECT_NEAR (spectrumShifted[i + 1], spectrum[i], 1e-4f);
        EXPECT_NEAR (outputShifted[i + 1], output[i], 1e-3f);
    }
}

TEST (RealFft, RejectsSizesThatAreNotPowersOfTwo)
{
    for (int size : { -4, 0, 1, 3, 6, 100, 1023 })
    {
        EXPECT_FALSE (RealFft::isValidSize (size)) << size;
        EXPECT_THROW (RealFft fft (size), std::invalid_argument) << size;
    }
    EXPECT_NO_THROW (RealFft fft (2));
}

// FFTW's planner is not thread-safe: plug-in instances built on several threads at
// once must still get working plans.
TEST (RealFft, PlansMadeOnManyThreadsAtOnceAreCorrect)
{
    constexpr int numThreads = 8;
    std::vector<int> failures (numThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([t, &failures] {
            for (int round = 0; round < 40; ++round)
            {
                const int n = 64 << ((t + round) % 6);
                RealFft fft (n);
                const auto x = randomSignal ((size_t) n, (unsigned) (t * 100 + round));
                std::vector<float> spectrum ((size_t) n), back ((size_t) n);
                fft.forward (x.data(), spectrum.data());
                fft.inverse (spectrum.data(), back.data());
                for (size_t i = 0; i < (size_t) n; ++i)
                    if (std::abs (back[i] / (float) n - x[i]) > 2e-6f)
                    {
                        ++failures[(size_t) t];
                        break;
                    }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < numThreads; ++t)
        EXPECT_EQ (failures[(size_t) t], 0) << "thread " << t;
}

namespace
{
// Heap bytes the program holds right now. A sanitizer keeps exact books. glibc's
// figure counts the chunks a thread keeps cached for reuse as in use, so the
// allocations to be measured run on threads of their own, whose caches go back to
// the heap when they end (see onOwnThread).
size_t heapInUse()
{
#if LURIO_SANITIZER_RUNTIME
    return __sanitizer_get_current_allocated_bytes();
#else
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

template <typename Work>
void onOwnThread (Work&& work)
{
    std::thread thread (std::forward<Work> (work));
    thread.join();
}
} // namespace

// FFTW keeps a planner (twiddle tables, remembered solutions: tens of KB here) until
// it is told to let go. The FFT layer lets go when its last instance goes, so a host
// that loads and unloads the plug-in again and again does not orphan it each time.
TEST (RealFft, TheLastInstanceTakesFftwsPlannerStateWithIt)
{
    onOwnThread ([] {}); // the first thread's own heap bookkeeping is not FFTW's
    const size_t before = heapInUse();
    for (int round = 0; round < 3; ++round)
    {
        size_t whileInUse = 0;
        onOwnThread ([&whileInUse] {
            RealFft small (128), medium (1024), large (2048);
            std::vector<float> x ((size_t) large.getSize(), 0.25f), spectrum (x.size());
            large.forward (x.data(), spectrum.data());
            whileInUse = heapInUse();
        });
        EXPECT_GT (whileInUse, before + 32 * 1024) << "round " << round << ": FFTW's state was not measured";
        EXPECT_LE (heapInUse(), before + 1024) << "round " << round << ": FFTW's planner state outlived its last user";
    }
}
