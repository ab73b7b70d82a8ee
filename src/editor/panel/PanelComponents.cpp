/*
 * Builds the editor's child components from the layout::panelChildren table, one slot per row
 * number. createRows creates each row through makeChild, attaches it to the editor or to an
 * earlier row, and binds it to its parameter. children and buttonBindings are both indexed by row
 * - 1. Overlays look up menus through Context, which only finds rows that were already created, so
 * menu rows must come before the dialogs that use them. layOut reapplies the table's bounds, and
 * clear tears everything down in an order that keeps later rows' pointers valid.
 */
#include "editor/panel/PanelComponents.h"

#include <cstring>

#include "editor/controls/Brevin2StateButton.h"
#include "editor/controls/Brevin2StateKickButton.h"
#include "editor/controls/BrevinComboBox.h"
#include "editor/controls/BrevinHorizontalSlider.h"
#include "editor/controls/BrevinImage.h"
#include "editor/controls/BrevinKnob10.h"
#include "editor/controls/BrevinMicSliderJ5.h"
#include "editor/controls/BrevinVerticalSwitchJ5.h"
#include "editor/controls/NoKeyboardFocus.h"
#include "editor/dialogs/BrevinIrBrowser.h"
#include "editor/dialogs/BrevinOverwriteComponent.h"
#include "editor/dialogs/BrevinPresetBrowser.h"
#include "editor/dialogs/BrevinSplashScreen.h"
#include "editor/files/EditorFolders.h"
#include "editor/menus/BrevinIrMenu.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "processor/PluginProcessor.h"
#include "resources/PanelPictureStore.h"

namespace lurio
{

namespace
{
using layout::ChildRow;
using layout::ControlKind;

juce::Image pictureOf (layout::PictureId id)
{
    return pictures::get (id);
}

int framesOf (layout::PictureId id)
{
    // A picture without layout info counts as having 0 frames.
    const auto* info = layout::pictureInfo (id);
    return info != nullptr ? info->frames : 0;
}

juce::Rectangle<int> toRectangle (const layout::Bounds& b)
{
    return { b.x, b.y, b.width, b.height };
}

//==============================================================================
// One factory per control kind: class, name, picture and the row's fixed settings.

std::unique_ptr<juce::Component> makeImageComponent (const ChildRow& r)
{
    auto c = std::make_unique<juce::ImageComponent> (r.name);
    c->setImage (pictureOf (r.picture));
    return c;
}

std::unique_ptr<juce::Component> makeComboBox (const ChildRow& r)
{
    auto c = std::make_unique<BrevinComboBox> (r.name);
    c->setTextWhenNothingSelected ({});
    c->setJustificationType (juce::Justification::centred);
    c->setEditableText (false);
    return c;
}

template <typename Knob>
std::unique_ptr<juce::Component> makeKnob (const ChildRow& r)
{
    auto c = std::make_unique<Knob> (r.name);
    c->setImage (pictureOf (r.picture), framesOf (r.picture));
    return c;
}

std::unique_ptr<juce::Component> makeImage (const ChildRow& r)
{
    auto c = std::make_unique<BrevinImage> (r.name);
    c->setImage (pictureOf (r.picture), framesOf (r.picture));
    return c;
}

std::unique_ptr<juce::Component> makeKickButton (const ChildRow& r)
{
    auto c = std::make_unique<Brevin2StateKickButton> (r.name);
    // A kick button row may carry no picture, and then no image is set.
    if (r.hasPicture())
        c->setImage (pictureOf (r.picture));
    // The initial state is set without notification, so building the panel triggers no listeners.
    if (r.initiallyOn)
        c->setToggleState (true, juce::dontSendNotification);
    return c;
}

std::unique_ptr<juce::Component> makeTwoStateButton (const ChildRow& r)
{
    auto c = std::make_unique<Brevin2StateButton> (r.name);
    c->setImage (pictureOf (r.picture));
    c->setClickingTogglesState (true);
    // An empty tooltip string in the table means no tooltip.
    if (*r.tooltip != 0)
        c->setTooltip (r.tooltip);
    return c;
}

std::unique_ptr<juce::Component> makeVerticalSwitch (const ChildRow& r)
{
    auto c = std::make_unique<BrevinVerticalSwitchJ5> (r.name);
    c->setImage (pictureOf (r.picture), r.positions);
    c->setTrackLength (r.trackLength);
    return c;
}

std::unique_ptr<juce::Component> makeHorizontalSlider (const ChildRow& r)
{
    auto c = std::make_unique<BrevinHorizontalSlider> (r.name);
    c->setImage (pictureOf (r.picture));
    return c;
}

void setUpMenuLabel (BrevinOptionMenuTree& menu, const ChildRow& r)
{
    // Both menu kinds take their wildcard, font height and justification from the row.
    menu.setWildcard (r.wildcard);
    menu.setFont (juce::Font ((float) r.fontHeight, juce::Font::plain));
    if (r.centredText)
        menu.setJustificationType (juce::Justification::centred);
}

std::unique_ptr<juce::Component> makePresetMenu (const ChildRow& r)
{
    auto c = std::make_unique<BrevinPresetMenu> (r.name);
    c->setRootFolder (EditorFolders::userPresetFolder());
    setUpMenuLabel (*c, r);
    return c;
}

std::unique_ptr<juce::Component> makeIrMenu (const ChildRow& r)
{
    auto c = std::make_unique<BrevinIrMenu> (r.name);
    setUpMenuLabel (*c, r);
    return c;
}

std::unique_ptr<juce::Component> makeMicPad (const ChildRow& r)
{
    auto c = std::make_unique<BrevinMicSliderJ5> (r.name);
    // The pad side in the row is turned into mirroring and anchor settings by
    // layout::orientationFor.
    const auto o = layout::orientationFor (r.padSide);
    c->setOrientation (o.xUnmirrored, o.yUnmirrored, o.anchorFlag);
    return c;
}

//==============================================================================
// The overlays: hidden until an action shows them; the browsers and the overwrite
// question work on the processor and one of the panel's menus.

struct Context
{
    TornavelLurioAudioProcessor& processor;
    const PanelComponents& panel;

