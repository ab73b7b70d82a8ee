#pragma once

// Counts the calls of write() the calling thread makes while a piece of code runs,
// whatever code makes them (the test program's, JUCE's, or the loaded plug-in
// bundle's): console and file output, and the messages posted to a JUCE message
// thread, each of which writes a byte to the message queue's socket to wake it.
//
// In a plain build WriteCounter.cpp replaces write() for the whole test program,
// handing every call to the C library's own. A sanitizer run-time intercepts write()
// itself, so sanitizer builds count nothing (writeCounterInstalled() is false there).

namespace lurio::vst3host
{

bool writeCounterInstalled() noexcept;

// Counting is per thread; the count is summed over every counting thread.
void countWritesOnThisThread (bool on) noexcept;
int writesCounted() noexcept;
void resetWriteCount() noexcept;

} // namespace lurio::vst3host
