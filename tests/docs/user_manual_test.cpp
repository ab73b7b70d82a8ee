// The user manual as the build typesets it: a PDF of a few A4 pages that names the
// controls and menu items as the panel shows them, the same bytes on every build. The
// words are checked against the panel's own: its parameters' choices, its menu, its
// messages, and the words its button pictures are drawn with.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "FactoryPresets.h"
#include "editor/EditorTestSupport.h"
#include "editor/actions/EditorMessages.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/layout/PanelChildren.h"
#include "editor/menus/BrevinIrMenu.h"

namespace
{
const juce::File manual { LURIO_MANUAL_PDF };

// Runs a program (no shell) and returns its standard output, or nothing when it fails.
std::optional<juce::String> run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return std::nullopt;
    const auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (60000) || process.getExitCode() != 0)
        return std::nullopt;
    return output;
}

// The text of the manual with every run of white space made one space.
juce::String manualText()
{
    const auto text = run ({ "pdftotext", "-enc", "UTF-8", manual.getFullPathName(), "-" });
    EXPECT_TRUE (text.has_value()) << "pdftotext (poppler-utils) could not read the manual";
    return juce::StringArray::fromTokens (text.value_or (""), " \t\r\n\f", "").joinIntoString (" ");
}

// The manual's source by numbered section (".NH 1" and the title line after it).
std::map<juce::String, juce::String> sourceSections()
{
    std::map<juce::String, juce::String> sections;
    const auto lines = juce::StringArray::fromLines (juce::File (LURIO_MANUAL_SOURCE).loadFileAsString());
    juce::String current;
    for (int i = 0; i < lines.size(); ++i)
    {
        if (lines[i].trim() == ".NH 1" && i + 1 < lines.size())
            current = lines[++i].trim();
        else if (current.isNotEmpty())
            sections[current] << lines[i] << "\n";
    }
    return sections;
}

// The words set in bold in a piece of the source.
juce::StringArray boldWords (const juce::String& source)
{
    juce::StringArray words;
    for (auto rest = source; rest.contains ("\\f[B]");)
    {
        rest = rest.fromFirstOccurrenceOf ("\\f[B]", false, false);
        words.add (rest.upToFirstOccurrenceOf ("\\f[", false, false));
    }
    return words;
}

// A word written on a button: capitals and spaces, two letters or more.
bool isButtonWord (const juce::String& word)
{
    return word.length() >= 2 && word.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
}

// The words on the buttons of the panel and of its dialogs, as their pictures show them.
juce::StringArray panelButtonWords()
{
    juce::StringArray words;
    for (const auto& picture : lurio::layout::pictureTable)
        if (picture.id != lurio::layout::titlePictureForNumber (1) && picture.id != lurio::layout::titlePictureForNumber (2))
            words.addIfNotAlreadyThere (lurio::layout::pictureWord (picture.id));
    words.removeEmptyStrings();
    return words;
}

// The words on the buttons of one dialog of the panel (by its name in the panel).
juce::StringArray dialogButtonWords (const char* dialogName)
{
    juce::StringArray words;
    for (const auto& row : lurio::layout::panelChildren)
        if (juce::String (row.name) == dialogName)
        {
            using lurio::layout::buttonPictureForNumber;
            using lurio::layout::pictureWord;
            words.add (pictureWord (buttonPictureForNumber (row.dialog.okPicture)));
            words.add (pictureWord (buttonPictureForNumber (row.dialog.cancelPicture)));
            if (row.dialog.mode == 5) // the save browser's New Folder
                words.add (pictureWord (buttonPictureForNumber (row.dialog.newFolderPicture)));
        }
    return words;
}

// The texts the manual quotes (".Q" lines) in a piece of the source, as they are typeset
// (a straight apostrophe is written "\(aq", as groff would curl a plain one), with where
// each one starts in that piece.
std::vector<std::pair<juce::String, int>> quotes (const juce::String& source)
{
    std::vector<std::pair<juce::String, int>> found;
    for (int at = source.indexOf (".Q \""); at >= 0; at = source.indexOf (at + 1, ".Q \""))
        found.emplace_back (source.substring (at + 4).upToFirstOccurrenceOf ("\"", false, false).replace ("\\(aq", "'"), at);
    return found;
}

// A quoted message rather than a name: a sentence, ending as sentences do.
bool isMessage (const juce::String& quoted)
{
    return quoted.containsChar (' ') && (quoted.endsWithChar ('.') || quoted.endsWithChar ('?') || quoted.endsWithChar ('!'));
}

// Every fixed text the panel and its dialogs show as a message.
juce::StringArray panelMessages()
{
    namespace dm = lurio::dialogmessages;
    return { lurio::messages::irPathTooLong, lurio::messages::unrecognisedWav, dm::irPathTooLong, dm::irUnrecognised,
             dm::overwriteQuestion, dm::newFolderPrompt, dm::folderExists, dm::folderNotCreated, dm::presetNotSaved,
             dm::presetNameTooLong, dm::presetNameUnusable };
}

