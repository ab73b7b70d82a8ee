// The X11 headers and JUCE's X11 access (its display and its dynamically loaded
// Xlib functions) come in only for this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "standalone/FixedWindowHints.h"

#include <algorithm>
#include <vector>

namespace lurio
{

namespace
{
// The Motif window-manager hints, as five longs: flags, functions, decorations, input
// mode, status.
constexpr long motifFunctionsAndDecorations = 1 | 2;
constexpr long functionMove = 4, functionMinimise = 8, functionClose = 32;
constexpr long decorationBorder = 2, decorationTitle = 8, decorationMenu = 16, decorationMinimise = 32;

// The first `count` values of a 32-bit property, or fewer when it is shorter or absent.
std::vector<long> readLongs (::Display* display, ::Window window, Atom property, long count)
{
    auto& x = *juce::X11Symbols::getInstance();
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (property != None
        && x.xGetWindowProperty (display, window, property, 0, count, False, AnyPropertyType, &type, &format, &items, &after, &data) == Success
        && data != nullptr && format == 32)
    {
        const auto* v = reinterpret_cast<const long*> (data); // Xlib hands 32-bit items over as longs
        values.assign (v, v + items);
    }
    if (data != nullptr)
        x.xFree (data);
    return values;
}

void writeLongs (::Display* display, ::Window window, Atom property, Atom type, const std::vector<long>& values)
{
    juce::X11Symbols::getInstance()->xChangeProperty (display, window, property, type, 32, PropModeReplace,
                                                      reinterpret_cast<const unsigned char*> (values.data()),
                                                      (int) values.size());
}
} // namespace

void applyFixedWindowHints (juce::ComponentPeer& peer)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());
    if (display == nullptr || window == 0)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    const auto b = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer.getBounds());
    juce::XWindowSystemUtilities::ScopedXLock lock;

    // WM_NORMAL_HINTS: flags, x, y, width, height, min width and height, max width and
    // height, then increments, aspects, base size and gravity (unused).
    const long sizeFlags = USPosition | USSize | PMinSize | PMaxSize;
    std::vector<long> size { sizeFlags, b.getX(), b.getY(), b.getWidth(), b.getHeight(),
                             b.getWidth(), b.getHeight(), b.getWidth(), b.getHeight() };
    size.resize (18, 0);
    const auto normalHints = x.xInternAtom (display, "WM_NORMAL_HINTS", False);
    const auto current = readLongs (display, window, normalHints, 18);
    const bool limitsSet = current.size() >= 9 && (current[0] & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize)
                           && std::equal (size.begin() + 5, size.begin() + 9, current.begin() + 5);
    if (! limitsSet)
        writeLongs (display, window, normalHints, x.xInternAtom (display, "WM_SIZE_HINTS", False), size);

    // Created here if the window manager has not made it yet: it reads it when it comes.
    const auto motif = x.xInternAtom (display, "_MOTIF_WM_HINTS", False);
    const std::vector<long> motifHints { motifFunctionsAndDecorations, functionMove | functionMinimise | functionClose,
                                         decorationBorder | decorationTitle | decorationMenu | decorationMinimise, 0, 0 };
    if (readLongs (display, window, motif, 5) != motifHints)
        writeLongs (display, window, motif, motif, motifHints);

    x.xFlush (display);
}

} // namespace lurio
