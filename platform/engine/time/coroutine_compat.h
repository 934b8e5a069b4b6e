#pragma once
// <coroutine>, or where the standard library has only the coroutine TS header (the libc++ of the browser
// build's toolchain), that header's types under their standard names. The compiler then warns that the TS
// traits are deprecated; the browser build turns that one warning off.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
