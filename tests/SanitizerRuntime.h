#pragma once

// LURIO_SANITIZER_RUNTIME is 1 in a build linked with a sanitizer's run-time (address,
// thread or memory): it owns malloc, free, the global operator new and delete and
// pthread_mutex_lock, so the test counters that replace them count through the
// sanitizer's allocator hook there, or not at all.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define LURIO_SANITIZER_RUNTIME 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define LURIO_SANITIZER_RUNTIME 1
 #endif
#endif

// LURIO_THREAD_SANITIZER is 1 under ThreadSanitizer, whose run-time keeps shadow memory
// of its own beside every page the program touches.
#if defined(__SANITIZE_THREAD__)
 #define LURIO_THREAD_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define LURIO_THREAD_SANITIZER 1
 #endif
#endif
