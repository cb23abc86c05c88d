/*
 * Reads floating-point numbers with the results and error codes of from_chars, using the C library
 * for the conversion. NumberEnd first finds how much of the text is a number, and Parse converts a
 * copy of just that part. The two public overloads differ only in the C function they pass in.
 */
#include "engine/Portable.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The word must be given in lower case, as only the text is lowered.
bool StartsWithWord(const char* p, const char* last, std::string_view word) {
    if (last - p < static_cast<std::ptrdiff_t>(word.size())) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(p[i]) != word[i]) return false;
    return true;
}

// The end of the longest number of the general format at `p`; null when there is none.
const char* NumberEnd(const char* p, const char* last) {
    if (p != last && *p == '-') ++p;
    // Tried before "inf", which would match the same text and stop after three characters.
    if (StartsWithWord(p, last, "infinity")) return p + 8;
    if (StartsWithWord(p, last, "inf")) return p + 3;
    if (StartsWithWord(p, last, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (IsDigit(*r) || (Lower(*r) >= 'a' && Lower(*r) <= 'z') || *r == '_'))
                ++r;
            // Without the closing bracket only "nan" counts, so "nan(a" ends after three
            // characters.
            if (r != last && *r == ')') return r + 1;
        }
        return q;
    }
    const char* q = p;
    int digits = 0;
    for (; q != last && IsDigit(*q); ++q)
        ++digits;
    if (q != last && *q == '.') {
        for (++q; q != last && IsDigit(*q); ++q)
            ++digits;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, while "." and "-" do not.
    if (digits == 0) return nullptr;
    if (q != last && Lower(*q) == 'e') {
        const char* e = q + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        // An exponent counts only with a digit in it: "1.5e+x" ends after "1.5".
        if (e != last && IsDigit(*e)) {
            while (e != last && IsDigit(*e))
                ++e;
            q = e;
        }
    }
    return q;
}

template <class T, class Convert>
std::from_chars_result Parse(const char* first, const char* last, T& value, Convert convert) {
    const char* end = NumberEnd(first, last);
    if (end == nullptr) return {first, std::errc::invalid_argument};
    // The C library reads a terminated copy; the checked prefix keeps it to what from_chars accepts.
    const std::string text(first, end);
    // The C library sets errno on a range error but does not clear it on success, so an old ERANGE
    // would be misread below.
    errno = 0;
    char* stop = nullptr;
    const T parsed = convert(text.c_str(), &stop);
    // A conversion that stops short is reported as a failure, not as a shortened value.
    if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    // As with from_chars, the value is left untouched but the end is past the number: "1e999" is
    // consumed whole.
    if (errno == ERANGE) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

} // namespace

std::from_chars_result ParseFloatingPoint(const char* first, const char* last, double& value) {
    return Parse(first, last, value, [](const char* s, char** e) { return std::strtod(s, e); });
}

std::from_chars_result ParseFloatingPoint(const char* first, const char* last, float& value) {
    return Parse(first, last, value, [](const char* s, char** e) { return std::strtof(s, e); });
}

} // namespace engine
