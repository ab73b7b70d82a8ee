#pragma once

// The standalone host's device types replaced by in-process fakes (none, or several
// types of chosen device names).

#include "FakeAudioDevice.h"
#include "standalone/HostDeviceManager.h"

#include <utility>
#include <vector>

namespace lurio::testing
{

// A factory for HostDeviceManager: one fake type per entry, in order.
inline HostDeviceManager::DeviceTypeFactory fakeDeviceTypes (std::vector<std::pair<juce::String, juce::StringArray>> types)
{
    return [types] (juce::OwnedArray<juce::AudioIODeviceType>& list) {
        for (const auto& [name, devices] : types)
            list.add (new FakeDeviceType (name, devices));
    };
}

} // namespace lurio::testing
