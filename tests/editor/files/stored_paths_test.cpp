#include <gtest/gtest.h>
#include "JuceGtest.h"

#include "editor/files/StoredPaths.h"
#include "editor/files/TemporaryFolder.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
class StoredPathsTest : public ::testing::Test
{
protected:
    TemporaryFolder temp;
    juce::File root = temp.folder ("Presets/TornavelLurio");
};
} // namespace

TEST_F (StoredPathsTest, NamesResolveWithEitherSeparator)
{
    temp.file ("Presets/TornavelLurio/Live/Rock.blp");
    const struct
    {
        const char* name;
        const char* expectedBelowRoot; // nullptr: the invalid file
    } cases[] = {
        { "Live/Rock.blp", "Live/Rock.blp" },
        { "Live\\Rock.blp", "Live/Rock.blp" }, // made on Windows
        { "New\\Lead.blp", "New/Lead.blp" },   // not there yet: still a path
        { "./Live//Rock.blp", "Live/Rock.blp" },
        { "~Tilde.blp", "~Tilde.blp" },               // not the home folder
        { "C:\\Presets\\x.blp", "C:/Presets/x.blp" }, // a Windows full path is no full path here
        { "", nullptr },
    };
    for (const auto& c : cases)
    {
        // (Not getChildFile: it takes "~Tilde.blp" for a home folder.)
        const auto expected = c.expectedBelowRoot != nullptr ? juce::File (root.getFullPathName() + "/" + c.expectedBelowRoot)
                                                             : juce::File();
        EXPECT_EQ (expected, storedpaths::resolve (root, c.name)) << c.name;
    }

    const auto elsewhere = temp.file ("Elsewhere/Outside.blp");
    EXPECT_EQ (elsewhere, storedpaths::resolve (root, elsewhere.getFullPathName()));
    EXPECT_EQ (juce::File(), storedpaths::resolve (juce::File(), "Rock.blp"));
}

TEST_F (StoredPathsTest, ABackslashThatIsPartOfAFileNameIsKeptWhenOnlyThatFileExists)
{
    const auto literal = temp.file ("Presets/TornavelLurio/AC\\DC.blp");
    EXPECT_EQ (literal, storedpaths::resolve (root, "AC\\DC.blp"));

    // Both readings exist: the separator reading wins, as for any Windows name.
    const auto nested = temp.file ("Presets/TornavelLurio/AC/DC.blp");
    EXPECT_EQ (nested, storedpaths::resolve (root, "AC\\DC.blp"));
}

TEST_F (StoredPathsTest, TheStoredNameIsTheRealRelativePath)
{
    const auto rootText = root.getFullPathName();
    const struct
    {
        juce::File file;
        juce::String expected;
    } cases[] = {
        { root.getChildFile ("Rock.blp"), "Rock.blp" },
        { root.getChildFile ("Live/Rock.blp"), "Live/Rock.blp" },
        // The root's own text inside the tree is not touched.
        { root.getChildFile (rootText.substring (1) + "/x.blp"), rootText.substring (1) + "/x.blp" },
        { root.getChildFile ("TornavelLurio Live.blp"), "TornavelLurio Live.blp" },
        // Outside: the full path, never "../".
        { root.getSiblingFile ("TornavelLurio2/Rock.blp"), root.getSiblingFile ("TornavelLurio2/Rock.blp").getFullPathName() },
        { root.getParentDirectory().getChildFile ("Rock.blp"), root.getParentDirectory().getChildFile ("Rock.blp").getFullPathName() },
        { root, root.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.expected, storedpaths::nameFor (root, c.file)) << c.file.getFullPathName();
        EXPECT_EQ (c.file, storedpaths::resolve (root, storedpaths::nameFor (root, c.file)));
    }
}

TEST_F (StoredPathsTest, InsideTheFolderMeansARealDescendantAfterResolvingLinks)
{
    temp.file ("Presets/TornavelLurio/Live/Rock.blp");
    temp.file ("Presets/TornavelLurio2/Rock.blp");
    temp.file ("Outside/Secret.blp");
    temp.link ("Presets/TornavelLurio/LinkOut", temp.get().getChildFile ("Outside"));
    temp.link ("Presets/TornavelLurio/FileLinkOut.blp", temp.get().getChildFile ("Outside/Secret.blp"));
    temp.link ("Presets/TornavelLurio/Dangling.blp", temp.get().getChildFile ("Outside/none.blp"));
    temp.link ("Presets/TornavelLurio/LinkIn", root.getChildFile ("Live"));
    const auto viaLink = temp.link ("PresetsLink", root); // the folder reached through a link

    const struct
    {
        juce::String relativeToTemp;
        bool inside;
        // clang-format off
    } cases[] = {
        { "Presets/TornavelLurio/Live/Rock.blp", true },
        { "Presets/TornavelLurio/New.blp", true },                    // not there yet
        { "Presets/TornavelLurio/New/Folder/Lead.blp", true },
        { "Presets/TornavelLurio/LinkIn/Rock.blp", true },            // a link that stays inside
        { "PresetsLink/Live/Rock.blp", true },                        // the folder through a link
        { "Presets/TornavelLurio", false },                           // the folder itself
        { "Presets/TornavelLurio2/Rock.blp", false },                 // a sibling with a longer name
        { "Presets/TornavelLurio/../TornavelLurio2/Rock.blp", false },
        { "Presets/TornavelLurio/Live/../../Rock.blp", false },
        { "Presets/TornavelLurio/LinkOut/Secret.blp", false },        // a link out of the folder
        { "Presets/TornavelLurio/FileLinkOut.blp", false },
        { "Presets/TornavelLurio/Dangling.blp", false },
        { "Outside/Secret.blp", false },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto candidate = juce::File (temp.get().getFullPathName() + "/" + c.relativeToTemp);
        EXPECT_EQ (c.inside, storedpaths::isInsideFolder (root, candidate)) << c.relativeToTemp;
    }

    EXPECT_TRUE (storedpaths::isInsideFolder (viaLink, root.getChildFile ("Live/Rock.blp")));
    EXPECT_FALSE (storedpaths::isInsideFolder (juce::File(), root.getChildFile ("Live/Rock.blp")));
    EXPECT_FALSE (storedpaths::isInsideFolder (root, juce::File()));
}