// The texts a choice parameter offers.
juce::StringArray choicesOf (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName (100) == name)
            return p->getAllValueStrings();
    ADD_FAILURE() << "no parameter " << name;
    return {};
}
} // namespace

TEST (UserManual, IsAPdfOfAFewA4Pages)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (manual.loadFileAsData (bytes)) << manual.getFullPathName();
    ASSERT_GT (bytes.getSize(), 1000u);
    EXPECT_EQ (juce::String ("%PDF-"), juce::String::fromUTF8 ((const char*) bytes.getData(), 5));
    const auto tail = juce::String::fromUTF8 ((const char*) bytes.getData() + bytes.getSize() - 16, 16);
    EXPECT_TRUE (tail.trimEnd().endsWith ("%%EOF")) << tail;

    const auto info = run ({ "pdfinfo", manual.getFullPathName() });
    ASSERT_TRUE (info.has_value()) << "pdfinfo (poppler-utils) could not read the manual";
    const auto field = [&] (const char* name) {
        for (const auto& line : juce::StringArray::fromLines (*info))
            if (line.startsWith (juce::String (name) + ":"))
                return line.fromFirstOccurrenceOf (":", false, false).trim();
        return juce::String();
    };
    const int pages = field ("Pages").getIntValue();
    EXPECT_GE (pages, 3);
    EXPECT_LE (pages, 12);
    EXPECT_TRUE (field ("Page size").contains ("(A4)")) << field ("Page size");
    EXPECT_EQ (juce::String ("Tornavel Lurio User Manual"), field ("Title"));
    EXPECT_EQ (juce::String ("Brevin"), field ("Author"));
}

TEST (UserManual, NamesTheMenusAsThePanelShowsThem)
{
    const auto text = manualText();
    lurio::TornavelLurioAudioProcessor processor;
    juce::StringArray words { "Tornavel Lurio", "Brevin", "Version 1.4.0",
                              // the standalone program's menu
                              "Preference", "Audio Settings",
                              // impulse responses and their messages
                              lurio::BrevinIrMenu::placeholderText, lurio::messages::irPathTooLong,
                              lurio::dialogmessages::irPathTooLong, lurio::messages::unrecognisedWav,
                              // the factory preset folders and where things are installed
                              "Clean", "Crunch", "Lead", "High Gain",
                              "/opt/Brevin/Default Presets/TornavelLurio/Ver.1.0.0",
                              "/opt/Brevin/User Manuals/TornavelLurio Manual.pdf" };
    // The input channels, the oversampling factors, every cabinet (without its " (4 x 12)")
    // and microphone.
    words.addArray (choicesOf (processor, "inChannel"));
    words.addArray (choicesOf (processor, "hiq"));
    for (const auto& cabinet : choicesOf (processor, "cabType1"))
        words.add (cabinet.upToFirstOccurrenceOf (" (", false, false));
    words.addArray (choicesOf (processor, "micType1"));
    EXPECT_GE (words.size(), 14 + 4 + 4 + 5 + 4);

    for (const auto& w : words)
        EXPECT_TRUE (text.contains (w)) << w;
}

// The file menu's section lists the menu's items in the menu's order, as the menu
// writes them.
TEST (UserManual, ListsTheFileMenuAsItIs)
{
    juce::StringArray listed;
    for (const auto& line : juce::StringArray::fromLines (sourceSections()["The file menu"]))
        if (line.startsWith (".IP "))
            listed.addArray (boldWords (line));

    lurio::test::TemporaryEditorFolders folders;
    lurio::TornavelLurioAudioProcessor processor;
    lurio::TornavelLurioAudioProcessorEditor editor (processor);
    editor.stopTimer();
    juce::StringArray items;
    const auto menu = editor.createFileMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            items.add (it.getItem().text);

    EXPECT_EQ (items.size(), 6);
    EXPECT_EQ (listed.joinIntoString (" | "), items.joinIntoString (" | "));
}

