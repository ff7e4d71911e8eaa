// The x87's 80-bit extended format in software: a 64-bit significand with
// its integer bit explicit, a 15-bit exponent, rounding to nearest even,
// subnormals, infinities and NaNs as the x87 makes them. Only what the
// solver uses: + - * /, comparisons, exact conversions from int, float and
// double, correctly rounded conversions to float and double. Each result is
// bit for bit the one the x87 gives at 64-bit precision.
#pragma once

#include <bit>
#include <cstdint>

struct soft_ext {
    uint64_t m;  // significand, bit 63 the integer bit
    uint16_t se; // sign in bit 15, biased exponent below

    soft_ext() = default;
    constexpr soft_ext(uint64_t m_, uint16_t se_) : m(m_), se(se_) {}
    soft_ext(int i);
    soft_ext(float f);
    soft_ext(double d);
    explicit operator float() const;
    explicit operator double() const;

    soft_ext &operator+=(soft_ext b);
    soft_ext &operator-=(soft_ext b);
    soft_ext &operator*=(soft_ext b);
    soft_ext &operator/=(soft_ext b);
};

namespace soft_ext_detail {

typedef unsigned __int128 u128;

constexpr int bias = 16383;
constexpr int exp_max = 0x7fff; // infinities and NaNs
constexpr uint64_t top = 1ull << 63;
constexpr uint64_t quiet = 1ull << 62;
// The x87's default NaN, its "indefinite": negative, quiet, no payload.
constexpr soft_ext indefinite = {top | quiet, 0xffff};

inline int exponent(soft_ext a) { return a.se & exp_max; }
inline uint16_t sign(soft_ext a) { return a.se & 0x8000; }
inline bool is_nan(soft_ext a) { return exponent(a) == exp_max && a.m != top; }
inline bool is_zero(soft_ext a) { return exponent(a) == 0 && a.m == 0; }
inline soft_ext make(uint16_t sign, int exp, uint64_t m)
{
    return soft_ext(m, (uint16_t)(sign | exp));
}

// A finite nonzero operand as a significand with its top bit set and an
// exponent that goes below 1 for a subnormal.
struct unpacked {
    uint64_t m;
    int exp;
};
inline unpacked unpack(soft_ext a)
{
    int e = exponent(a);
    if (e != 0)
        return {a.m, e};
    int shift = std::countl_zero(a.m);
    return {a.m << shift, 1 - shift};
}

// Rounding: `rest` is what lies below the last kept bit, as a fraction of
// 2^64 of it. Only its comparison with one half and whether it is zero
// matter, so a caller may keep less than all of it. No branch: which way
// it goes is as good as random.
inline uint64_t round_up(uint64_t kept, uint64_t rest)
{
    return (uint64_t)(rest > top) | ((uint64_t)(rest == top) & kept);
}

// Results beyond the largest finite value or below the smallest normal.
[[gnu::noinline]] inline soft_ext pack_outside(uint16_t sign, int exp, uint64_t hi, uint64_t lo)
{
    if (exp >= exp_max)
        return make(sign, exp_max, top);
    int shift = 1 - exp;
    if (shift > 64)
        return make(sign, 0, 0);
    uint64_t kept = shift == 64 ? 0 : hi >> shift;
    uint64_t rest = hi << (64 - shift) | (lo != 0);
    kept += round_up(kept, rest);
    return make(sign, kept >> 63, kept); // rounded up to the smallest normal
}

// (hi + lo / 2^64) * 2^(exp - bias - 63), hi with its top bit set, rounded
// once into the format.
inline soft_ext pack(uint16_t sign, int exp, uint64_t hi, uint64_t lo)
{
    if (exp >= 1 && exp < exp_max) {
        uint64_t up = round_up(hi, lo);
        hi += up;
        if (hi < up) {
            hi = top; // carried out: up an exponent, to infinity past the largest
            exp++;
        }
        return make(sign, exp, hi);
    }
    return pack_outside(sign, exp, hi, lo);
}

// A 128-bit magnitude w * 2^(exp - bias - 127), w nonzero, into the format.
inline soft_ext pack_wide(uint16_t sign, int exp, u128 w)
{
    uint64_t hi = (uint64_t)(w >> 64);
    int shift = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero((uint64_t)w);
    w <<= shift;
    return pack(sign, exp - shift, (uint64_t)(w >> 64), (uint64_t)w);
}

inline bool is_inf(soft_ext a) { return exponent(a) == exp_max && a.m == top; }
inline soft_ext quieted(soft_ext a) { return soft_ext(a.m | quiet, a.se); }

// The x87's choice between NaN operands: a quiet one over a signaling one,
// then the larger significand, then the positive one.
inline soft_ext propagate(soft_ext a, soft_ext b)
{
    if (!is_nan(b))
        return quieted(a);
    if (!is_nan(a))
        return quieted(b);
    if ((a.m & quiet) != (b.m & quiet))
        return (a.m & quiet) ? a : b;
    if (a.m != b.m)
        return quieted(a.m > b.m ? a : b);
    return quieted(sign(a) ? b : a);
}

[[gnu::noinline]] inline soft_ext add_special(soft_ext a, soft_ext b)
{
    if (is_inf(a) && is_inf(b))
        return sign(a) == sign(b) ? a : indefinite;
    if (is_inf(a) || is_zero(b))
        return is_zero(a) ? make(sign(a) & sign(b), 0, 0) : a;
    return b;
}

[[gnu::noinline]] inline soft_ext mul_special(soft_ext a, soft_ext b)
{
    if (is_nan(a) || is_nan(b))
        return propagate(a, b);
    uint16_t s = sign(a) ^ sign(b);
    if (is_inf(a) || is_inf(b))
        return is_zero(a) || is_zero(b) ? indefinite : make(s, exp_max, top);
    return make(s, 0, 0);
}

[[gnu::noinline]] inline soft_ext div_special(soft_ext a, soft_ext b)
{
    if (is_nan(a) || is_nan(b))
        return propagate(a, b);
    uint16_t s = sign(a) ^ sign(b);
    if ((is_inf(a) && is_inf(b)) || (is_zero(a) && is_zero(b)))
        return indefinite;
    if (is_inf(a) || is_zero(b))
        return make(s, exp_max, top);
    return make(s, 0, 0);
}

// Operands that are zero, infinite or NaN leave the common path.
inline bool ordinary(soft_ext a)
{
    return (unsigned)(exponent(a) - 1) < exp_max - 1 || (exponent(a) == 0 && a.m != 0);
}

// a + b or, with `flip` the sign bit, a - b; a NaN keeps its sign either way.
[[gnu::noinline]] inline soft_ext add_general(soft_ext a, soft_ext b, uint16_t flip)
{
    if (!ordinary(a) || !ordinary(b)) {
        if (is_nan(a) || is_nan(b))
            return propagate(a, b);
        return add_special(a, soft_ext(b.m, b.se ^ flip));
    }
    b.se ^= flip;
    // a the larger in magnitude
    if (exponent(a) < exponent(b) || (exponent(a) == exponent(b) && a.m < b.m)) {
        soft_ext t = a;
        a = b;
        b = t;
    }
    unpacked x = unpack(a), y = unpack(b);
    int d = x.exp - y.exp;
    u128 wa = (u128)x.m << 63;
    u128 wb = (u128)y.m << 63;
    if (d >= 127)
        wb = 1; // only whether anything was there matters
    else if (d > 0)
        wb = (wb >> d) | ((wb << (128 - d)) != 0);
    if (sign(a) == sign(b))
        return pack_wide(sign(a), x.exp + 1, wa + wb);
    if (wa == wb)
        return make(0, 0, 0); // an exact zero difference is +0
    return pack_wide(sign(a), x.exp + 1, wa - wb);
}

inline bool normal(soft_ext a) { return (unsigned)(exponent(a) - 1) < exp_max - 1; }

// The common case of a sum: two normal operands less than 64 places apart,
// whose exact sum fits two words.
inline soft_ext add(soft_ext a, soft_ext b, uint16_t flip)
{
    if (!normal(a) || !normal(b)) {
        // a zero beside a normal value, as counts of 0 make, is frequent
        if (is_zero(b) && normal(a))
            return a;
        if (is_zero(a) && normal(b))
            return soft_ext(b.m, b.se ^ flip);
        return add_general(a, b, flip);
    }
    int d = exponent(a) - exponent(b);
    if (d < 0 || (d == 0 && a.m < b.m)) {
        soft_ext t = a;
        a = soft_ext(b.m, b.se ^ flip);
        b = soft_ext(t.m, t.se ^ flip);
        d = -d;
    }
    if (d >= 64)
        return add_general(a, b, flip);
    // exact in 127 bits: b's last bit lands at or above bit 0
    u128 wa = (u128)a.m << 63, wb = ((u128)b.m << 63) >> d;
    if (((a.se ^ b.se ^ flip) & 0x8000) == 0)
        return pack_wide(sign(a), exponent(a) + 1, wa + wb);
    if (wa == wb)
        return make(0, 0, 0); // an exact zero difference is +0
    return pack_wide(sign(a), exponent(a) + 1, wa - wb);
}

[[gnu::noinline]] inline soft_ext mul_general(soft_ext a, soft_ext b)
{
    if (!ordinary(a) || !ordinary(b))
        return mul_special(a, b);
    unpacked x = unpack(a), y = unpack(b);
    return pack_wide(sign(a) ^ sign(b), x.exp + y.exp - bias + 1, (u128)x.m * y.m);
}

inline soft_ext mul(soft_ext a, soft_ext b)
{
    if (!normal(a) || !normal(b)) {
        if ((is_zero(a) && normal(b)) || (is_zero(b) && normal(a)))
            return make(sign(a) ^ sign(b), 0, 0);
        return mul_general(a, b);
    }
    u128 p = (u128)a.m * b.m;
    uint64_t hi = (uint64_t)(p >> 64), lo = (uint64_t)p;
    int exp = exponent(a) + exponent(b) - bias + 1;
    if (!(hi & top)) {
        hi = hi << 1 | lo >> 63;
        lo <<= 1;
        exp--;
    }
    return pack(sign(a) ^ sign(b), exp, hi, lo);
}

inline soft_ext div(soft_ext a, soft_ext b)
{
    if (!ordinary(a) || !ordinary(b)) {
        if (is_zero(a) && normal(b))
            return make(sign(a) ^ sign(b), 0, 0);
        return div_special(a, b);
    }
    unpacked x = unpack(a), y = unpack(b);
    // A quotient of 64 bits with its top bit set; the remainder, against
    // half the divisor, stands in for the bits below it.
    int exp = x.exp - y.exp + bias;
    u128 n = (u128)x.m << 63;
    if (x.m < y.m) {
        n <<= 1;
        exp--;
    }
    uint64_t q = (uint64_t)(n / y.m);
    uint64_t r = (uint64_t)(n - (u128)q * y.m);
    uint64_t half = y.m - r;
    uint64_t rest = (uint64_t)(r >= half) << 63 | ((uint64_t)(r != half) & (uint64_t)(r != 0));
    return pack(sign(a) ^ sign(b), exp, q, rest);
}

// Magnitudes in the order of their values: exponent above significand.
inline u128 magnitude(soft_ext a) { return (u128)exponent(a) << 64 | a.m; }

inline bool equal(soft_ext a, soft_ext b)
{
    if (is_nan(a) || is_nan(b))
        return false;
    return (a.se == b.se && a.m == b.m) || (is_zero(a) && is_zero(b));
}

inline bool less(soft_ext a, soft_ext b)
{
    if (is_nan(a) || is_nan(b) || (is_zero(a) && is_zero(b)))
        return false;
    if (sign(a) != sign(b))
        return sign(a) != 0;
    return sign(a) ? magnitude(b) < magnitude(a) : magnitude(a) < magnitude(b);
}

// From a binary interchange format of `bits` significand bits (the hidden
// one counted) and `ebits` exponent bits; exact.
template <int bits, int ebits> [[gnu::noinline]] soft_ext widen_general(uint64_t v)
{
    constexpr int fbits = bits - 1;
    constexpr int emax = (1 << ebits) - 1;
    constexpr int fbias = emax / 2;
    uint16_t s = (uint16_t)(v >> (fbits + ebits) << 15);
    int e = (int)(v >> fbits) & emax;
    uint64_t f = v & ((1ull << fbits) - 1);
    if (e != 0 && e != emax)
        return make(s, e - fbias + bias, (f | 1ull << fbits) << (64 - bits));
    if (e == emax)
        return make(s, exp_max, f == 0 ? top : top | quiet | f << (64 - bits));
    if (f == 0)
        return make(s, 0, 0);
    int shift = std::countl_zero(f);
    return make(s, bias + 63 - (fbits + fbias - 1) - shift, f << shift);
}

// Into that format, rounded to nearest even: subnormal results, overflow
// to infinity; a NaN keeps its sign and the top of its payload, quieted.
template <int bits, int ebits> [[gnu::noinline]] uint64_t narrow_general(soft_ext a)
{
    constexpr int fbits = bits - 1;
    constexpr int emax = (1 << ebits) - 1;
    constexpr int fbias = emax / 2;
    uint64_t s = (uint64_t)(sign(a) >> 15) << (fbits + ebits);
    if (exponent(a) == exp_max) {
        if (a.m == top)
            return s | (uint64_t)emax << fbits;
        return s | (uint64_t)emax << fbits | 1ull << (fbits - 1) | (a.m & ~top) >> (64 - bits);
    }
    if (is_zero(a))
        return s;
    unpacked x = unpack(a);
    int e = x.exp - bias + fbias; // the biased exponent there
    if (e >= emax)
        return s | (uint64_t)emax << fbits;
    int shift = 64 - bits;
    if (e < 1) {
        shift += 1 - e;
        if (shift > 64)
            return s;
        e = 1;
    }
    uint64_t kept = shift == 64 ? 0 : x.m >> shift;
    uint64_t v = ((uint64_t)(e - 1) << fbits) + kept + round_up(kept, x.m << (64 - shift));
    if (v >= (uint64_t)emax << fbits)
        return s | (uint64_t)emax << fbits;
    return s | v;
}

template <int bits, int ebits> inline soft_ext widen(uint64_t v)
{
    constexpr int fbits = bits - 1;
    constexpr int emax = (1 << ebits) - 1;
    constexpr int fbias = emax / 2;
    int e = (int)(v >> fbits) & emax;
    uint16_t s = (uint16_t)(v >> (fbits + ebits) << 15);
    if (e == 0 || e == emax) {
        if ((v << (64 - fbits - ebits)) == 0)
            return make(s, 0, 0); // zero, frequent enough to stay inline
        return widen_general<bits, ebits>(v);
    }
    return make(s, e - fbias + bias, (v | 1ull << fbits) << (64 - bits));
}

// A normal result there from a normal operand, or the general way.
template <int bits, int ebits> inline uint64_t narrow(soft_ext a)
{
    constexpr int fbits = bits - 1;
    constexpr int emax = (1 << ebits) - 1;
    constexpr int fbias = emax / 2;
    unsigned e = exponent(a) - bias + fbias - 1; // the biased exponent there, less one
    if (e >= emax - 2u)
        return narrow_general<bits, ebits>(a);
    uint64_t kept = a.m >> (64 - bits);
    uint64_t v = ((uint64_t)e << fbits) + kept + round_up(kept, a.m << bits);
    return (uint64_t)(sign(a) >> 15) << (fbits + ebits) | v;
}

inline soft_ext from_int(int i)
{
    uint64_t u = i < 0 ? 0 - (uint64_t)i : (uint64_t)i;
    if (u == 0)
        return make(0, 0, 0);
    int shift = std::countl_zero(u);
    return make(i < 0 ? 0x8000 : 0, bias + 63 - shift, u << shift);
}

} // namespace soft_ext_detail

