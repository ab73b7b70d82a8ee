#include "processor/StateTestHelpers.h"

#include "processor/DocumentCounts.h"
#include "processor/StateDocumentParser.h"

#include <functional>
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
    // An empty element is a level too.
    EXPECT_TRUE (isParsableDocumentText (nested (maxDocumentDepth - 1).replace ("<a></a>", "<a><b/></a>")));
    EXPECT_FALSE (isParsableDocumentText (nested (maxDocumentDepth).replace ("<a></a>", "<a><b/></a>")));

    // Deep enough to overflow a thread stack if it reached the recursive parser.
    const auto deep = nested (200000);
    EXPECT_FALSE (isParsableDocumentText (deep));
    const auto block = wrapText (deep);
    EXPECT_EQ (nullptr, parseWrappedDocument (block.getData(), (int) block.getSize()));
}

// The parser decodes UTF-8, and an overlong form decodes to the ASCII
// character it spells: "\xc0\xbc" is a '<' to the parser but not to a scanner
// of bytes, so tags written that way would nest past any bound. A lead byte
// without its continuation bytes makes the parser skip the bytes after it.
TEST (StateDocumentParser, OnlyWellFormedUtf8)
{
    const char* accepted[] = {
        "<a>\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8</a>",             // two-, three- and four-byte characters
        "<a x=\"\xe6\x97\xa5\xe6\x9c\xac\"><!-- \xc3\xa9 --></a>", // in a value and a comment
        "<a><![CDATA[\xf4\x8f\xbf\xbf]]></a>",                     // the last code point
        "<a>\xed\xa0\x80</a>",                                     // a lone surrogate, as the framework writes one
        "<a/>\xf0",                                                // after the root nothing is read
    };
    for (const char* text : accepted)
    {
        const auto string = juce::String::fromUTF8 (text, (int) std::strlen (text));
        EXPECT_TRUE (isParsableDocumentText (string)) << text;
        const auto block = wrapText (string);
        EXPECT_NE (nullptr, parseWrappedDocument (block.getData(), (int) block.getSize())) << text;
    }

    const char* refused[] = {
        "<a>\xc0\xbc"
        "b/></a>",                        // overlong '<': a child element to the parser
        "<a x=\"\xc0\xa2 y=\xc0\xa2\"/>", // overlong '"'
        "<a>\xe0\x80\xbc"
        "b/></a>", // three-byte overlong '<'
        "<a>\xf0\x80\x80\xbc"
        "b/></a>",                                      // four-byte overlong '<'
        "<a><!-- \xc0\xad\xc0\xad\xc0\xbe <b> --></a>", // "-->" spelt overlong
        "<a>\xe2\x82</a>",                              // a lead byte that would swallow "</"
        "<a>\xf0<b/></a>",
        "<a>\x80</a>", // a continuation byte alone
        "<a>\xff</a>",
        "<a>\xf4\x90\x80\x80</a>", // beyond U+10FFFF
        "<a>\xe2\x82",             // ends inside a character
    };
    for (const char* text : refused)
    {
        // Raw bytes, as a host's chunk may hold them.
        juce::MemoryBlock block;
        {
            juce::MemoryOutputStream out (block, false);
            out.writeInt (0x21324356);
            out.writeInt ((int) std::strlen (text));
            out.write (text, std::strlen (text));
            out.writeByte (0);
        }
        ASSERT_FALSE (isParsableDocumentText (juce::String::fromUTF8 (text, (int) std::strlen (text)))) << text;
        EXPECT_EQ (nullptr, parseWrappedDocument (block.getData(), (int) block.getSize())) << text;
    }

    // Deeper than a host thread's stack allows, in overlong tags.
    std::string deep = "<a>";
    for (int i = 0; i < 200000; ++i)
        deep += "\xc0\xbc"
                "a>";
    deep += "</a>";
    EXPECT_FALSE (isParsableDocumentText (juce::String::fromUTF8 (deep.data(), (int) deep.size())));
}

