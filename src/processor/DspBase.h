#pragma once

// The module interface every piece of signal processing is reached through.
// Framework-free: filters, stages and circuits build on these classes without JUCE.
// The virtual operations are declared in their canonical order; do not reorder.

#include <cstddef>
#include <memory>

namespace lurio
{

class DspBase
{
public:
    DspBase() noexcept = default;
    virtual ~DspBase() = default;

    virtual void setSampleRate (float hz) { sampleRate = hz; }
    virtual float getSampleRate() const { return sampleRate; }
    virtual const char* getName() const { return name != nullptr ? name : ""; }
    virtual void prepare()
    {
        clearState();
        initialise();
    }
    virtual void clearState() {}
    virtual void reset() { clearState(); }
    virtual void initialise() {}
    virtual void update() {}

protected:
    void setName (const char* staticText) noexcept { name = staticText; }

    float sampleRate = 44100.0f;
    const char* name = nullptr;
};

// Base of the filter classes: no virtual operations of its own.
class ModuleBase : public DspBase
{
public:
    ModuleBase() noexcept { setName ("ModuleBase"); }
};

// Adds in-place block processing on 32-bit float arrays.
class FxModuleBase : public DspBase
{
public:
    FxModuleBase() noexcept { setName ("FxModuleBase"); }

    virtual void processStereo (float* left, float* right, int numSamples) = 0;
    virtual void processMono (float* samples, int numSamples) = 0;
};

// Adds an indexed, normalised parameter interface and a block size.
class FxBase : public FxModuleBase
{
public:
    virtual void setParameter (int index, float value) = 0;
    virtual void commitParameter (int index) = 0;
    virtual float getParameterDefault (int index) const = 0;
    // Not range-checked: callers pass indices below getNumParameters().
    virtual float getParameter (int index) const { return values != nullptr ? values[index] : 0.0f; }
    virtual float* getParameterArray() { return values.get(); }
    virtual const char* getParameterName (int index) const = 0;
    virtual int getNumParameters() const { return numParameters; }
    virtual void setBlockSize (int numSamples, bool reallocate) = 0;
    virtual int getBlockSize() const { return blockSize; }
    virtual void allocateBuffers (int numSamples, bool reallocate) = 0;
    virtual void setFloatSetting (float v) { floatSetting = v; }
    virtual float getFloatSetting() const { return floatSetting; }
    virtual void applyAllParameters() = 0;

protected:
    // For concrete modules: allocate the value table with count entries.
    void allocateValues (int count)
    {
        values = std::make_unique<float[]> ((size_t) count);
        numParameters = count;
    }

    // Stores value when the index is in range; false otherwise.
    bool storeValue (int index, float value) noexcept
    {
        if (values == nullptr || index < 0 || index >= numParameters)
            return false;
        values[index] = value;
        return true;
    }

    std::unique_ptr<float[]> values;
    int numParameters = 0;
    int blockSize = 0;
    float floatSetting = 120.0f;
};

// Light per-sample base working on 64-bit floats.
class CommonBase
{
public:
    virtual ~CommonBase() = default;
    virtual void setSampleRate (float hz) { sampleRate = hz; }
    virtual void reset() {}
    virtual void processStereo (double* left, double* right) = 0;
    virtual void processMono (double* sample) = 0;

protected:
    float sampleRate = 44100.0f;
};

} // namespace lurio

namespace lurio
{

// One row of a module's parameter table: its name and normalised default.
struct ModuleParameterSpec
{
    const char* name;
    float defaultValue;
};

template <std::size_t N>
const char* specName (const ModuleParameterSpec (&table)[N], int index) noexcept
{
    return index >= 0 && index < (int) N ? table[index].name : "";
}

template <std::size_t N>
float specDefault (const ModuleParameterSpec (&table)[N], int index) noexcept
{
    return index >= 0 && index < (int) N ? table[index].defaultValue : 0.0f;
}

} // namespace lurio
