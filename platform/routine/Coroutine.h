#pragma once

// The C++20 coroutine library. Older libc++ releases (the one Emscripten 3.1.6 ships) have it only
// as <experimental/coroutine>, where the compiler also finds it; the names used here are brought
// into std so the rest of the code is written once.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
