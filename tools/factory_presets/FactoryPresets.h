#pragma once

// The factory presets as data: each one a folder, a name and the settings that
// differ from a fresh processor, the parameters named by their names.

#include <string>
#include <vector>

namespace factory_presets
{

// One parameter setting. Knobs and sliders take their position from 0 to 1;
// switches take "on" or "off"; selectors take the text of the choice, exactly as
// the panel shows it ("III", "Vintage British (4 x 12)", "4 x").
struct Setting
{
    Setting (const char* parameterName, double knobPosition) : parameter (parameterName), number (knobPosition) {}
    Setting (const char* parameterName, const char* choiceOrSwitch) : parameter (parameterName), text (choiceOrSwitch) {}

    std::string parameter;
    double number = 0.0;
    std::string text; // empty for a knob position
};

struct FactoryPreset
{
    std::string folder; // a sub-folder of the preset folder; empty: the folder itself
    std::string name;   // the file name without ".blp"; the name the preset menu shows
    std::vector<Setting> settings;

    std::string relativePath() const { return (folder.empty() ? std::string() : folder + "/") + name + ".blp"; }
};

// Every factory preset, in the order they are written.
const std::vector<FactoryPreset>& factoryPresetTable();

// The folder the factory presets are installed in, below the product's default
// preset folder; the editor copies it into the user's preset folder once.
inline constexpr const char* versionFolderName = "Ver.1.0.0";

} // namespace factory_presets
