/*
 * Builds two editors on separate processors and checks several things. The process-wide default
 * look is not replaced. Each editor gets a look of its own. Every component except the combo boxes
 * and their labels uses the editor's panel look. Deleting the first editor leaves the second's
 * look, its per-component assignment and its rendered pixels exactly as before.
 */
#include "editor/EditorTestSupport.h"

#include "editor/controls/ControlTestSupport.h"

namespace lurio::test
{
namespace
{
// Bounds are compared first, so the pixel loop can index both images with the same coordinates.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Every component below root that does not use look.
int componentsWithoutLook (juce::Component& root, juce::LookAndFeel& look)
{
    // Counts root itself as well as all its descendants, recursively.
    int count = &root.getLookAndFeel() == &look ? 0 : 1;
    for (auto* c : root.getChildren())
        count += componentsWithoutLook (*c, look);
    return count;
}

TEST (LookAndFeelIsolation, ClosingOneOfTwoEditorsLeavesTheOtherItsLook)
{
    TemporaryEditorFolders folders;
    TornavelLurioAudioProcessor first, second;
    auto one = std::make_unique<TornavelLurioAudioProcessorEditor> (first);
    auto two = std::make_unique<TornavelLurioAudioProcessorEditor> (second);
    two->timerCallback();

    EXPECT_EQ (dynamic_cast<LookAndFeel_BrevinJ5*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "the process-wide default is left alone";
    EXPECT_NE (&one->getLookAndFeel(), &two->getLookAndFeel());
    auto& look = two->getPanelLookAndFeel();
    EXPECT_EQ (&two->getLookAndFeel(), &look);

    // Combo boxes carry a look of their own; everything else takes the editor's.
    int ownLooks = 0;
    for (const auto& r : layout::panelChildren)
        ownLooks += r.kind == layout::ControlKind::comboBox ? 1 : 0;
    // The expected count is twice the number of comboBox rows in the child table.
    EXPECT_EQ (componentsWithoutLook (*two, look), ownLooks * 2) << "each box and its text label";

    const auto before = testing::render (*two);
    // Destroys the first editor before the second one ticks again and is rendered, so anything
    // shared between them would show up as a changed look or image.
    one.reset();
    two->timerCallback();
    EXPECT_EQ (&two->getLookAndFeel(), &look);
    EXPECT_EQ (componentsWithoutLook (*two, look), ownLooks * 2);
    EXPECT_TRUE (sameImage (testing::render (*two), before));
}

} // namespace
} // namespace lurio::test
