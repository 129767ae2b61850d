#pragma once
// C++20 coroutine types under their std names for both standard libraries we build with.
// libstdc++ and newer libc++ have <coroutine>; libc++ 13 (the web build's) keeps the same types in
// <experimental/coroutine>, which clang 14 uses for coroutines written against the std names.
// Include this header instead of <coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
