/*
 * Checks scanFolderTree, which walks a preset folder, numbers the matching files and builds a
 * popup menu from them. The fixture keeps the scan options as fields, so a test changes
 * includeSubFolders, maxDepth or maxEntries and then calls scan. fileNamesInIdOrder reads item IDs
 * 1 to numItems back as paths relative to the root, and describeMenu turns the built menu into
 * text. Together these show ordering, filtering by wildcard and file kind, link handling and the
 * limits.
 */
#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <sys/stat.h>
#include <sys/types.h>

#include "editor/files/TemporaryFolder.h"
#include "editor/menus/FolderTreeScan.h"
#include "editor/menus/MenuTestHelpers.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
class FolderTreeScanTest : public ::testing::Test
{
protected:
    // An empty current name becomes a default File, which means no item is current.
    FolderTreeScan scan (const juce::String& wildcard = "*.blp", const juce::String& current = {}) const
    {
        FolderScanOptions options;
        options.wildcard = wildcard;
        options.includeSubFolders = includeSubFolders;
        options.maxDepth = maxDepth;
        options.maxEntries = maxEntries;
        return scanFolderTree (root, options, current.isEmpty() ? juce::File() : root.getChildFile (current));
    }

    juce::StringArray fileNamesInIdOrder (const FolderTreeScan& s) const
    {
        juce::StringArray names;
        // Item IDs start at 1 and run up to numItems with no gaps.
        for (int id = 1; id <= s.numItems(); ++id)
            names.add (s.item (id)->getFile().getRelativePathFrom (root));
        return names;
    }

    TemporaryFolder temp;
    juce::File root = temp.folder ("Presets");
    bool includeSubFolders = true;
    int maxDepth = 16, maxEntries = 50000;
};
} // namespace

TEST_F (FolderTreeScanTest, SubFoldersComeFirstAndIdsFollowTheDepthFirstWalk)
{
    temp.file ("Presets/Clean/b.blp");
    temp.file ("Presets/Clean/a.blp");
    temp.file ("Presets/z.blp");

    const auto s = scan ("*.blp", "z.blp");
    EXPECT_EQ (juce::StringArray ("Clean/a.blp", "Clean/b.blp", "z.blp"), fileNamesInIdOrder (s));
    // z.blp is third because the Clean folder and its files are numbered before the top folder's
    // own files.
    EXPECT_EQ (3, s.currentItemId);
    EXPECT_EQ (juce::String ("Clean/ (enabled)\n"
                             "  a.blp #1\n"
                             "  b.blp #2\n"
                             "z.blp #3 ticked\n"),
               describeMenu (s.createMenu (s.currentItemId)));
    // The display name drops the extension.
    EXPECT_EQ (juce::String ("z"), s.item (3)->displayName);
}

TEST_F (FolderTreeScanTest, DeeperFoldersAreNumberedBeforeTheirParentsFiles)
{
    temp.file ("Presets/B/inner/2.blp");
    temp.file ("Presets/B/1.blp");
    temp.file ("Presets/A/3.blp");
    temp.file ("Presets/0.blp");
    temp.folder ("Presets/Empty");
    temp.folder ("Presets/OnlyEmpty/Nothing");

    const auto s = scan();
    // Files in subfolders are numbered before their parent's files: B/inner/2.blp gets 2 and
    // B/1.blp gets 3.
    EXPECT_EQ (juce::StringArray ("A/3.blp", "B/inner/2.blp", "B/1.blp", "0.blp"), fileNamesInIdOrder (s));
    // Folders with no matching files still appear, but disabled and without an ID; OnlyEmpty stays
    // enabled because it holds a subfolder.
    EXPECT_EQ (juce::String ("A/ (enabled)\n"
                             "  3.blp #1\n"
                             "B/ (enabled)\n"
                             "  inner/ (enabled)\n"
                             "    2.blp #2\n"
                             "  1.blp #3\n"
                             "Empty/ (disabled)\n"
                             "OnlyEmpty/ (enabled)\n"
                             "  Nothing/ (disabled)\n"
                             "0.blp #4\n"),
               describeMenu (s.createMenu (0)));
}

