#pragma once
// Whether this test binary is built with AddressSanitizer (g++ says so with a macro, clang with a feature), for
// tests that play less under it or leave out what it cannot run.

#if defined(__SANITIZE_ADDRESS__)
#define HAUL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HAUL_SANITIZED 1
#endif
#endif

namespace haul::test {
#ifdef HAUL_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
}  // namespace haul::test
