#pragma once

// The maker's addresses the panel points to. Placeholders on a reserved example
// domain until the maker has real ones.

namespace lurio::links
{

// Opened by the file menu's "Brevin Website".
inline constexpr const char* website = "https://www.brevin.example/";

// Named in the message about a preset made by a newer version.
inline constexpr const char* downloadLocation = "https://www.brevin.example/downloads/";

} // namespace lurio::links
