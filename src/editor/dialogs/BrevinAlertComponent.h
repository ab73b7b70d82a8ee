#pragma once

// The message box: a message, an icon chosen by style, and OK or OK and CANCEL, drawn
// from the dialog pictures. Created hidden inside the panel (or inside another dialog)
// and shown as needed; while shown it holds the modal state (see ModalHandOver.h).

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/Brevin2StateKickButton.h"

namespace lurio
{

class BrevinAlertComponent : public juce::Component
{
public:
    // style: the icon (1 warning, 3 smiling face, 4 sad face, others none).
    // okPicture, cancelPicture: button-picture numbers (see dialogs::buttonPicture).
    BrevinAlertComponent (const juce::String& name, int style, int okPicture, int cancelPicture);
    ~BrevinAlertComponent() override;

    virtual void setMessage (const juce::String& text);
    // buttons: 1 OK only, 2 OK and CANCEL; any other value does nothing at all.
    virtual void show (int buttons, int style);
    virtual void hide();
    virtual void okClicked();
    virtual void cancelClicked();
    // Whether show and hide take the parent's modal state and give it back.
    virtual void setParentIsModal (bool isModal);

    juce::String getMessage() const { return titleText_.getText(); }
    int getStyle() const noexcept { return style; }
    bool getParentIsModal() const noexcept { return parentIsModal; }
    const juce::Image& getIcon() const noexcept { return icon; }
    juce::Button& getOkButton() noexcept { return okButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void paint (juce::Graphics&) override;
    // Windows other than the panel's stay usable while the dialog is modal.
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

protected:
    juce::Image background;
    juce::Image icon;
    bool parentIsModal = false;
    int style = 0;
    int okPicture = 0;
    int cancelPicture = 0;
    juce::Label titleText_;
    Brevin2StateKickButton okButton { "OK" };
    Brevin2StateKickButton cancelButton { "CANCEL" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinAlertComponent)
};

} // namespace lurio
