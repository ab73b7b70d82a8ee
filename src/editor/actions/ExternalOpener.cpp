/*
 * Starts xdg-open as a child process for a target and keeps each started process in a singleton
 * until it exits. openWithDefaultProgram finds the opener through openerCommand, starts it, and
 * hands the ChildProcess to StartedOpeners. Its 500 ms timer removes finished processes and stops
 * once none are left. numRunningOpeners collects finished ones before counting, and creates no
 * singleton when none exists.
 */
#include "editor/actions/ExternalOpener.h"

#include <memory>
#include <vector>
#include <unistd.h>

#include <juce_events/juce_events.h>

namespace lurio::desktop
{

namespace
{
const char* const openerName = "xdg-open";

bool isExecutableFile (const juce::File& f)
{
    // access with X_OK asks whether this process may execute the file, not only whether it exists.
    return f.existsAsFile() && ::access (f.getFullPathName().toRawUTF8(), X_OK) == 0;
}

// Keeps the started openers until they have exited, so none is left a zombie. A
// finished opener is collected on a slow timer that runs only while any is left.
class StartedOpeners : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~StartedOpeners() override
    {
        stopTimer();
        // Resets the static instance pointer, so a getInstance after shutdown deletion builds a
        // new keeper instead of using the deleted one.
        clearSingletonInstance();
    }

    void keep (std::unique_ptr<juce::ChildProcess> process)
    {
        processes.push_back (std::move (process));
        // Called on every keep; restarting an active timer only resets its countdown.
        startTimer (500);
    }

    int numRunning()
    {
        collectFinished();
        return (int) processes.size();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (StartedOpeners)

private:
    void collectFinished()
    {
        processes.erase (std::remove_if (processes.begin(), processes.end(),
                                         [] (const auto& p) { return ! p->isRunning(); }),
                         processes.end());
        if (processes.empty())
            stopTimer();
    }

    void timerCallback() override { collectFinished(); }

    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
};

JUCE_IMPLEMENT_SINGLETON (StartedOpeners)
} // namespace

juce::StringArray openerCommand (const juce::String& target, const juce::String& searchPath)
{
    // Folders are tried in PATH order and the first executable xdg-open wins. For "bin:/usr/bin",
    // the relative "bin" is skipped and the result is {"/usr/bin/xdg-open", target}.
    for (const auto& folder : juce::StringArray::fromTokens (searchPath, ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue; // a relative PATH entry would depend on the host's working folder
        const auto candidate = juce::File (folder).getChildFile (openerName);
        if (isExecutableFile (candidate))
            return { candidate.getFullPathName(), target };
    }
    return {};
}

juce::Result openWithDefaultProgram (const juce::String& target)
{
    // With no PATH variable set, the search falls back to /usr/bin and then /bin.
    const auto command = openerCommand (target, juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"));
    if (command.isEmpty())
        return juce::Result::fail (juce::String ("the program ") + openerName + " was not found.");

    auto process = std::make_unique<juce::ChildProcess>();
    // The argument list goes to the child as it is; the 0 flags ask ChildProcess to read neither
    // of its output streams.
    if (! process->start (command, 0))
        return juce::Result::fail (juce::String ("the program ") + openerName + " could not be started.");

    StartedOpeners::getInstance()->keep (std::move (process));
    return juce::Result::ok();
}

int numRunningOpeners()
{
    if (auto* openers = StartedOpeners::getInstanceWithoutCreating())
        return openers->numRunning();
    return 0;
}

} // namespace lurio::desktop