TEST_F (FolderTreeScanTest, NaturalOrderIgnoringCase)
{
    for (auto name : { "Preset 10.blp", "preset 2.blp", "Preset 1.blp", "Preset 02.blp", "_first.blp", "b.blp", "A.blp" })
        temp.file (juce::String ("Presets/") + name);
    for (auto name : { "folder 10", "Folder 9" })
        temp.file (juce::String ("Presets/") + name + "/x.blp");

    const auto s = scan();
    // Folder 9 comes before folder 10 and preset 2 before Preset 10, with case ignored; _first
    // sorts ahead of letters.
    EXPECT_EQ (juce::StringArray ("Folder 9/x.blp", "folder 10/x.blp", "_first.blp", "A.blp", "b.blp",
                                  "Preset 02.blp", "Preset 1.blp", "preset 2.blp", "Preset 10.blp"),
               fileNamesInIdOrder (s));
}

TEST_F (FolderTreeScanTest, NamesEqualIgnoringCaseStillHaveAFixedOrder)
{
    temp.file ("Presets/rock.blp");
    temp.file ("Presets/Rock.blp");
    temp.file ("Presets/ROCK.blp");
    // Names that differ only in case still come out in this fixed order.
    EXPECT_EQ (juce::StringArray ("ROCK.blp", "Rock.blp", "rock.blp"), fileNamesInIdOrder (scan()));
}

TEST_F (FolderTreeScanTest, TheWildcardIgnoresCase)
{
    for (auto name : { "Room.WAV", "hall.wav", "Plate.Wav", "notes.txt", "Rock.BLP", "wav" })
        temp.file (juce::String ("Presets/") + name);

    EXPECT_EQ (juce::StringArray ("hall.wav", "Plate.Wav", "Room.WAV"), fileNamesInIdOrder (scan ("*.wav")));
    EXPECT_EQ (juce::StringArray ("Rock.BLP"), fileNamesInIdOrder (scan ("*.blp")));
    // Several patterns are separated by semicolons, and any one of them can match.
    EXPECT_EQ (juce::StringArray ("hall.wav", "notes.txt", "Plate.Wav", "Room.WAV"), fileNamesInIdOrder (scan ("*.WAV; *.txt")));
    // Both "*" and the empty wildcard match everything, including the file named just wav.
    EXPECT_EQ (6, scan ("*").numItems());
    EXPECT_EQ (6, scan ("").numItems());
}

TEST_F (FolderTreeScanTest, HiddenEntriesListAndOnlyRegularFilesAreItems)
{
    temp.file ("Presets/.hidden.blp");
    temp.file ("Presets/.Hidden Folder/in.blp");
    temp.file ("Presets/real.blp");
    temp.link ("Presets/linked.blp", root.getChildFile ("real.blp"));
    temp.link ("Presets/dangling.blp", root.getChildFile ("gone.blp"));
    temp.folder ("Presets/folder.blp"); // a folder whose name matches is a folder
    // mkfifo returns 0 on success; the pipe named pipe.blp must not be listed.
    ASSERT_EQ (0, ::mkfifo (root.getChildFile ("pipe.blp").getFullPathName().toRawUTF8(), 0644));

    // Hidden names are listed, a link to a regular file counts, but the dangling link, the folder
    // named folder.blp and the pipe do not.
    EXPECT_EQ (juce::StringArray (".Hidden Folder/in.blp", ".hidden.blp", "linked.blp", "real.blp"),
               fileNamesInIdOrder (scan()));
}

