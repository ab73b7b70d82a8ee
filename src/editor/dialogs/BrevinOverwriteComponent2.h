#pragma once

// The overwrite question inside the preset saver: after a successful save it closes
// the saver under it too; after a failed one the user is back in the saver.

#include "editor/dialogs/BrevinOverwriteComponent.h"

namespace lurio
{

class BrevinOverwriteComponent2 : public BrevinOverwriteComponent
{
public:
    using BrevinOverwriteComponent::BrevinOverwriteComponent;

    void okClicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinOverwriteComponent2)
};

} // namespace lurio
