/*
 * Overrides OK so that a successful save also hides the file browser holding this question as its
 * parent.
 */
#include "editor/dialogs/BrevinOverwriteComponent2.h"

#include "editor/dialogs/BrevinFileBrowser.h"

namespace lurio
{

void BrevinOverwriteComponent2::okClicked()
{
    if (! saveTarget())
        return;

    if (auto* browser = dynamic_cast<BrevinFileBrowser*> (getParentComponent()))
        browser->hide();
}

} // namespace lurio
