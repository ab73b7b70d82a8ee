#pragma once

// The impulse-response chooser: opens one file, checks it and hands it to the
// processor and the impulse-response menu. Refusals each have their own message: a
// path of 260 characters or more, a file whose WAV header the reader refuses (naming
// what it did not understand of the extensible format), and a file the stage refuses
// when it reads it (its samples or its path's bytes; the file that played plays on). A
// missing file or one whose name does not end in "wav" is passed over silently. After a
// refusal the chooser stays open for another choice.

#include "dsp/WavFileReader.h"
#include "editor/dialogs/BrevinAlertComponent.h"
#include "editor/dialogs/BrevinFileBrowser.h"

namespace lurio
{

class TornavelLurioAudioProcessor;
class BrevinIrMenu;

class BrevinIrBrowser : public BrevinFileBrowser
{
public:
    // Neither the processor nor the menu is owned; both must outlive the chooser.
    BrevinIrBrowser (const juce::String& name, const juce::String& title, const juce::String& initialFolder,
                     const juce::String& wildcard, int mode, int titleNumber, int okPicture, int cancelPicture,
                     int newFolderPicture, TornavelLurioAudioProcessor* processor, BrevinIrMenu* irMenu);
    ~BrevinIrBrowser() override;

    // Paths of this many characters or more are refused.
    static constexpr int maxPathLength = 260;

    // Opens in the folder of the current impulse response, or in the user's documents
    // folder when there is none or it is gone. Without processor or menu nothing shows.
    void show() override;
    void okClicked() override;
    void cancelClicked() override;

    // Loads the selected file when it passes the checks (see above).
    void loadIr();
    // The WAV reader's header check.
    bool isSupportedWavFile (const juce::String& path);
    // The message for the file the last check refused: the plain sentence, naming what
    // was not understood where the reader says so.
    juce::String getRefusalMessage() const;

    BrevinAlertComponent& getMessageBox() noexcept { return alert_; }

    // Set by the caller before show: the bool it points to becomes true when a file is
    // loaded, and the pointer is cleared then (used once).
    bool* loadedFlag = nullptr;

private:
    BrevinIrMenu* irMenu = nullptr;
    TornavelLurioAudioProcessor* processor = nullptr;
    WavFileReader reader;
    BrevinAlertComponent alert_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinIrBrowser)
};

} // namespace lurio