    template <typename Menu>
    Menu* menu (const char* name) const
    {
        // Looks the menu up by row name and casts the row's component. It returns nullptr if the
        // row is missing, not yet created, or of another class.
        for (const auto& r : layout::panelChildren)
            if (std::strcmp (r.name, name) == 0)
                return dynamic_cast<Menu*> (panel.find (r.number));
        return nullptr;
    }
};

juce::String startFolderOf (layout::StartFolder f)
{
    switch (f)
    {
        case layout::StartFolder::userPresets: return EditorFolders::userPresetFolder().getFullPathName();
        case layout::StartFolder::userDocuments: return EditorFolders::documentsRoot().getFullPathName();
        // StartFolder::none gives an empty path.
        case layout::StartFolder::none: break;
    }
    return {};
}

template <typename Browser, typename Menu>
std::unique_ptr<juce::Component> makeBrowser (const ChildRow& r, const Context& context, const char* menuName)
{
    const auto& d = r.dialog;
    auto c = std::make_unique<Browser> (r.name, d.title, startFolderOf (d.startFolder), r.wildcard, d.mode,
                                        d.titlePicture, d.okPicture, d.cancelPicture, d.newFolderPicture,
                                        &context.processor, context.menu<Menu> (menuName));
    c->setParentIsModal (false);
    return c;
}

std::unique_ptr<juce::Component> makeOverwriteQuestion (const ChildRow& r, const Context& context)
{
    auto c = std::make_unique<BrevinOverwriteComponent> (r.name, &context.processor,
                                                         context.menu<BrevinPresetMenu> ("presetMenu_"));
    c->setParentIsModal (false);
    return c;
}

std::unique_ptr<juce::Component> makeAlert (const ChildRow& r)
{
    auto c = std::make_unique<BrevinAlertComponent> (r.name, r.dialog.style, r.dialog.okPicture, r.dialog.cancelPicture);
    c->setParentIsModal (false);
    return c;
}

std::unique_ptr<juce::Component> makeChild (const ChildRow& r, const Context& context)
{
    switch (r.kind)
    {
        case ControlKind::imageComponent: return makeImageComponent (r);
        case ControlKind::comboBox: return makeComboBox (r);
        case ControlKind::knob: return makeKnob<BrevinKnob> (r);
        case ControlKind::knob10: return makeKnob<BrevinKnob10> (r);
        case ControlKind::image: return makeImage (r);
        case ControlKind::kickButton: return makeKickButton (r);
        case ControlKind::twoStateButton: return makeTwoStateButton (r);
        case ControlKind::verticalSwitch: return makeVerticalSwitch (r);
        case ControlKind::horizontalSlider: return makeHorizontalSlider (r);
        case ControlKind::presetMenu: return makePresetMenu (r);
        case ControlKind::irMenu: return makeIrMenu (r);
        case ControlKind::micSlider: return makeMicPad (r);
        case ControlKind::presetBrowser: return makeBrowser<BrevinPresetBrowser, BrevinPresetMenu> (r, context, "presetMenu_");
        case ControlKind::overwriteComponent: return makeOverwriteQuestion (r, context);
        case ControlKind::irBrowser: return makeBrowser<BrevinIrBrowser, BrevinIrMenu> (r, context, "irMenu_");
        case ControlKind::alertComponent: return makeAlert (r);
        case ControlKind::splashScreen: return std::make_unique<BrevinSplashScreen> (r.name);
    }
    // This is reached only for a kind value outside the enum. A plain component keeps the slot
    // from being null.
    jassertfalse;
    return std::make_unique<juce::Component> (r.name);
}
} // namespace

//==============================================================================
PanelComponents::~PanelComponents()
{
    clear();
}

void PanelComponents::clear()
{
    // The bindings go before the controls they are attached to. buttonBindings holds pointers into
    // them, so it is cleared too. The legends go before the cabinet container, because their
    // destructor unregisters from it.
    bindings.clear();
    buttonBindings.fill (nullptr);
    cabinetLegends.reset();
    // Later rows first: the dialogs keep pointers to the menus.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        it->reset();
}

juce::RangedAudioParameter* PanelComponents::parameterOf (TornavelLurioAudioProcessor& processor, const char* name)
{
    // A row without a parameter name binds nothing and does not assert.
    if (name == nullptr || *name == 0)
        return nullptr;
    // This is a linear search by name over the processor's parameter list.
    for (const auto& info : processor.getParameterInfos())
        if (info.name == name)
            return &processor.parameter (info.parameterIndex);
    jassertfalse; // the table names a parameter the processor does not have
    return nullptr;
}

void PanelComponents::createRows (juce::Component& editor, TornavelLurioAudioProcessor& processor, int first, int last)
{
    // The range is clamped to the table: createRows(editor, processor, 0, 999) creates every row.
    // It can be called in several batches, and the assertion below catches a row being created
    // twice.
    for (int number = juce::jmax (1, first); number <= juce::jmin (last, layout::numPanelChildren); ++number)
    {
        const auto& r = *layout::childRow (number);
        auto& slot = children[(size_t) (number - 1)];
        jassert (slot == nullptr);
        slot = makeChild (r, { processor, *this });
        // Overlays keep keyboard focus, while every other control gives it up.
        if (! r.isOverlay())
            takeNoKeyboardFocus (*slot);

        // find returns nullptr for a parent row that has not been created yet, and the child then
        // stays unattached.
        auto* parent = r.parent == layout::editorParent ? &editor : find (r.parent);
        jassert (parent != nullptr); // parents come before their children in the table
        if (parent != nullptr)
        {
            if (r.hidden)
                parent->addChildComponent (*slot);
            else
                parent->addAndMakeVisible (*slot);
        }
        // The legends are made right after the cabinet container is added to its parent, because
        // their constructor joins that parent.
        if (number == layout::rows::cabContainer)
            cabinetLegends = std::make_unique<CabinetLegends> (*slot);
        bind (r, *slot, processor);
    }
}

void PanelComponents::bind (const ChildRow& r, juce::Component& c, TornavelLurioAudioProcessor& processor)
{
    if (r.isPad())
    {
        // The pads are no sliders: the editor moves their parameters (see the pad
        // action); here they only take their position.
        auto& pad = static_cast<BrevinMicSliderJ5&> (c);
        // Pads take the parameters' normalised 0 to 1 values silently, so setting them does not
        // echo back to the parameter.
        if (auto* x = parameterOf (processor, r.parameter))
            pad.setX (x->getValue(), juce::dontSendNotification);
        if (auto* y = parameterOf (processor, r.parameterY))
            pad.setY (y->getValue(), juce::dontSendNotification);
        return;
    }

    auto* parameter = parameterOf (processor, r.parameter);
    if (parameter == nullptr)
        return;

    switch (r.kind)
    {
        case ControlKind::knob:
        case ControlKind::knob10:
        case ControlKind::horizontalSlider:
            // When the row gives no double-click value, 0.5 is used.
            bindings.bindSlider (static_cast<juce::Slider&> (c), *parameter, (double) r.doubleClickValue.value_or (0.5f));
            break;
        case ControlKind::verticalSwitch:
            bindings.bindSwitch (static_cast<BrevinVerticalSwitchJ5&> (c), *parameter);
            break;
        case ControlKind::comboBox:
            bindings.bindComboBox (static_cast<juce::ComboBox&> (c), *parameter);
            break;
        case ControlKind::twoStateButton:
            // The binding is stored at the row's index, so buttonBinding(row) can return it later.
            buttonBindings[(size_t) (r.number - 1)] = &bindings.bindButton (static_cast<juce::Button&> (c), *parameter);
            break;
        default:
            jassertfalse; // a kind that binds no parameter
            break;
    }
}

void PanelComponents::layOut()
{
    for (const auto& r : layout::panelChildren)
    {
        auto* c = find (r.number);
        // Rows that are missing and pads are skipped. Pad bounds are not set here.
        if (c == nullptr || r.isPad())
            continue;
        c->setBounds (toRectangle (r.bounds));
        // The track length is applied again after the new bounds, for each vertical switch.
        if (r.kind == ControlKind::verticalSwitch)
            static_cast<BrevinVerticalSwitchJ5&> (*c).setTrackLength (r.trackLength);
    }
    if (cabinetLegends != nullptr)
        cabinetLegends->layOut();
}

juce::Component* PanelComponents::find (int row) const noexcept
{
    // Rows out of range, and rows not yet created or already cleared, give nullptr.
    return row >= 1 && row <= layout::numPanelChildren ? children[(size_t) (row - 1)].get() : nullptr;
}

juce::Component& PanelComponents::component (int row) const
{
    auto* c = find (row);
    // This is for callers that rely on the row existing; the assertion flags one that does not.
    jassert (c != nullptr);
    return *c;
}

ButtonBinding* PanelComponents::buttonBinding (int row) const noexcept
{
    // The result is nullptr for rows out of range and for rows without a two-state button binding.
    return row >= 1 && row <= layout::numPanelChildren ? buttonBindings[(size_t) (row - 1)] : nullptr;
}

} // namespace lurio
