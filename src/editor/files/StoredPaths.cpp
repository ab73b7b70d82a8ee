#include "editor/files/StoredPaths.h"

#include <filesystem>
#include <optional>

namespace lurio::storedpaths
{

namespace
{
namespace fs = std::filesystem;

// root joined with a "/"-separated relative path, component by component, so that
// no component is ever mistaken for a full path ("~name", a drive-like "C:").
juce::File joinRelative (const juce::File& root, const juce::String& relative)
{
    if (root == juce::File())
        return {};

    auto path = root.getFullPathName();
    for (const auto& part : juce::StringArray::fromTokens (relative, "/", ""))
    {
        if (part.isEmpty() || part == ".")
            continue;

        if (part == "..")
        {
            const auto slash = path.lastIndexOfChar ('/');
            path = slash > 0 ? path.substring (0, slash) : juce::String ("/");
            continue;
        }

        path = (path.endsWithChar ('/') ? path : path + "/") + part;
    }
    return juce::File (path);
}

juce::File read (const juce::File& root, const juce::String& name)
{
    return name.startsWithChar ('/') ? juce::File (name) : joinRelative (root, name);
}

// The path with every link and "."/".." resolved; parts that do not exist are
// appended by their text. Empty when a link on the way dangles or loops.
std::optional<fs::path> resolvedPath (const juce::File& file)
{
    if (file == juce::File())
        return std::nullopt;

    fs::path existing (file.getFullPathName().toStdString());
    fs::path rest;
    std::error_code ec;
    while (! existing.empty() && existing != existing.root_path())
    {
        const auto status = fs::symlink_status (existing, ec);
        if (! ec && status.type() != fs::file_type::not_found)
            break;
        rest = rest.empty() ? existing.filename() : existing.filename() / rest;
        existing = existing.parent_path();
    }

    auto resolved = fs::canonical (existing, ec);
    if (ec)
        return std::nullopt;
    if (! rest.empty())
        resolved /= rest;
    return resolved.lexically_normal();
}
} // namespace

juce::File resolve (const juce::File& root, const juce::String& name)
{
    if (name.isEmpty())
        return {};

    const auto slashed = name.replaceCharacter ('\\', '/');
    const auto file = read (root, slashed);
    if (slashed != name && ! file.exists())
    {
        const auto literal = read (root, name);
        if (literal.exists())
            return literal;
    }
    return file;
}

juce::String nameFor (const juce::File& root, const juce::File& file)
{
    const auto full = file.getFullPathName();
    if (root == juce::File())
        return full;

    auto prefix = root.getFullPathName();
    if (! prefix.endsWithChar ('/'))
        prefix += "/";

    if (full.length() > prefix.length() && full.startsWith (prefix))
        return full.substring (prefix.length());
    return full;
}

bool isInsideFolder (const juce::File& folder, const juce::File& candidate)
{
    const auto base = resolvedPath (folder);
    const auto path = resolvedPath (candidate);
    if (! base.has_value() || ! path.has_value())
        return false;

    auto b = base->begin();
    auto p = path->begin();
    for (; b != base->end(); ++b, ++p)
    {
        if (b->empty())
            break; // a trailing separator
        if (p == path->end() || *p != *b)
            return false;
    }

    for (; p != path->end(); ++p)
        if (! p->empty())
            return true; // at least one more component
    return false;
}

} // namespace lurio::storedpaths
