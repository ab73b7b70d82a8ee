// Names a file system cannot take are caught before a save, so that they get their own
// advice. The limits are the temporary folder's own (pathconf), 255 bytes on the usual
// Linux file systems.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <unistd.h>

#include "editor/files/AtomicFileWriter.h"
#include "editor/files/FileNameLimits.h"
#include "editor/files/TemporaryFolder.h"

namespace lurio::test
{
namespace
{
class FileNameLimitsTest : public ::testing::Test
{
protected:
    long nameMax() const
    {
        const long limit = ::pathconf (temp.get().getFullPathName().toRawUTF8(), _PC_NAME_MAX);
        return limit > 0 ? limit : 255;
    }

    // A name of exactly `bytes` bytes of UTF-8, made of `unit` repeated (and "a"s to fill).
    static juce::String nameOf (long bytes, const juce::String& unit = "a")
    {
        juce::String name;
        const auto unitBytes = (long) unit.getNumBytesAsUTF8();
        while ((long) name.getNumBytesAsUTF8() + unitBytes <= bytes)
            name << unit;
        while ((long) name.getNumBytesAsUTF8() < bytes)
            name << "a";
        return name;
    }

    TemporaryFolder temp;
};

TEST_F (FileNameLimitsTest, EachNewNameMustFitTheFolderItGoesInto)
{
    const long max = nameMax();
    struct Case
    {
        juce::String relative;
        bool fits;
    };
    const juce::String eAcute = juce::String::fromUTF8 ("\xc3\xa9"); // two bytes
    const Case cases[] = {
        { "Rock.blp", true },
        { nameOf (max - 4) + ".blp", true },                // exactly the limit
        { nameOf (max - 3) + ".blp", false },               // one byte over
        { nameOf (300) + ".blp", false },                   // the name a user typed
        { nameOf (max - 4, eAcute) + ".blp", true },        // counted in bytes...
        { nameOf (max - 4 + 1, eAcute) + ".blp", false },   // ...not characters
        { "New/" + nameOf (max + 1) + "/Lead.blp", false }, // a new folder on the way
        { "New/Deeper/Lead.blp", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.relative.substring (0, 40) + " (" + juce::String ((int) c.relative.getNumBytesAsUTF8()) + " bytes)");
        const auto file = temp.get().getChildFile (c.relative);
        EXPECT_EQ (fitsFileSystem (file), c.fits);

        // The answer agrees with the file system itself.
        EXPECT_EQ (writeFileAtomically (file, juce::String ("x")), c.fits);
    }
}

TEST_F (FileNameLimitsTest, ExistingFilesFitAndTheInvalidFileDoesNot)
{
    const auto existing = temp.file ("Live/Rock.blp");
    EXPECT_TRUE (fitsFileSystem (existing));
    EXPECT_TRUE (fitsFileSystem (temp.get()));
    EXPECT_FALSE (fitsFileSystem (juce::File()));
}

TEST_F (FileNameLimitsTest, AWholePathLongerThanTheSystemTakesDoesNotFit)
{
    long pathMax = ::pathconf (temp.get().getFullPathName().toRawUTF8(), _PC_PATH_MAX);
    if (pathMax <= 0)
        pathMax = 4096;
    juce::String relative;
    while ((long) (temp.get().getFullPathName() + "/" + relative).getNumBytesAsUTF8() < pathMax)
        relative << nameOf (100) << "/";
    EXPECT_FALSE (fitsFileSystem (temp.get().getChildFile (relative + "Lead.blp")));
}

} // namespace

// What a user may type as the name of a new file: a name, or a path below the folder
// shown; where the path leads is checked by the caller.
TEST (UsableFileName, RefusesFolderNamesControlAndReservedCharacters)
{
    struct Case
    {
        juce::String typed;
        bool usable;
    };
    const Case cases[] = {
        { "Rock", true },
        { "Rock 2 (live), #3 @ home; v1.0", true }, // only reserved characters are refused
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x94 clean"), true },
        { "New/Lead", true },
        { "Old\\Clean", true },
        { "../Up", true },      // ".." on the way: the caller sees where it leads
        { "../../Escaped", true },
        { ".hidden", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "Live/..", false },
        { "Live\\.", false },
        { "New/", false },
        { "New\\", false },
        { "a:b", false },
        { "a*b", false },
        { "a?b", false },
        { "a|b", false },
        { "a<b", false },
        { "a>b", false },
        { "a\"b", false },
        { "a\tb", false },
        { "a\nb", false },
        { juce::String::charToString (0x01) + "x", false },
        { "x" + juce::String::charToString (0x7f), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isUsableFileName (c.typed), c.usable) << c.typed.replace ("\t", "\\t").replace ("\n", "\\n");
}
} // namespace lurio::test
