#pragma once
// BOOKDISK_TEST_ASAN is defined in a build with AddressSanitizer, which
// reserves more address space than a test's memory limit on a child allows.

#if defined(__SANITIZE_ADDRESS__)
#define BOOKDISK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOOKDISK_TEST_ASAN 1
#endif
#endif
