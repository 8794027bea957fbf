// The standard library pieces an older C++ library (the web toolchain's) keeps elsewhere or
// lacks: coroutines under std::experimental, bit_cast, and text conversions of floating-point
// numbers.
// With a complete library this is <coroutine> alone.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <version>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

// Reads a decimal number as from_chars does: no leading space or '+', the longest number
// that fits, the input left as it was when nothing does.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    char text[128];
    const size_t length = static_cast<size_t>(last - first);
    if (length == 0 || length >= sizeof text || *first == '+' || *first == ' ' || *first == '\t' ||
        *first == '\n') {
        return {first, errc::invalid_argument};
    }
    memcpy(text, first, length);
    text[length] = '\0';
    // strtod reads hexadecimal too; from_chars stops at the x of "0x1p3".
    const char* digits = text[0] == '-' ? text + 1 : text;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        text[digits - text + 1] = '\0';
    }
    char* end = nullptr;
    errno = 0;
    const double read = strtod(text, &end);
    if (end == text) {
        return {first, errc::invalid_argument};
    }
    const char* past = first + (end - text);
    if (errno == ERANGE && std::isinf(read)) {
        return {past, errc::result_out_of_range};
    }
    value = read;
    return {past, errc{}};
}

// The shortest text that reads back as the same float.
inline to_chars_result to_chars(char* first, char* last, float value) {
    char text[64];
    int length = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        length = snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (strtof(text, nullptr) == value) {
            break;
        }
    }
    if (length < 0 || length > last - first) {
        return {last, errc::value_too_large};
    }
    memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc{}};
}

}  // namespace std
#endif
