// Draws every panel picture and writes them as PNG files, the packed blob the
// plug-in embeds, and optionally a contact sheet for review.
//
//   panel_pictures_generator <png folder> --font-dir <folder> [--pack <file>] [--contact-sheet <file>] [--preview <file>]

#include <chrono>
#include <iostream>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "editor/layout/PanelPictures.h"
#include "panel_pictures/Fonts.h"
#include "panel_pictures/PictureSet.h"

namespace
{
// Reports the message on stderr with the tool's name and returns 1, which main passes on as its
// exit code.
int fail (const juce::String& message)
{
    std::cerr << "panel_pictures_generator: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    // Timing starts before JUCE is initialised, so the reported time includes start-up.
    const auto started = std::chrono::steady_clock::now();
    // Kept alive for the whole of main so that fonts and image code run with JUCE's GUI side
    // initialised.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::String outputFolder, fontFolder, packFile, sheetFile, previewFile;
    // An option taking a value consumes the next argument; the first bare argument is the output
    // folder. A second bare argument, an unknown option, or an option with no value after it stops
    // the run. A repeated option keeps its last value.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if ((arg == "--font-dir" || arg == "--pack" || arg == "--contact-sheet" || arg == "--preview") && i + 1 < argc)
        {
            const juce::String value (argv[++i]);
            (arg == "--font-dir" ? fontFolder : arg == "--pack"  ? packFile
                                            : arg == "--preview" ? previewFile
                                                                 : sheetFile) = value;
        }
        else if (outputFolder.isEmpty() && ! arg.startsWith ("--"))
            outputFolder = arg;
        else
            return fail ("unexpected argument " + arg);
    }
    // The output folder and font folder are required; pack, sheet and preview are written only
    // when named.
    if (outputFolder.isEmpty() || fontFolder.isEmpty())
        return fail ("usage: panel_pictures_generator <png folder> --font-dir <folder> [--pack <file>] [--contact-sheet <file>] [--preview <file>]");

    lurio::panelart::Fonts fonts;
    const auto loaded = lurio::panelart::Fonts::load (juce::File (fontFolder), fonts);
    if (loaded.failed())
        return fail (loaded.getErrorMessage());

    const juce::File folder (outputFolder);
    // JUCE's createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
        return fail ("cannot create " + folder.getFullPathName());

    std::vector<juce::Image> pictures;
    std::vector<juce::MemoryBlock> pngs;
    // Pictures are drawn in table order, so pictures and pngs stay index-aligned with
    // pictureTable, as buildPack, drawContactSheet and drawPanelPreview expect. Any failure stops
    // the run, leaving files already written in place.
    for (const auto& info : lurio::layout::pictureTable)
    {
        auto image = lurio::panelart::drawPicture (info.id, fonts);
        juce::MemoryBlock png;
        // encodePicture refuses a picture whose size differs from the table, so one wrong-sized
        // picture aborts the whole run.
        const auto encoded = lurio::panelart::encodePicture (info.id, image, png);
        if (encoded.failed())
            return fail (encoded.getErrorMessage());
        const auto file = folder.getChildFile (juce::String (info.name) + ".png");
        if (! file.replaceWithData (png.getData(), png.getSize()))
            return fail ("cannot write " + file.getFullPathName());
        // Moved only after the file is written, because png's bytes are still needed for it above.
        pngs.push_back (std::move (png));
        pictures.push_back (std::move (image));
    }

    if (packFile.isNotEmpty())
    {
        const auto pack = lurio::panelart::buildPack (pngs);
        if (! juce::File (packFile).replaceWithData (pack.getData(), pack.getSize()))
            return fail ("cannot write " + packFile);
    }

    if (sheetFile.isNotEmpty())
    {
        const auto sheet = lurio::panelart::drawContactSheet (pictures, fonts);
        juce::MemoryBlock png;
        {
            // The inner scope destroys the stream before the block is read, so all of its output
            // is in png.
            juce::MemoryOutputStream out (png, false);
            juce::PNGImageFormat().writeImageToStream (sheet, out);
        }
        if (! juce::File (sheetFile).replaceWithData (png.getData(), png.getSize()))
            return fail ("cannot write " + sheetFile);
    }

    if (previewFile.isNotEmpty())
    {
        const auto preview = lurio::panelart::drawPanelPreview (pictures);
        juce::MemoryBlock png;
        {
            juce::MemoryOutputStream out (png, false);
            juce::PNGImageFormat().writeImageToStream (preview, out);
        }
        if (! juce::File (previewFile).replaceWithData (png.getData(), png.getSize()))
            return fail ("cannot write " + previewFile);
    }

    // Wall-clock seconds since start, printed with two decimals.
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::cout << "panel_pictures_generator: " << pngs.size() << " pictures in " << juce::String (seconds, 2) << " s"
              << std::endl;
    return 0;
}
