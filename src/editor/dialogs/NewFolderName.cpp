/*
 * Turns typed text into a folder name and joins that name to a parent folder's path.
 */
#include "editor/dialogs/NewFolderName.h"

namespace lurio
{

juce::String newFolderName (const juce::String& typed)
{
    const auto name = juce::File::createLegalFileName (typed);
    if (name == "." || name == "..")
        return {};
    return name;
}

juce::File newFolderIn (const juce::File& parent, const juce::String& name)
{
    if (parent == juce::File() || name.isEmpty())
        return {};

    auto path = parent.getFullPathName();
    // A separator is added only when missing, so a root such as "/" gives "/name", not "//name".
    if (! path.endsWithChar (juce::File::getSeparatorChar()))
        path += juce::File::getSeparatorString();
    return juce::File (path + name);
}

} // namespace lurio
