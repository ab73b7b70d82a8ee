#pragma once

// Stored documents made to be costly: a real state or preset grown by many
// attributes or by one enormous text. Shared by the state tests and the state
// benchmarks. Built through streams, since appending to a string copies it.

#include <cstdio>
#include <cstring>
#include <functional>
#if defined(__GLIBC__)
 #include <malloc.h>
#endif

#include "SanitizerRuntime.h"
#include "processor/PluginProcessor.h"

namespace lurio::test
{

// The text of a default processor's whole-bank state, as its chunk holds it.
inline juce::String stateDocumentText()
{
    TornavelLurioAudioProcessor p;
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

// The text of a default processor's preset file.
inline juce::String presetDocumentText()
{
    TornavelLurioAudioProcessor p;
    return p.createPatchXml (true)->toString();
}

// The text with `count` attributes (" x0=\"1\"", " x1=\"1\"" ...), with as
// many different names as asked (each its own by default), added to the start
// tag of its first Properties element.
inline juce::MemoryBlock withManyAttributes (const juce::String& text, int count, int names = 0)
{
    const int insertAt = text.indexOf ("<Properties") + 11;
    juce::MemoryOutputStream out;
    out << text.substring (0, insertAt);
    for (int i = 0; i < count; ++i)
        out << " x" << (names > 0 ? i % names : i) << "=\"1\"";
    out << text.substring (insertAt);
    return out.getMemoryBlock();
}

// The text with one more attribute whose value is `count` character
// references, added to the start tag of its first Properties element.
inline juce::MemoryBlock withManyReferences (const juce::String& text, int count)
{
    const int insertAt = text.indexOf ("<Properties") + 11;
    juce::MemoryOutputStream out;
    out << text.substring (0, insertAt) << " x=\"";
    for (int i = 0; i < count; ++i)
        out << "&amp;";
    out << "\"" << text.substring (insertAt);
    return out.getMemoryBlock();
}

// The text with `bytes` more characters of plain text in its DeviceName element.
inline juce::MemoryBlock withLongText (const juce::String& text, size_t bytes)
{
    const int insertAt = text.indexOf ("</DeviceName>");
    juce::MemoryOutputStream out;
    out << text.substring (0, insertAt);
    out.writeRepeatedByte ('x', bytes);
    out << text.substring (insertAt);
    return out.getMemoryBlock();
}

// The framework's XML-in-binary wrapper around UTF-8 text.
inline juce::MemoryBlock wrapBytes (const juce::MemoryBlock& utf8)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) utf8.getSize());
    out.write (utf8.getData(), utf8.getSize());
    out.writeByte (0);
    out.flush();
    return block;
}

// What a measured rise may hold besides the work's own allocations: whole pages
// touched, the allocator's bookkeeping, another thread of the test program.
inline constexpr long long memoryRiseSlack = 256 * 1024;

// How far the resident memory of the process rose above its level before
// work() ran, at its highest, in bytes; -1 when the system cannot tell (the
// high-water mark is reset through /proc/self/clear_refs), and under
// ThreadSanitizer, whose shadow of the pages the work touches rises with it by
// more than the work's own memory (and by how much depends on where the allocator
// put them). Free memory the allocator still holds is returned first, so that what
// work() allocates shows as a rise.
inline long long peakMemoryRise (const std::function<void()>& work)
{
#if LURIO_THREAD_SANITIZER
    work();
    return -1;
#else
 #if defined(__GLIBC__)
    malloc_trim (0);
 #endif
    const auto readKilobytes = [] (const char* field) {
        long long kb = -1;
        if (auto* f = std::fopen ("/proc/self/status", "r"))
        {
            char line[256];
            const auto length = std::strlen (field);
            while (std::fgets (line, sizeof (line), f) != nullptr)
                if (std::strncmp (line, field, length) == 0)
                    std::sscanf (line + length, "%lld", &kb);
            std::fclose (f);
        }
        return kb;
    };

    auto* reset = std::fopen ("/proc/self/clear_refs", "w");
    if (reset == nullptr)
        return -1;
    const bool wasReset = std::fputs ("5", reset) >= 0;
    if (std::fclose (reset) != 0 || ! wasReset)
        return -1;

    const auto before = readKilobytes ("VmRSS:");
    work();
    const auto peak = readKilobytes ("VmHWM:");
    if (before < 0 || peak < 0)
        return -1;
    return (peak - before) * 1024;
#endif
}

} // namespace lurio::test
