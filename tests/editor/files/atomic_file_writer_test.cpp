/*
 * Tests writeFileAtomically against real files in a TemporaryFolder. The cases cover a new file
 * with missing parent folders, replacing a file while keeping its mode, writing through a symbolic
 * link, names at and past the folder's length limit, empty text, failures, and a read-only folder.
 * After each write, entriesOf lists the folder so that any leftover temporary file shows up as an
 * extra name. Each test makes its own TemporaryFolder, so no state is shared between tests.
 */
#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <functional>
#include <sys/stat.h>

#include "editor/files/AtomicFileWriter.h"
#include "editor/files/TemporaryFolder.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
// Returns the permission bits of the file, or -1 if stat fails; a file chmodded to 0640 reads back
// as 0640.
int permissionsOf (const juce::File& f)
{
    struct stat s
    {};
    // The 07777 mask drops the file-type bits of st_mode and keeps the setuid, setgid and sticky
    // bits along with rwx.
    return ::stat (f.getFullPathName().toRawUTF8(), &s) == 0 ? (int) (s.st_mode & 07777) : -1;
}

// Every entry of the folder, hidden ones included: a failed or finished write leaves
// no temporary file behind.
juce::StringArray entriesOf (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    // Sorted case-sensitively, so comparisons do not depend on the order the file system lists
    // entries in.
    names.sort (false);
    return names;
}
} // namespace

