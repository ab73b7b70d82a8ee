// Takes the picture of an X11 window as the X server shows it, writes it as a PNG file
// and says how many of its pixels have a given colour: a test can then see whether a
// program shows something of that colour (a notice) without knowing where.
//
//   window_snapshot <window id> <png file> <RRGGBB>
//
// Prints "<count> pixels of #RRGGBB in <width>x<height>". The window must be mapped.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

bool writePng (const char* path, int width, int height, const std::vector<unsigned char>& rgb)
{
    FILE* file = std::fopen (path, "wb");
    if (file == nullptr)
        return false;

    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;
    bool ok = info != nullptr;

    if (ok && setjmp (png_jmpbuf (png)) == 0)
    {
        png_init_io (png, file);
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                      PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info (png, info);
        for (int y = 0; y < height; ++y)
            png_write_row (png, rgb.data() + (size_t) y * (size_t) width * 3);
        png_write_end (png, nullptr);
    }
    else
    {
        ok = false;
    }

    png_destroy_write_struct (&png, info != nullptr ? &info : nullptr);
    return std::fclose (file) == 0 && ok;
}

unsigned char channel (unsigned long pixel, unsigned long mask)
{
    return mask == 0 ? 0 : (unsigned char) ((pixel & mask) >> __builtin_ctzl (mask));
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s <window id> <png file> <RRGGBB>\n", argv[0]);
        return 2;
    }

    char* end = nullptr;
    const auto window = (Window) std::strtoul (argv[1], &end, 0);
    const auto colour = std::strtoul (argv[3], nullptr, 16);

    if (end == argv[1] || *end != '\0' || window == 0 || std::strlen (argv[3]) != 6)
    {
        std::fprintf (stderr, "bad arguments\n");
        return 2;
    }

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "cannot open the display\n");
        return 1;
    }

    XWindowAttributes attributes {};
    XImage* image = nullptr;

    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
        image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes,
                           ZPixmap);

    if (image == nullptr)
    {
        std::fprintf (stderr, "cannot read the window 0x%lx (not shown?)\n", (unsigned long) window);
        XCloseDisplay (display);
        return 1;
    }

    const int width = attributes.width, height = attributes.height;
    std::vector<unsigned char> rgb ((size_t) width * (size_t) height * 3);
    long count = 0;

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            // A TrueColor visual with 8 bits for each of red, green and blue, as Xvfb's
            // 24-bit screens have.
            const auto r = channel (pixel, image->red_mask);
            const auto g = channel (pixel, image->green_mask);
            const auto b = channel (pixel, image->blue_mask);
            auto* p = rgb.data() + ((size_t) y * (size_t) width + (size_t) x) * 3;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            if (((unsigned long) r << 16 | (unsigned long) g << 8 | b) == colour)
                ++count;
        }

    XDestroyImage (image);
    XCloseDisplay (display);

    if (! writePng (argv[2], width, height, rgb))
    {
        std::fprintf (stderr, "cannot write %s\n", argv[2]);
        return 1;
    }

    std::printf ("%ld pixels of #%06lx in %dx%d\n", count, colour, width, height);
    return 0;
}
