/*
 * Tests the code that finds xdg-open and launches it. openerCommand resolves the opener against an
 * explicit PATH string, while openWithDefaultProgram uses the process PATH, which ScopedPath swaps
 * for the length of a block. A recording shell script in a temporary folder captures what the
 * opener receives. The tests check that a target full of shell metacharacters arrives as one
 * untouched argument, that the finished child is reaped, and that a missing opener produces an
 * error message.
 */
#include <gtest/gtest.h>
#include "JuceGtest.h"
#include "MessageLoop.h"

#include <cstdlib>

#include "editor/actions/ExternalOpener.h"
#include "editor/files/TemporaryFolder.h"

namespace lurio::test
{
namespace
{
// Sets PATH for the life of the object.
class ScopedPath
{
public:
    // The previous value is read before setenv overwrites it. An unset PATH comes back as the
    // empty default, so the destructor then sets PATH to an empty string rather than unsetting it.
    explicit ScopedPath (const juce::String& path) : previous (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        ::setenv ("PATH", path.toRawUTF8(), 1);
    }
    ~ScopedPath() { ::setenv ("PATH", previous.toRawUTF8(), 1); }

private:
    juce::String previous;
};

// A stand-in xdg-open that writes its argument count and arguments to a file.
juce::File writeRecordingOpener (const juce::File& folder, const juce::File& record)
{
    const auto script = folder.getChildFile ("xdg-open");
    // The script writes to a temporary name and renames it only at the end, so a test polling for
    // the record never sees a half-written file. The first line holds $#, and each argument
    // follows in brackets, so an argument containing spaces still shows as one bracketed line.
    script.replaceWithText ("#!/bin/sh\n"
                            "out='"
                                + record.getFullPathName() + "'\n"
                                                             "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                                                             "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.tmp\"; done\n"
                                                             "/bin/mv \"$out.tmp\" \"$out\"\n",
                            false, false, "\n");
    script.setExecutePermission (true);
    return script;
}

TEST (ExternalOpener, FindsAnExecutableOpenerOnTheSearchPathOnly)
{
    TemporaryFolder temp;
    const auto notExecutable = temp.folder ("plain");
    notExecutable.getChildFile ("xdg-open").replaceWithText ("#!/bin/sh\n");
    const auto bin = temp.folder ("bin");
    const auto record = temp.get().getChildFile ("record");
    const auto opener = writeRecordingOpener (bin, record);

    // Entries are searched in order. The plain folder comes first, but its xdg-open lacks the
    // execute bit, so the match is the one in bin, and the target follows as a separate element.
    const auto path = notExecutable.getFullPathName() + ":" + bin.getFullPathName();
    EXPECT_EQ (desktop::openerCommand ("/some/folder", path),
               juce::StringArray (opener.getFullPathName(), "/some/folder"));
    EXPECT_TRUE (desktop::openerCommand ("x", notExecutable.getFullPathName()).isEmpty()) << "not executable";
    // The only absolute entry is the temporary root, which holds no xdg-open, so only the relative
    // bin entry could have matched.
    EXPECT_TRUE (desktop::openerCommand ("x", "bin:.:" + temp.get().getFullPathName()).isEmpty())
        << "relative entries are never searched";
    EXPECT_TRUE (desktop::openerCommand ("x", {}).isEmpty());
}

TEST (ExternalOpener, TheTargetReachesTheOpenerAsOneArgumentUntouchedByAShell)
{
    TemporaryFolder temp;
    const auto bin = temp.folder ("bin");
    const auto record = temp.get().getChildFile ("record");
    writeRecordingOpener (bin, record);
    const auto injected = temp.get().getChildFile ("injected");

    // Quotes, a semicolon, $(...) and backticks would each run touch or id if the target passed
    // through a shell. The injected file must therefore never appear.
    const juce::String target = "/tmp/My Presets/it's \"odd\"; touch " + injected.getFullPathName()
                                + " $(touch " + injected.getFullPathName() + ") `id` & | > <";
    {
        // The opener is resolved while the narrowed PATH is in force, and PATH is restored before
        // the message loop runs.
        ScopedPath path (bin.getFullPathName());
        const auto result = desktop::openWithDefaultProgram (target);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    }

    // The opener runs as a separate process, so the message loop is pumped until its final rename
    // makes the record appear.
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return record.existsAsFile(); }));
    EXPECT_EQ (record.loadFileAsString(), "1\n[" + target + "]\n");
    EXPECT_FALSE (injected.exists());
    EXPECT_TRUE (testing::runMessageLoopUntil ([] { return desktop::numRunningOpeners() == 0; })) << "the finished opener is reaped";
}

TEST (ExternalOpener, AMissingOpenerIsReported)
{
    TemporaryFolder temp;
    ScopedPath path (temp.folder ("empty").getFullPathName());
    const auto result = desktop::openWithDefaultProgram ("https://www.brevin.example/");
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "the program xdg-open was not found.");
}

} // namespace
} // namespace lurio::test