TEST (AtomicFileWriter, WritesANewFileAndItsMissingFolders)
{
    TemporaryFolder temp;
    const auto target = temp.get().getChildFile ("New/Deeper/Lead.blp");
    // The text is 7 bytes: "caf", a two-byte é and CR LF; the CR LF must come out unchanged.
    ASSERT_TRUE (writeFileAtomically (target, juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9\r\n"))));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    EXPECT_EQ (juce::MemoryBlock ("caf\xc3\xa9\r\n", 7), bytes); // UTF-8, no byte-order mark
    // Only the target is in its folder; the folders on the way were created as well.
    EXPECT_EQ (juce::StringArray ("Lead.blp"), entriesOf (target.getParentDirectory()));
}

TEST (AtomicFileWriter, ReplacesAnExistingFileKeepingItsPermissions)
{
    TemporaryFolder temp;
    // The old content is longer than "new", so a write that did not truncate would leave old bytes
    // after it.
    const auto target = temp.file ("Rock.blp", "old content that is longer than the new one");
    ASSERT_EQ (0, ::chmod (target.getFullPathName().toRawUTF8(), 0640));

    ASSERT_TRUE (writeFileAtomically (target, juce::String ("new")));
    EXPECT_EQ (juce::String ("new"), target.loadFileAsString());
    // The replacement must take the old file's 0640 rather than the default mode of a newly made
    // file.
    EXPECT_EQ (0640, permissionsOf (target));
    EXPECT_EQ (juce::StringArray ("Rock.blp"), entriesOf (temp.get()));
}

TEST (AtomicFileWriter, WritesThroughALinkAndKeepsTheLink)
{
    TemporaryFolder temp;
    const auto real = temp.file ("store/Real.blp", "old");
    const auto link = temp.link ("presets/Linked.blp", real);

    ASSERT_TRUE (writeFileAtomically (link, juce::String ("new")));
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (juce::String ("new"), real.loadFileAsString());
    // The link's folder still holds just the link; the write went to the real file instead of
    // replacing the link.
    EXPECT_EQ (juce::StringArray ("Linked.blp"), entriesOf (link.getParentDirectory()));
}

// The temporary file beside the target must not be what makes a long name fail.
TEST (AtomicFileWriter, NamesAsLongAsTheFolderTakesAreWrittenAndLongerOnesFail)
{
    TemporaryFolder temp;
    // pathconf returns -1 when it gives no limit; 255 is then assumed.
    long nameMax = ::pathconf (temp.get().getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = 255;
    const auto twoBytes = juce::String::fromUTF8 ("\xc3\xa9");
    const auto repeated = [] (const juce::String& unit, long times) { return juce::String::repeatedString (unit, (int) times); };

    struct Case
    {
        juce::String name;
        bool written;
    };
    // With nameMax 255: 251 "a"s plus ".blp" is exactly 255 bytes; 125 é (250 bytes) plus "x.blp"
    // is 255; 252 "a"s plus ".blp" is 256, one byte over.
    const Case cases[] = {
        { repeated ("a", nameMax - 4) + ".blp", true },
        { repeated (twoBytes, (nameMax - 5) / 2) + "x.blp", true }, // cut inside a character
        { repeated ("a", nameMax - 3) + ".blp", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.name.getNumBytesAsUTF8());
        const auto target = temp.get().getChildFile (c.name);
        EXPECT_EQ (writeFileAtomically (target, juce::String ("new")), c.written);
        // The second write goes over the file the first one made, so the replace path meets the
        // same limit.
        EXPECT_EQ (writeFileAtomically (target, juce::String ("newer")), c.written) << "over the file";
        EXPECT_EQ (entriesOf (temp.get()), c.written ? juce::StringArray (c.name) : juce::StringArray());
        if (c.written)
            EXPECT_EQ (target.loadFileAsString(), "newer");
        // Removed so that the next case starts in an empty folder.
        target.deleteFile();
    }
}

TEST (AtomicFileWriter, AnEmptyTextMakesAnEmptyFile)
{
    TemporaryFolder temp;
    const auto target = temp.file ("Empty.setting", "old");
    // An empty juce::String still replaces "old", leaving a zero-byte file.
    ASSERT_TRUE (writeFileAtomically (target, juce::String()));
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (0, target.getSize());
}

TEST (AtomicFileWriter, FailuresAreReportedAndLeaveEverythingAsItWas)
{
    struct Case
    {
        const char* what;
        std::function<juce::File (TemporaryFolder&)> prepare; // returns the target
    };
    const Case cases[] = {
        { "target is a folder", [] (TemporaryFolder& t) { t.file ("Folder.blp/inside.txt", "kept"); return t.get().getChildFile ("Folder.blp"); } },
        { "a parent is a file", [] (TemporaryFolder& t) { t.file ("Plain", "kept"); return t.get().getChildFile ("Plain/Lead.blp"); } },
        { "dangling link", [] (TemporaryFolder& t) { return t.link ("Dangling.blp", t.get().getChildFile ("nowhere/x.blp")); } },
        { "invalid file", [] (TemporaryFolder&) { return juce::File(); } },
    };

    for (const auto& c : cases)
    {
        // A fresh folder for each case, so "before" holds only what that case prepared.
        TemporaryFolder temp;
        const auto target = c.prepare (temp);
        const auto before = entriesOf (temp.get());
        EXPECT_FALSE (writeFileAtomically (target, juce::String ("new"))) << c.what;
        // entriesOf does not recurse, so this compares only the top level of the folder.
        EXPECT_EQ (before, entriesOf (temp.get())) << c.what;
    }
}

TEST (AtomicFileWriter, AReadOnlyFolderIsAFailureAndTheOldFileStaysWhole)
{
    TemporaryFolder temp;
    const auto folder = temp.folder ("Locked");
    const auto target = temp.file ("Locked/Rock.blp", "old preset");
    {
        ScopedReadOnlyFolder readOnly (folder);
        // Skips when the read-only state cannot be made effective for this user, as the skip
        // message says.
        if (! readOnly.isEffective())
            GTEST_SKIP() << "the folder stays writable for this user";
        EXPECT_FALSE (writeFileAtomically (target, juce::String ("new preset")));
    }
    // Checked after the scope ends, once the folder's read-only state is over.
    EXPECT_EQ (juce::String ("old preset"), target.loadFileAsString());
    EXPECT_EQ (juce::StringArray ("Rock.blp"), entriesOf (folder));
}
