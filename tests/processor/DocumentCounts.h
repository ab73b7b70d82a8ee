#pragma once

// What a parsed document holds, counted as the document scanner bounds it:
// its elements (text elements apart), attributes, different attribute names
// and depth. Shared by the parser tests and the state fuzzer.

#include <algorithm>
#include <set>

#include <juce_core/juce_core.h>

namespace lurio::test
{

struct DocumentCounts
{
    int elements = 0;
    int attributes = 0;
    int depth = 0;
    std::set<juce::String> attributeNames;
};

inline void addCounts (const juce::XmlElement& e, DocumentCounts& counts, int level = 1)
{
    ++counts.elements;
    counts.attributes += e.getNumAttributes();
    counts.depth = std::max (counts.depth, level);
    for (int i = 0; i < e.getNumAttributes(); ++i)
        counts.attributeNames.insert (e.getAttributeName (i));
    for (auto* child : e.getChildIterator())
        if (! child->isTextElement())
            addCounts (*child, counts, level + 1);
}

inline DocumentCounts countsOf (const juce::XmlElement& root)
{
    DocumentCounts counts;
    addCounts (root, counts);
    return counts;
}

} // namespace lurio::test