// Each bound refuses a document that goes one past it and accepts one at it;
// the counts are those of the tree the parser builds.
TEST (StateDocumentParser, LimitsBoundEachCount)
{
    const juce::String document = "<?xml version=\"1.0\"?><r a=\"1\" b=\"2\"><s a=\"x&amp;y&#233;z\"><t b=\"3\" c=\"\"/></s>"
                                  "<s a='4'/>text &lt; <!-- <u v=\"1\"/> --></r>";
    auto parsed = juce::parseXML (document);
    ASSERT_NE (nullptr, parsed);
    const auto counts = lurio::test::countsOf (*parsed);
    ASSERT_EQ (4, counts.elements);
    ASSERT_EQ (6, counts.attributes);
    ASSERT_EQ (3, (int) counts.attributeNames.size());
    ASSERT_EQ (3, counts.depth);

    const auto exact = [&] {
        DocumentLimits limits;
        limits.maxBytes = (juce::int64) document.getNumBytesAsUTF8();
        limits.maxDepth = 3;
        limits.maxElements = 4;
        limits.maxAttributes = 6;
        limits.maxAttributeNames = 3; // a, b, c
        // The values as the parser builds them: "1", "2", then "x" (1), "&" (2),
        // "y" (3), "é" (5), "z" (6), then "3", "4"; "" needs no copy.
        limits.maxAttributeCopyBytes = 1 + 1 + (1 + 2 + 3 + 5 + 6) + 1 + 1;
        return limits;
    };
    EXPECT_TRUE (isParsableDocumentText (document, exact()));

    const std::pair<const char*, std::function<void (DocumentLimits&)>> tighter[] = {
        { "bytes", [] (auto& l) { --l.maxBytes; } },
        { "depth", [] (auto& l) { --l.maxDepth; } },
        { "elements", [] (auto& l) { --l.maxElements; } },
        { "attributes", [] (auto& l) { --l.maxAttributes; } },
        { "attribute names", [] (auto& l) { --l.maxAttributeNames; } },
        { "attribute copying", [] (auto& l) { --l.maxAttributeCopyBytes; } },
    };
    for (const auto& [what, tighten] : tighter)
    {
        auto limits = exact();
        tighten (limits);
        EXPECT_FALSE (isParsableDocumentText (document, limits)) << what;
    }

    // CDATA sections become elements of their own.
    auto limits = exact();
    limits.maxElements = 2;
    EXPECT_TRUE (isParsableDocumentText ("<r><![CDATA[x]]></r>", limits));
    EXPECT_FALSE (isParsableDocumentText ("<r><![CDATA[x]]><![CDATA[y]]></r>", limits));
}

// Without limits of its own a text is bounded only in depth, as it always was.
TEST (StateDocumentParser, DefaultLimitsBoundOnlyTheDepth)
{
    juce::MemoryOutputStream out;
    out << "<r";
    for (int i = 0; i < 100000; ++i)
        out << " x" << i << "=\"&amp;\"";
    out << ">";
    for (int i = 0; i < 100000; ++i)
        out << "<e/>";
    out << juce::String::repeatedString ("y", 1 << 20) << "</r>";
    EXPECT_TRUE (isParsableDocumentText (out.toString()));
    EXPECT_FALSE (isParsableDocumentText (out.toString(), stateDocumentLimits));
}

// The largest documents this system writes, every preset name and
// impulse-response path at the longest a path can be and made of characters
// its writer escapes, pass the bounds with room to spare: at half of every
// bound they still pass.
TEST (StateDocumentParser, LargestRealDocumentsPassWithRoomToSpare)
{
    const auto halved = [] (DocumentLimits l) {
        l.maxBytes /= 2;
        l.maxElements /= 2;
        l.maxAttributes /= 2;
        l.maxAttributeNames /= 2;
        l.maxAttributeCopyBytes /= 2;
        return l;
    };

    // 4,095 bytes, the longest path; once of quotes (each written as six
    // bytes), once of three-byte characters (each written as a reference).
    const juce::String quotes = "/" + juce::String::repeatedString ("\"", 4094);
    const juce::String wide = "/" + juce::String::repeatedString (juce::String::fromUTF8 ("\xe6\x97\xa5"), 1364) + "xx";
    for (const auto& path : { quotes, wide })
    {
        ASSERT_EQ (4095, (int) path.getNumBytesAsUTF8());
        TornavelLurioAudioProcessor p;
        lurio::test::fillDistinctTable (p);
        for (int program = 0; program < lurio::numPrograms; ++program)
            for (int c = 0; c < 2; ++c)
            {
                p.getProgram (program).presetName[(size_t) c] = path;
                p.getProgram (program).channel[(size_t) c].texts[0] = path;
            }

        const auto state = p.createPatchXml (false)->toString (juce::XmlElement::TextFormat().singleLine());
        EXPECT_TRUE (isParsableDocumentText (state, halved (stateDocumentLimits))) << state.getNumBytesAsUTF8();
        const auto program = p.createProgramXml()->toString (juce::XmlElement::TextFormat().singleLine());
        EXPECT_TRUE (isParsableDocumentText (program, halved (stateDocumentLimits)));
        const auto preset = p.createPatchXml (true)->toString();
        EXPECT_TRUE (isParsableDocumentText (preset, halved (presetDocumentLimits))) << preset.getNumBytesAsUTF8();
    }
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
        out.writeRepeatedByte (' ', (size_t) presetDocumentLimits.maxBytes);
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
