/*
 * Checks the rotary knobs drawn from a frame strip, and their text conversions. BrevinKnob shows
 * the frame for its value's proportion of the range, rounded with halves to even and scaled into
 * the bounds. Every knob kind is a vertical-drag rotary slider over 0..1 with no text box.
 * BrevinKnob10 shows and reads values on a 0..10 scale, the two filter knobs show hertz and the
 * centred knob −10..10, and typed text always comes back inside 0..1. BrevinKnobMidiLearn opens a
 * Learn/Clear menu on a right press and turns the chosen item into an action message naming the
 * knob.
 */
#include "editor/controls/BrevinKnob.h"
#include "editor/controls/BrevinKnob10.h"
#include "editor/controls/BrevinKnobMidiLearn.h"
#include "editor/controls/BrevinKnobPlusMin10.h"
#include "editor/controls/BrevinOutputFilterKnobs.h"
#include "editor/controls/ControlTestSupport.h"

#include <gtest/gtest.h>
#include "MessageLoop.h"

namespace lurio
{
namespace
{

TEST (BrevinKnob, ShowsTheFrameOfItsValuesProportion)
{
    const struct
    {
        double minimum, maximum;
        int frames;
        double value;
        int frame;
    } cases[] = {
        { 0, 1, 51, 0.0, 0 },
        { 0, 1, 51, 0.5, 25 },
        { 0, 1, 51, 1.0, 50 },
        { 0, 10, 51, 5.0, 25 },
        { 0, 1, 4, 0.5, 2 }, // 1.5 -> 2
        { 0, 1, 2, 0.5, 0 }, // 0.5 -> 0
        { 0, 1, 101, 0.123, 12 },
    };
    for (const auto& c : cases)
    {
        BrevinKnob knob ("knob");
        knob.setBounds (0, 0, 44, 45);
        knob.setRange (c.minimum, c.maximum, 0.0);
        knob.setImage (testing::makeStrip (c.frames, 10, 10), c.frames);
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (testing::frameShown (knob), c.frame) << c.frames << " frames, value " << c.value;
        // The 10 × 10 frames reach (40, 40) of the 44 × 45 knob only when stretched to its bounds.
        EXPECT_EQ (testing::frameAt (testing::render (knob), 40, 40), c.frame) << "scaled into the bounds";
    }
}

TEST (BrevinKnob, WithoutAPictureItPaintsNothing)
{
    BrevinKnob knob ("knob");
    knob.setBounds (0, 0, 20, 20);
    knob.setValue (0.7);
    EXPECT_EQ (knob.getNumFrames(), 0);
    EXPECT_EQ (testing::frameShown (knob), testing::noFrame);

    // A real strip followed by a null image shows that the null image clears the frames even with
    // a count of 3.
    knob.setImage (testing::makeStrip (3, 20, 20), 3);
    knob.setImage (juce::Image(), 3);
    EXPECT_EQ (knob.getNumFrames(), 0);
    EXPECT_EQ (testing::frameShown (knob), testing::noFrame);
}

TEST (BrevinKnob, KnobKindsKeepTheirStepsAndTheKnobStyle)
{
    BrevinKnob plain ("a");
    BrevinKnob10 ten ("b");
    BrevinKnobMidiLearn learn ("c");
    BrevinOutputFilterHpKnob hp ("d");
    BrevinOutputFilterLpKnob lp ("e");
    BrevinKnobPlusMin10 centred ("f");

    const struct
    {
        juce::Slider* knob;
        double interval;
    } cases[] = {
        { &plain, 0.0 },
        { &ten, 0.001 },
        { &learn, 0.0 },
        { &hp, 0.001 },
        { &lp, 0.001 },
        { &centred, 0.001 },
    };
    for (const auto& c : cases)
    {
        // The trace labels failures with the knob's name, since every kind runs through the same
        // checks.
        SCOPED_TRACE (c.knob->getName().toStdString());
        EXPECT_EQ (c.knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (c.knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE (c.knob->isTextBoxEditable() == false);
        EXPECT_EQ (c.knob->getMinimum(), 0.0);
        EXPECT_EQ (c.knob->getMaximum(), 1.0);
        EXPECT_EQ (c.knob->getInterval(), c.interval);
    }
    EXPECT_EQ (plain.getName(), "a");
}

TEST (BrevinKnob10, ShowsTheValueOnATenScale)
{
    BrevinKnob10 knob ("gain");
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        { 0.5, "5" },
        { 0.123, "1.23" },
        { 1.0, "10" },
        { 0.0, "0" },
        { 0.3, "3" },
        { 0.25, "2.5" },
        { 0.001, "0.01" },
        { 0.1234567, "1.23457" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (knob.getTextFromValue (c.value), juce::String (c.text)) << c.value;
}

// Worked: typed numbers are divided by 10 and clamped, so "7.5" → 0.75 and "10.5" → 1.0. Leading
// '+' signs and spaces, a unit and trailing letters are skipped, and unreadable text gives 0.
// "1e999" is read only as 1, giving 0.1.
TEST (BrevinKnob10, ReadsTypedTextAsTenthsWithinTheRange)
{
    BrevinKnob10 knob ("gain");
    // The suffix is set so that text ending in " dB" or "dB" can be tested.
    knob.setTextValueSuffix (" dB");
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        { "+ 7.5", 0.75 },
        { "7.5", 0.75 },
        { "  7.5", 0.75 },
        { "++ +2", 0.2 },
        { "abc", 0.0 },
        { "5 dB", 0.5 },
        { "6dB", 0.6 },
        { "3.5x", 0.35 },
        // never NaN, never outside 0..1
        { "1e999", 0.1 },
        { "-5", 0.0 },
        { "", 0.0 },
        { "-", 0.0 },
        { ".", 0.0 },
        { "10.5", 1.0 },
        { "99999999999999999999999999999999999999999999999999999", 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (knob.getValueFromText (c.text), c.value) << '"' << c.text << '"';
}

// Worked: at 0.5 the high-pass knob shows 5 + 0.1 × 995 = 104.5 Hz and the low-pass 1000 + 0.1 ×
// 19000 = 2900 Hz, so both laws put the midpoint at a tenth of their span. The centred knob is
// linear: −10 + 0.625 × 20 = 2.5. All show two decimals.
TEST (KnobTextKinds, FilterKnobsShowHertzOnTheirLaw)
{
    BrevinOutputFilterHpKnob hp ("hp");
    BrevinOutputFilterLpKnob lp ("lp");
    BrevinKnobPlusMin10 centred ("c");
    // clang-format off
    const struct { juce::Slider* knob; double value; const char* text; } cases[] = {
        { &hp, 0.0, "5.00 Hz" }, { &hp, 1.0, "1000.00 Hz" }, { &hp, 0.5, "104.50 Hz" },
        { &lp, 0.0, "1000.00 Hz" }, { &lp, 1.0, "20000.00 Hz" }, { &lp, 0.5, "2900.00 Hz" },
        { &centred, 0.0, "-10.00" }, { &centred, 0.5, "0.00" }, { &centred, 1.0, "10.00" }, { &centred, 0.625, "2.50" },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (c.knob->getTextFromValue (c.value), juce::String (c.text)) << c.knob->getName() << " " << c.value;
}

TEST (KnobTextKinds, TypedTextMapsBackThroughTheInverseLawAndStaysInRange)
{
    BrevinOutputFilterHpKnob hp ("hp");
    BrevinOutputFilterLpKnob lp ("lp");
    BrevinKnobPlusMin10 centred ("c");

    for (auto* knob : std::initializer_list<juce::Slider*> { &hp, &lp, &centred })
        for (const double v : { 0.0, 0.25, 0.5, 0.75, 1.0 })
            EXPECT_NEAR (knob->getValueFromText (knob->getTextFromValue (v)), v, 5.0e-5) << knob->getName() << " " << v;

    // clang-format off
    const struct { juce::Slider* knob; const char* text; double value; } cases[] = {
        { &hp, "4", 0.0 }, { &hp, "-100", 0.0 }, { &hp, "abc", 0.0 }, { &hp, "", 0.0 }, { &hp, "5000 Hz", 1.0 },
        { &lp, "500", 0.0 }, { &lp, "abc", 0.0 }, { &lp, "-1e9", 0.0 }, { &lp, "40000", 1.0 },
        { &centred, "-5", 0.25 }, { &centred, "+ 5", 0.75 }, { &centred, "abc", 0.5 }, { &centred, "-50", 0.0 }, { &centred, "50", 1.0 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Text below a knob's floor, above its ceiling or unreadable is clamped. "abc" on the
        // centred knob lands on its midpoint, 0.5.
        const auto v = c.knob->getValueFromText (c.text);
        EXPECT_DOUBLE_EQ (v, c.value) << c.knob->getName() << " \"" << c.text << '"';
    }

    // Whatever is typed: a number in 0..1.
    const char* nasty[] = { "nan", "inf", "-inf", "1e999", "-1e999", "--", "+-+", ",,,", "0x1F", "9999999999999999999999999999999999999999",
                            "-9999999999999999999999999999999999999999" };
    // BrevinKnob10 joins the filter and centred knobs for the out-of-range and non-numeric inputs.
    BrevinKnob10 ten ("ten");
    for (auto* knob : std::initializer_list<juce::Slider*> { &hp, &lp, &centred, &ten })
        for (auto* t : nasty)
        {
            const auto v = knob->getValueFromText (t);
            // The check is written as a range test, so a NaN, which fails every comparison, also
            // fails it.
            EXPECT_TRUE (v >= 0.0 && v <= 1.0) << knob->getName() << " \"" << t << "\" -> " << v;
        }
}

// Counts menu requests instead of opening a popup, so a right press can be checked headless.
struct RecordingMidiLearnKnob : public BrevinKnobMidiLearn
{
    using BrevinKnobMidiLearn::BrevinKnobMidiLearn;
    void showLearnMenu() override { ++menus; }
    int menus = 0;
};

// Collects each action message in order of arrival.
struct ActionRecorder : public juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

TEST (BrevinKnobMidiLearn, MenuOffersLearnAndClear)
{
    // createMenu is static, so the menu can be inspected without a knob.
    const auto menu = BrevinKnobMidiLearn::createMenu();
    juce::StringArray rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Each row is "id text", with "-" for a separator, so the whole menu reads as one string.
        rows.add (item.isSeparator ? juce::String ("-") : juce::String (item.itemID) + " " + item.text);
    }
    EXPECT_EQ (rows.joinIntoString ("|"), "1 Learn|-|2 Clear Controllers");
}

TEST (BrevinKnobMidiLearn, MenuResultsBecomeActionMessagesNamingTheKnob)
{
    BrevinKnobMidiLearn knob ("ampGain");
    ActionRecorder recorder;
    knob.addActionListener (&recorder);

    // Only ids 1 and 2 produce messages; 0 (menu dismissed) and the unknown 7 produce none.
    knob.handleMenuResult (1);
    knob.handleMenuResult (0); // dismissed
    knob.handleMenuResult (2);
    knob.handleMenuResult (7);
    // Action messages are delivered asynchronously, so the message loop must run before they are
    // recorded.
    lurio::testing::runMessageLoopFor (50);

    EXPECT_EQ (recorder.messages.joinIntoString ("|"),
               "BrevinKnobMidiLearn midiLearn paramName:ampGain|BrevinKnobMidiLearn midiClear paramName:ampGain");
    // The listener is removed before the test's locals go out of scope.
    knob.removeActionListener (&recorder);
}

TEST (BrevinKnobMidiLearn, RightPressOpensTheMenuAndMovesNothingOtherPressesDrag)
{
    RecordingMidiLearnKnob knob ("k");
    knob.setBounds (0, 0, 44, 45);
    knob.setValue (0.5, juce::dontSendNotification);
    testing::Mouse mouse (knob);

    mouse.down (20, 20); // a left drag first leaves the slider's drag state behind
    mouse.drag (20, 0);
    mouse.up (20, 0);
    const auto afterLeftDrag = knob.getValue();
    // Dragging upward raises a vertical-drag knob's value.
    EXPECT_GT (afterLeftDrag, 0.5);
    EXPECT_EQ (knob.menus, 0);

    // A right press comes with a drag; the knob must open the menu once and ignore the drag.
    mouse.down (20, 20, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    mouse.drag (20, 40);
    mouse.up (20, 40);
    EXPECT_EQ (knob.menus, 1);
    EXPECT_EQ (knob.getValue(), afterLeftDrag);
}

} // namespace
} // namespace lurio
