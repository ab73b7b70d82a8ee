// `cmake --install` of the build: the program, the plug-in bundle, the factory
// presets and the manual land where the system and the editor look for them.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <filesystem>

#include "FactoryPresets.h"

namespace
{
const juce::File buildFolder { LURIO_BUILD_DIR };

// Returns true only if the command starts, finishes within 120 seconds and exits with code 0. The
// output is read before waiting, so what the install printed is still at hand for the failure
// message.
bool runQuietly (const juce::StringArray& command, juce::String& output)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    output = process.readAllProcessOutput();
    return process.waitForProcessToFinish (120000) && process.getExitCode() == 0;
}

// Two files count as the same only if both load, the first is non-empty and the contents match, so
// a missing or empty installed file always fails the comparison.
bool sameBytes (const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock x, y;
    return a.loadFileAsData (x) && b.loadFileAsData (y) && x.getSize() > 0 && x == y;
}

// One way of running the install. Its three paths are relative to the scratch root the command
// installs into.
struct InstallCase
{
    const char* what;
    // The install command, given the scratch folder.
    std::function<juce::StringArray (const juce::File&)> command;
    // Where the program, the VST3 folder and the common data folder end up.
    const char* program;
    const char* vst3;
    const char* commonData;
};
} // namespace

TEST (Install, PutsEveryDeliverableInItsPlace)
{
    // The first case stages through DESTDIR with cmake's env tool, so everything lands under the
    // root. The second runs the generated install script directly, with the prefix and the common
    // data folder pointed into the root.
    const InstallCase cases[] = {
        // The real destinations, staged below a scratch root the way packagers do.
        { "default destinations",
          [] (const juce::File& root) {
              return juce::StringArray { LURIO_CMAKE_COMMAND, "-E", "env", "DESTDIR=" + root.getFullPathName(),
                                         LURIO_CMAKE_COMMAND, "--install", buildFolder.getFullPathName(),
                                         "--prefix", "/usr/local" };
          },
          "usr/local/bin/TornavelLurio", "usr/local/lib/vst3", "opt" },
        // Another prefix and another common data folder.
        { "prefix and common data folder given",
          [] (const juce::File& root) {
              return juce::StringArray { LURIO_CMAKE_COMMAND, "-DCMAKE_INSTALL_PREFIX=" + root.getFullPathName(),
                                         "-DLURIO_COMMON_DATA_DIR=" + root.getChildFile ("data").getFullPathName(),
                                         "-P", buildFolder.getChildFile ("cmake_install.cmake").getFullPathName() };
          },
          "bin/TornavelLurio", "lib/vst3", "data" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh folder name for each case, so files left by an earlier run cannot be counted as
        // installed.
        const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("lurio_install_test", "", false);
        juce::String output;
        // A failed install ends the whole test here, so the remaining case is skipped and this
        // root is not deleted.
        ASSERT_TRUE (runQuietly (c.command (root), output)) << output;

        const auto program = root.getChildFile (c.program);
        EXPECT_TRUE (program.existsAsFile());
        const auto permissions = std::filesystem::status (program.getFullPathName().toStdString()).permissions();
        // The installed program must at least be executable by its owner.
        EXPECT_NE (std::filesystem::perms::none, permissions & std::filesystem::perms::owner_exec);

        const auto module = root.getChildFile (c.vst3).getChildFile ("TornavelLurio.vst3/Contents/x86_64-linux/TornavelLurio.so");
        EXPECT_GT (module.getSize(), 0) << module.getFullPathName();

        const auto brevin = root.getChildFile (c.commonData).getChildFile ("Brevin");
        EXPECT_TRUE (sameBytes (juce::File (LURIO_MANUAL_PDF), brevin.getChildFile ("User Manuals/TornavelLurio Manual.pdf")));
        const auto presets = brevin.getChildFile ("Default Presets/TornavelLurio").getChildFile (factory_presets::versionFolderName);
        int presetFiles = 0;
        // Each installed preset must match the source file at the same relative path. The count
        // below then fails on files that are missing or extra.
        for (const auto& entry : juce::RangedDirectoryIterator (presets, true, "*", juce::File::findFiles))
        {
            ++presetFiles;
            const auto relative = entry.getFile().getRelativePathFrom (presets);
            EXPECT_TRUE (sameBytes (juce::File (LURIO_FACTORY_PRESET_DIR).getChildFile (relative), entry.getFile())) << relative;
        }
        EXPECT_EQ ((int) factory_presets::factoryPresetTable().size(), presetFiles);

        // Nothing else lands at the top of the staging root.
        juce::StringArray top;
        for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findFilesAndDirectories))
            top.add (entry.getFile().getFileName());
        top.sort (false);
        // The expected top-level names are chosen by the case: "opt usr" for the staged install,
        // "bin data lib" for the given prefix.
        EXPECT_EQ (juce::String (juce::String (c.commonData) == "opt" ? "opt usr" : "bin data lib"), top.joinIntoString (" "));

        root.deleteRecursively();
    }
}