// Every button the manual names by its word is named as it reads on the panel, and the
// buttons it tells the user to press in the two file browsers are those browsers' own.
TEST (UserManual, NamesTheButtonsAsTheyRead)
{
    const auto sections = sourceSections();
    ASSERT_EQ (sections.count ("The file menu"), 1u);
    ASSERT_EQ (sections.count ("Loading impulse responses"), 1u);

    const auto onThePanel = panelButtonWords();
    EXPECT_TRUE (onThePanel.contains ("OK") && onThePanel.contains ("SAVE") && onThePanel.contains ("FILE"))
        << onThePanel.joinIntoString (", ");
    for (const auto& [title, source] : sections)
        for (const auto& word : boldWords (source))
            if (isButtonWord (word))
                EXPECT_TRUE (onThePanel.contains (word)) << title << ": " << word;

    // The words of the panel's own controls (FILE, AUTO, ...); any other button word
    // in a browser's section names one of that browser's buttons.
    auto panelControlWords = onThePanel;
    for (int number = 0; number <= 10; ++number)
        panelControlWords.removeString (lurio::layout::pictureWord (lurio::layout::buttonPictureForNumber (number)));

    struct Browser
    {
        const char* section;
        const char* dialog;
    };
    for (const auto& b : { Browser { "Loading impulse responses", "irBrowser_" }, Browser { "The file menu", "savePresetBrowser_" } })
    {
        const auto own = dialogButtonWords (b.dialog);
        ASSERT_FALSE (own.isEmpty()) << b.dialog;
        int named = 0;
        for (const auto& word : boldWords (sections.at (b.section)))
            if (isButtonWord (word) && ! panelControlWords.contains (word))
            {
                ++named;
                EXPECT_TRUE (own.contains (word)) << b.section << ": " << word << " is not on " << b.dialog << " ("
                                                  << own.joinIntoString (", ") << ")";
            }
        EXPECT_GT (named, 0) << b.section;
    }
}

// Every message the manual quotes is one the panel shows, word for word.
TEST (UserManual, QuotesThePanelsMessagesWordForWord)
{
    const auto known = panelMessages();
    int quoted = 0;
    for (const auto& [title, source] : sourceSections())
        for (const auto& [text, at] : quotes (source))
            if (isMessage (text))
            {
                ++quoted;
                EXPECT_TRUE (known.contains (text)) << title << ": \"" << text << "\" is not one of the panel's messages";
            }
    EXPECT_GE (quoted, 3);
}

// The impulse-response messages the manual quotes are those of the way it describes
// just before them: the browser (its load button) or the box's arrows and menu. The
// two say a path too long in words of their own.
TEST (UserManual, QuotesTheImpulseResponseMessagesOfTheWayItDescribes)
{
    const auto sections = sourceSections();
    ASSERT_EQ (sections.count ("Loading impulse responses"), 1u);
    const auto& source = sections.at ("Loading impulse responses");

    struct Way
    {
        const char* name;
        juce::StringArray words; // how the manual names the way
        juce::StringArray messages;
    };
    const Way ways[] = {
        { "the browser", { "browser", "load button" },
          { lurio::dialogmessages::irPathTooLong, lurio::dialogmessages::irUnrecognised } },
        { "the box", { "arrows" }, { lurio::messages::irPathTooLong, lurio::messages::unrecognisedWav } },
    };

    std::map<juce::String, int> quotedPerWay;
    for (const auto& [text, at] : quotes (source))
    {
        if (! isMessage (text))
            continue;
        // The way named last before the quote.
        const Way* described = nullptr;
        int describedAt = -1;
        for (const auto& way : ways)
            for (const auto& word : way.words)
                if (const int named = source.substring (0, at).lastIndexOf (word); named > describedAt)
                    describedAt = named, described = &way;
        ASSERT_NE (described, nullptr) << "\"" << text << "\" follows no description of a way to load a file";
        ++quotedPerWay[described->name];
        EXPECT_TRUE (described->messages.contains (text))
            << "\"" << text << "\" is quoted for " << described->name << ", which says "
            << described->messages.joinIntoString (" / ");
    }
    // The path too long is quoted for both ways, each in its own words.
    for (const auto& way : ways)
        EXPECT_GE (quotedPerWay[way.name], 1) << way.name;
}

TEST (UserManual, ListsEveryFactoryPreset)
{
    const auto text = manualText();
    for (const auto& preset : factory_presets::factoryPresetTable())
        EXPECT_TRUE (text.contains (juce::String (preset.name))) << preset.relativePath();
}

TEST (UserManual, TheSameSourceGivesTheSameBytes)
{
    // The build's own command, into another file.
    const juce::TemporaryFile again (".pdf");
    const juce::StringArray command { LURIO_CMAKE_COMMAND,
                                      "-DGROFF=" LURIO_GROFF,
                                      "-DSOURCE=" LURIO_MANUAL_SOURCE,
                                      "-DOUTPUT=" + again.getFile().getFullPathName(),
                                      "-DDATE=" LURIO_MANUAL_DATE,
                                      "-P", LURIO_MANUAL_SCRIPT };
    ASSERT_TRUE (run (command).has_value()) << command.joinIntoString (" ");

    juce::MemoryBlock built, rebuilt;
    ASSERT_TRUE (manual.loadFileAsData (built));
    ASSERT_TRUE (again.getFile().loadFileAsData (rebuilt));
    EXPECT_TRUE (built == rebuilt);
}
