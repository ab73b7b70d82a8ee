#include "processor/StateTestHelpers.h"

#include "processor/StateDocumentParser.h"

#include <string>

using namespace lurio;
using namespace lurio::statexml;
using lurio::test::wrapText;

namespace
{
juce::String nested (int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return juce::String (s);
}
} // namespace

TEST (StateDocumentParser, AcceptsPlainDocuments)
{
    const char* accepted[] = {
        "<a/>",
        "<a></a>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a x=\"1\"><b>t</b></a>",
        "<?xml version=\"1.0\"?>\r\n<!-- note --><a>\r\n  <b\r\n     y='2'/>\r\n</a>\r\n",
        "<a><![CDATA[<<< & >>>]]></a>",
        "<a x='&lt;&amp;&#60;&#x3C;&QUOT;' y=\"a>b\"/>",
        "<a>1 &gt; 0 &#233;&#x20AC;<!-- <b> -->2</a>",
        "<a></a>trailing garbage <<< is never parsed",
        "<ns:a-b.c_d x.y=\"\"/>",
    };
    for (const char* text : accepted)
    {
        EXPECT_TRUE (isParsableDocumentText (juce::String::fromUTF8 (text))) << text;
        EXPECT_NE (nullptr, juce::parseXML (juce::String::fromUTF8 (text))) << text;
    }
}

TEST (StateDocumentParser, RefusesWhatItCannotVouchFor)
{
    const char* refused[] = {
        "",
        "plain text",
        "<a>",        // unclosed
        "<a><b></a>", // unclosed child
        "<a x=1/>",   // unquoted attribute
        "<a x=\"unterminated/>",
        "< a/>",
        "<a><!-- unterminated</a>",
        "<a><![CDATA[ unterminated</a>",
        "<a>&foo;</a>", // only predefined and numeric references
        "<a x=\"&amp\"/>",
        "<a>&#;</a>",
        "<a>&#x;</a>",
        "<a>&#1234567890123;</a>", // more digits than the parser takes
        "<a>&#x123456789;</a>",
        "<a><!DOCTYPE x></a>",
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", // self-referencing entity
        "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a/>",
        "<a><b =\"1\"/></a>",
        "<a><?pi?>text</a>", // the parser would never return from this one
        "<a><?pi?><b/></a>",
        "<\xc3\xa9/>", // names beyond ASCII
    };
    for (const char* text : refused)
        EXPECT_FALSE (isParsableDocumentText (juce::String::fromUTF8 (text))) << text;
}

TEST (StateDocumentParser, NestingIsBounded)
{
    EXPECT_TRUE (isParsableDocumentText (nested (maxDocumentDepth)));
    EXPECT_FALSE (isParsableDocumentText (nested (maxDocumentDepth + 1)));

    // Deep enough to overflow a thread stack if it reached the recursive parser.
    const auto deep = nested (200000);
    EXPECT_FALSE (isParsableDocumentText (deep));
    const auto block = wrapText (deep);
    EXPECT_EQ (nullptr, parseWrappedDocument (block.getData(), (int) block.getSize()));
}

TEST (StateDocumentParser, WrapperRules)
{
    const juce::String text ("<root x=\"1\"/>");
    const auto good = wrapText (text);
    ASSERT_NE (nullptr, parseWrappedDocument (good.getData(), (int) good.getSize()));

    // A length field larger than the data is cut to the data, as the framework does.
    auto longer = good;
    longer[4] = (char) 0x7f;
    EXPECT_NE (nullptr, parseWrappedDocument (longer.getData(), (int) longer.getSize()));

    auto noMagic = good;
    noMagic[0] = 'X';
    auto zeroLength = good;
    for (int i = 4; i < 8; ++i)
        zeroLength[(size_t) i] = 0;
    auto topBit = good;
    topBit[7] = (char) 0x80;

    for (const auto* block : { &noMagic, &zeroLength, &topBit })
        EXPECT_EQ (nullptr, parseWrappedDocument (block->getData(), (int) block->getSize()));
    EXPECT_EQ (nullptr, parseWrappedDocument (good.getData(), 8));
    EXPECT_EQ (nullptr, parseWrappedDocument (good.getData(), 0));
    EXPECT_EQ (nullptr, parseWrappedDocument (good.getData(), -5));
    EXPECT_EQ (nullptr, parseWrappedDocument (nullptr, 100));
}

TEST (StateDocumentParser, TruncatedCharacterAtTheEndIsSafe)
{
    // The text ends in the lead byte of a four-byte character with no room for
    // the rest; the text conversion must stop at the end of the chunk.
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt (100);
        out.write ("<a/>", 4);
        out.writeByte ((char) 0xf0);
    }
    auto document = parseWrappedDocument (block.getData(), (int) block.getSize());
    ASSERT_NE (nullptr, document);
    EXPECT_EQ (juce::String ("a"), document->getTagName());
}

TEST (StateDocumentParser, PresetFiles)
{
    juce::TemporaryFile temp (".blp");
    const auto file = temp.getFile();
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\r\n<brevinPatch version=\"1.0\"/>\r\n"));
    auto document = parseDocumentFile (file.getFullPathName());
    ASSERT_NE (nullptr, document);
    EXPECT_EQ (juce::String ("brevinPatch"), document->getTagName());

    EXPECT_EQ (nullptr, parseDocumentFile (file.getFileName())); // not an absolute path
    EXPECT_EQ (nullptr, parseDocumentFile (file.getParentDirectory().getFullPathName()));
    EXPECT_EQ (nullptr, parseDocumentFile (file.getFullPathName() + ".missing"));
    EXPECT_EQ (nullptr, parseDocumentFile ({}));

    ASSERT_TRUE (file.replaceWithText (nested (100000)));
    EXPECT_EQ (nullptr, parseDocumentFile (file.getFullPathName()));

    // Larger than any preset: refused without being read.
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.truncate();
        out << "<a>";
        out.writeRepeatedByte (' ', (size_t) maxPresetFileBytes);
        out << "</a>";
    }
    EXPECT_EQ (nullptr, parseDocumentFile (file.getFullPathName()));

    // UTF-16 with a byte-order mark, as the framework reads it.
    {
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.truncate();
        out.writeByte ((char) 0xff);
        out.writeByte ((char) 0xfe);
        for (char c : juce::String ("<brevinPatch/>").toStdString())
        {
            out.writeByte (c);
            out.writeByte (0);
        }
    }
    document = parseDocumentFile (file.getFullPathName());
    ASSERT_NE (nullptr, document);
    EXPECT_EQ (juce::String ("brevinPatch"), document->getTagName());
}
