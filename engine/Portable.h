#pragma once

// The few standard-library pieces that the web toolchain's older libc++ lacks (the C++20 <coroutine>
// header, std::bit_cast, std::from_chars for floating point), in one form that every toolchain of the
// project compiles. Nothing is added to namespace std.

#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace engine {

#if __has_include(<coroutine>)
template <class Promise = void> using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
#else
template <class Promise = void> using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
#endif

// The object representation of `from` read as a `To` of the same size.
template <class To, class From> To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "BitCast needs trivially copyable types");
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

// Bit for bit the same value: 0.0 and -0.0 differ, and a NaN equals only a NaN of the same bits. For
// floats and the vectors and quaternions made of them (types without padding).
template <class T> bool SameBits(const T& a, const T& b) noexcept {
    static_assert(std::is_trivially_copyable_v<T>, "SameBits compares object representations");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// std::from_chars for float and double in the general format, independent of the locale: no leading
// white space or '+', the longest number at the front, errc::result_out_of_range when it does not fit.
// A form of its own where the standard library has none; ParseFloatingPoint is that form, for testing.
std::from_chars_result ParseFloatingPoint(const char* first, const char* last, double& value);
std::from_chars_result ParseFloatingPoint(const char* first, const char* last, float& value);

template <class T> std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
    return std::from_chars(first, last, value);
#else
    if constexpr (std::is_floating_point_v<T>)
        return ParseFloatingPoint(first, last, value);
    else
        return std::from_chars(first, last, value);
#endif
}

} // namespace engine