TEST_F (FolderTreeScanTest, WithoutSubFoldersOnlyTheTopFolderLists)
{
    temp.file ("Presets/Clean/a.blp");
    temp.file ("Presets/z.blp");
    includeSubFolders = false;

    const auto s = scan();
    EXPECT_EQ (juce::StringArray ("z.blp"), fileNamesInIdOrder (s));
    EXPECT_EQ (juce::String ("z.blp #1\n"), describeMenu (s.createMenu (0)));
}

TEST_F (FolderTreeScanTest, AMissingOrEmptyRootGivesAnEmptyMenu)
{
    // A missing path, an empty folder and a default File all give an empty result.
    for (const auto& folder : { root.getChildFile ("missing"), temp.folder ("Presets/empty"), juce::File() })
    {
        const auto s = scanFolderTree (folder, {}, {});
        EXPECT_EQ (0, s.numItems()) << folder.getFullPathName();
        EXPECT_EQ (0, s.createMenu (0).getNumItems());
        // Asking for an ID outside 1..numItems, including 0, gives nullptr.
        EXPECT_EQ (nullptr, s.item (1));
        EXPECT_EQ (nullptr, s.item (0));
    }
}

TEST_F (FolderTreeScanTest, LinksBackUpTheTreeAreNotFollowed)
{
    temp.file ("Presets/A/a.blp");
    temp.file ("Presets/A/B/b.blp");
    temp.link ("Presets/A/B/toA", root.getChildFile ("A"));
    temp.link ("Presets/A/B/toRoot", root);
    temp.link ("Presets/A/B/toSelf", root.getChildFile ("A/B"));
    temp.link ("Presets/loopA", root.getChildFile ("loopB"));
    temp.link ("Presets/loopB", root.getChildFile ("loopA"));
    temp.file ("Elsewhere/e.blp");
    temp.link ("Presets/A/Shared", temp.get().getChildFile ("Elsewhere"));

    const auto s = scan();
    // Links that point back to an ancestor, to the folder itself or round a loop add nothing,
    // while Shared, which points outside the tree, is followed.
    EXPECT_EQ (juce::StringArray ("A/B/b.blp", "A/Shared/e.blp", "A/a.blp"), fileNamesInIdOrder (s));
    // Skipping those links does not count as hitting a limit.
    EXPECT_FALSE (s.truncated);
}

TEST_F (FolderTreeScanTest, TheBoundsCutAHugeTreeShortAndSaySo)
{
    for (int i = 0; i < 30; ++i)
        temp.file ("Presets/f" + juce::String (i) + ".blp");
    juce::String deep ("Presets");
    // operator<< changes deep itself, so each pass goes one level deeper: d, d/d, up to six
    // levels, each with an x.blp.
    for (int i = 0; i < 6; ++i)
        temp.file ((deep << "/d") + "/x.blp");

    maxEntries = 10;
    auto s = scan();
    EXPECT_TRUE (s.truncated);
    EXPECT_LE (s.numItems(), 10);

    maxEntries = 50000;
    maxDepth = 3;
    s = scan();
    EXPECT_TRUE (s.truncated);
    // At depth limit 3, 30 top-level files plus the x.blp of the first three d levels gives 33.
    EXPECT_EQ (30 + 3, s.numItems()); // d, d/d, d/d/d list; deeper ones do not

    maxDepth = 16;
    s = scan();
    EXPECT_FALSE (s.truncated);
    EXPECT_EQ (30 + 6, s.numItems());
}

TEST_F (FolderTreeScanTest, NamesThatAreNotUtf8AreLeftOut)
{
    temp.file ("Presets/good.blp");
    const auto bad = root.getFullPathName().toStdString() + "/bad\xff.blp";
    // The file is created through fopen on a raw byte path, since the name is not valid UTF-8.
    FILE* f = std::fopen (bad.c_str(), "w");
    ASSERT_NE (nullptr, f);
    std::fclose (f);

    EXPECT_EQ (juce::StringArray ("good.blp"), fileNamesInIdOrder (scan()));
}
