#pragma once

// The device choice as the settings file keeps it: the device manager's state element
// (DEVICESETUP), read back with a check, and the choice of no device told apart from a
// state that names no device only because there was none to choose.
//
// An entry is usable when it is a DEVICESETUP element that names one of the program's
// device types and carries the device names (the device manager always writes them).
// A state that names no device is stored only when the user chose no device while the
// type offered some; it is then marked (an attribute the device manager ignores). An
// unmarked one, as earlier versions stored when a type without devices was picked, is
// no choice: the default device opens in its place.

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace lurio::stored_device
{

// The attribute that marks a stored choice of no device.
constexpr const char* chosenNoDeviceAttribute = "noDeviceChosen";

struct Reading
{
    // The usable entry; null when there is none (absent, damaged, or no choice).
    std::unique_ptr<juce::XmlElement> state;
    // Why an entry that is there is not used; empty when it is used or absent.
    juce::String problem;
    // The entry was there but damaged (as against absent, or an unmarked "no device").
    bool damaged = false;
};

// Reads the stored entry `text` against the device types there are.
Reading read (const juce::String& text, const juce::OwnedArray<juce::AudioIODeviceType>& types);

// True when the state names neither an input nor an output device.
bool namesNoDevice (const juce::XmlElement& state);

// The state as it is to be stored: a choice of no device is marked.
std::unique_ptr<juce::XmlElement> forStoring (std::unique_ptr<juce::XmlElement> state);

// The setup a stored state asks for, read as the device manager reads it.
juce::AudioDeviceManager::AudioDeviceSetup setupOf (const juce::XmlElement& state);

} // namespace lurio::stored_device
