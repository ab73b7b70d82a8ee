#include "standalone/WindowPlacement.h"

#include <algorithm>
#include <climits>

namespace lurio
{

namespace
{
// Length of the overlap of [a, a + lengthA) and [b, b + lengthB).
std::int64_t overlap (std::int64_t a, std::int64_t lengthA, std::int64_t b, std::int64_t lengthB)
{
    return std::max<std::int64_t> (0, std::min (a + lengthA, b + lengthB) - std::max (a, b));
}

// Distance from a point to an interval [b, b + length), along one axis.
double distance (double point, std::int64_t b, std::int64_t length)
{
    if (point < (double) b)
        return (double) b - point;
    const auto end = (double) (b + length);
    return point > end ? point - end : 0.0;
}

// The start within [b, b + length) nearest to `a` for a length of `size`; b when it
// does not fit.
int within (std::int64_t a, int size, int b, int length)
{
    if (size >= length)
        return b;
    return (int) std::clamp<std::int64_t> (a, b, (std::int64_t) b + length - size);
}
} // namespace

juce::Point<int> placeWhollyOnAScreen (std::int64_t x, std::int64_t y, int width, int height,
                                       const juce::Array<juce::Rectangle<int>>& screens)
{
    // Far beyond any screen: no arithmetic below may overflow.
    constexpr std::int64_t limit = std::int64_t (1) << 40;
    x = std::clamp (x, -limit, limit);
    y = std::clamp (y, -limit, limit);
    width = std::max (width, 1);
    height = std::max (height, 1);

    if (screens.isEmpty())
        return { (int) std::clamp<std::int64_t> (x, INT_MIN, INT_MAX), (int) std::clamp<std::int64_t> (y, INT_MIN, INT_MAX) };

    const juce::Rectangle<int>* best = nullptr;
    std::int64_t bestArea = 0;
    double bestDistance = 0.0;
    for (const auto& screen : screens)
    {
        const auto area = overlap (x, width, screen.getX(), screen.getWidth()) * overlap (y, height, screen.getY(), screen.getHeight());
        const double dx = distance ((double) x + width / 2.0, screen.getX(), screen.getWidth());
        const double dy = distance ((double) y + height / 2.0, screen.getY(), screen.getHeight());
        const double away = dx * dx + dy * dy;
        if (best == nullptr || area > bestArea || (area == 0 && bestArea == 0 && away < bestDistance))
        {
            best = &screen;
            bestArea = area;
            bestDistance = away;
        }
    }
    return { within (x, width, best->getX(), best->getWidth()), within (y, height, best->getY(), best->getHeight()) };
}

} // namespace lurio