inline soft_ext::soft_ext(int i) : soft_ext(soft_ext_detail::from_int(i)) {}
inline soft_ext::soft_ext(float f)
    : soft_ext(soft_ext_detail::widen<24, 8>(std::bit_cast<uint32_t>(f)))
{
}
inline soft_ext::soft_ext(double d)
    : soft_ext(soft_ext_detail::widen<53, 11>(std::bit_cast<uint64_t>(d)))
{
}
inline soft_ext::operator float() const
{
    return std::bit_cast<float>((uint32_t)soft_ext_detail::narrow<24, 8>(*this));
}
inline soft_ext::operator double() const
{
    return std::bit_cast<double>(soft_ext_detail::narrow<53, 11>(*this));
}

inline soft_ext operator+(soft_ext a, soft_ext b) { return soft_ext_detail::add(a, b, 0); }
inline soft_ext operator-(soft_ext a, soft_ext b) { return soft_ext_detail::add(a, b, 0x8000); }
inline soft_ext operator-(soft_ext a)
{
    a.se ^= 0x8000;
    return a;
}
inline soft_ext operator*(soft_ext a, soft_ext b) { return soft_ext_detail::mul(a, b); }
inline soft_ext operator/(soft_ext a, soft_ext b) { return soft_ext_detail::div(a, b); }
inline soft_ext &soft_ext::operator+=(soft_ext b) { return *this = *this + b; }
inline soft_ext &soft_ext::operator-=(soft_ext b) { return *this = *this - b; }
inline soft_ext &soft_ext::operator*=(soft_ext b) { return *this = *this * b; }
inline soft_ext &soft_ext::operator/=(soft_ext b) { return *this = *this / b; }

inline bool operator==(soft_ext a, soft_ext b) { return soft_ext_detail::equal(a, b); }
inline bool operator!=(soft_ext a, soft_ext b) { return !soft_ext_detail::equal(a, b); }
inline bool operator<(soft_ext a, soft_ext b) { return soft_ext_detail::less(a, b); }
inline bool operator>(soft_ext a, soft_ext b) { return soft_ext_detail::less(b, a); }
inline bool operator<=(soft_ext a, soft_ext b)
{
    return soft_ext_detail::less(a, b) || soft_ext_detail::equal(a, b);
}
inline bool operator>=(soft_ext a, soft_ext b)
{
    return soft_ext_detail::less(b, a) || soft_ext_detail::equal(a, b);
}
