// The software extended type against the x87, bit for bit: every operation
// and conversion on pairs drawn from the solver's kind of values and from
// random 80-bit patterns. Prints the mismatches of each; exits 1 on any.
//   ext_differential [pairs per operation and class, default 10000000]
#include "ext_cases.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

static void print_case(ext_op op, ext_case c, bits80 want, bits80 got)
{
    printf("  %s a=%04x:%016" PRIx64 " b=%04x:%016" PRIx64 " x87=%04x:%016" PRIx64
           " soft=%04x:%016" PRIx64 "\n",
           op_names[op], c.a.se, c.a.m, c.b.se, c.b.m, want.se, want.m, got.se, got.m);
}

// What kind of value a result is, to show what the pairs reached.
enum { kind_normal, kind_subnormal, kind_zero, kind_infinite, kind_nan, kind_count };
static int kind_of(bits80 v)
{
    int e = v.se & 0x7fff;
    if (e == 0x7fff)
        return v.m == 1ull << 63 ? kind_infinite : kind_nan;
    if (e == 0)
        return v.m == 0 ? kind_zero : kind_subnormal;
    return kind_normal;
}

int main(int argc, char **argv)
{
    long pairs = argc > 1 ? atol(argv[1]) : 10000000;
    long total = 0;
    auto start = std::chrono::steady_clock::now();
    for (int cls = 0; cls < class_count; cls++) {
        for (int op = 0; op < op_count; op++) {
            case_rng rng = {(uint64_t)(cls * op_count + op) * 1000003 + 1};
            long mismatches = 0, kinds[kind_count] = {};
            for (long k = 0; k < pairs; k++) {
                ext_case c = draw_case(rng, (ext_op)op, (operand_class)cls);
                bits80 want = x87_result((ext_op)op, c), got = soft_result((ext_op)op, c);
                kinds[kind_of(want)]++;
                if (!(want == got) && ++mismatches <= 5)
                    print_case((ext_op)op, c, want, got);
            }
            printf("%-7s %-12s %ld pairs, %ld mismatches", class_names[cls], op_names[op], pairs,
                   mismatches);
            if (op <= op_div || op >= op_from_float)
                printf("; results normal %ld, subnormal %ld, zero %ld, infinite %ld, NaN %ld",
                       kinds[kind_normal], kinds[kind_subnormal], kinds[kind_zero],
                       kinds[kind_infinite], kinds[kind_nan]);
            printf("\n");
            fflush(stdout);
            total += mismatches;
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("%ld mismatches in all, %.1f s\n", total, seconds);
    return total != 0;
}
