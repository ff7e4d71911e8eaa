// Whole searches on the in-memory screen, the cells hashed: the same hashes
// on every build, whichever extended arithmetic it has.
#include "calculation.h"
#include "console.h"
#include "global.h"
#include "console_memory.h"
#include "problem.h"
#include "component_parser.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Folded at every poll of the keyboard: the search polls once after each
// sweep of the salt factor, with that sweep's last trial on the screen.
static uint64_t hash;
static void fold_screen()
{
    const unsigned char *p = (const unsigned char *)TextScreen;
    for (size_t k = 0; k < sizeof TextScreen; k++)
        hash = (hash ^ p[k]) * 0x100000001b3ull; // FNV-1a
}

namespace {

// The screen after each sweep and at the end, as one hash.
uint64_t search_hash(const problem &p)
{
    mem_reset();
    mem_poll_hook = fold_screen;
    set_problem(p);
    hash = 0xcbf29ce484222325ull;
    run_calculation();
    fold_screen();
    return hash;
}

struct rng {
    uint64_t state;
    int below(int n)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (int)((state >> 33) % (uint64_t)n);
    }
};

// A component: its formula and its atoms of C, H, N, O, S, Cl, Br, P.
struct component {
    const char *formula;
    int atoms[8];
};
const double atomic_weights[8] = {12.01115, 1.00797, 14.0067, 15.9994,
                                  32.064,   35.453,  79.904,  30.97376};
const char *const symbols[8] = {"c", "h", "n", "o", "s", "cl", "br", "p"};
const component salts[] = {
    {"", {}},
    {"h1cl1", {0, 1, 0, 0, 0, 1, 0, 0}},
    {"h2s1o4", {0, 2, 0, 4, 1, 0, 0, 0}},
    {"h1br1", {0, 1, 0, 0, 0, 0, 1, 0}},
    {"c1h4s1o3", {1, 4, 0, 3, 1, 0, 0, 0}},
    {"c4h4o4", {4, 4, 0, 4, 0, 0, 0, 0}},
    {"h3p1o4", {0, 3, 0, 4, 0, 0, 0, 1}},
};
const component solvates[] = {
    {"", {}},
    {"h2o1", {0, 2, 0, 1, 0, 0, 0, 0}},
    {"c2h6o1", {2, 6, 0, 1, 0, 0, 0, 0}},
    {"c1h4o1", {1, 4, 0, 1, 0, 0, 0, 0}},
    {"c3h8o1", {3, 8, 0, 1, 0, 0, 0, 0}},
};

// A random freebase with one of the usual salts and solvates; limits and
// accuracy as typed into the form (tenths, some negative, some sweeps long
// enough for the factors to drift); the experimental values those of a
// composition in the limits, rounded to hundredths and some of them moved
// off by a few tenths, so that some searches succeed and some do not.
problem random_problem(rng &r, char *freebase)
{
    component fb = {freebase,
                    {1 + r.below(40), 1 + r.below(50), r.below(4) ? 1 + r.below(7) : 0,
                     r.below(3) ? 1 + r.below(8) : 0, r.below(5) ? 0 : 1 + r.below(2),
                     r.below(6) ? 0 : 1 + r.below(3), 0, 0}};
    char *t = freebase;
    for (int e = 0; e < 6; e++)
        if (fb.atoms[e] != 0)
            t += sprintf(t, "%s%d", symbols[e], fb.atoms[e]);
    const component &salt = salts[r.below(7)];
    const component &solvate = solvates[r.below(5)];
    problem p = {freebase,
                 salt.formula,
                 solvate.formula,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 (float)((1 + r.below(5)) / 10.0)};
    switch (r.below(4)) {
    case 0: // one trial a sweep, every trial hashed
        p.salt_lower = p.salt_upper = (float)(r.below(30) / 10.0);
        p.solvate_upper = (float)(r.below(80) / 10.0);
        break;
    case 1: // a long sweep
        p.salt_upper = (float)(r.below(600) / 10.0);
        p.solvate_upper = (float)(r.below(5) / 10.0);
        break;
    case 2:
        p.salt_lower = (float)(-r.below(20) / 10.0);
        p.salt_upper = (float)((r.below(40) - 10) / 10.0);
        p.solvate_lower = (float)(-r.below(10) / 10.0);
        p.solvate_upper = (float)((r.below(30) - 5) / 10.0);
        break;
    default:
        p.salt_upper = (float)(r.below(40) / 10.0);
        p.solvate_upper = (float)(r.below(40) / 10.0);
        break;
    }
    double sf = r.below(2) ? r.below(40) / 10.0 : r.below(60) / 10.0;
    double vf = r.below(30) / 10.0;
    double total[8], weight = 0;
    for (int e = 0; e < 8; e++) {
        total[e] = fb.atoms[e] + sf * salt.atoms[e] + vf * solvate.atoms[e];
        weight += total[e] * atomic_weights[e];
    }
    float *found[3] = {&p.exp_c, &p.exp_h, &p.exp_n};
    for (int e = 0; e < 3; e++)
        *found[e] = (float)(std::round(10000 * total[e] * atomic_weights[e] / weight) / 100
                            + (r.below(3) ? 0 : (r.below(7) - 3) / 10.0));
    return p;
}

TEST(Screens, RandomSearchesShowTheSameCells)
{
    const uint64_t expected[] = {
        0x57698ef36e3ebaa1, 0x88ca298ad3fade68, 0x9356b2ead54b5674, 0x93b678b8008aa4d5,
        0xf8bf1947064289cc, 0x1ceb21d13f60ca94, 0xe3f22222e08a0003, 0xee862ab2c5482f83,
        0xd080892c4ce925dc, 0x9353a309b3369167, 0xfda79514338d2d39, 0x35368e60cdfb599c,
        0xa182561ae76b3bc8, 0x7322889a0256f9c6, 0xbed35e917673e6ed, 0x2dd7e32aafe51b9c,
        0xdef4ab493e28990c, 0xba7b6a23a9f22ec2, 0x7f7a2cffde1e93c5, 0x1088fbe688025b97,
        0xf3ebe984246266f0, 0x6047182fcd3b191d, 0xb47243751044b76c, 0xefe029bca4d50b68,
        0xa2810acd10bd85cf, 0x2eb4774b50579b75, 0xef359454ff49fb98, 0xedea67ccd9a6ab17,
        0xca42b5d0d283802b, 0x5ca385a9bf0942c4, 0x360265006f04ee8b, 0x1a067287b0d85224,
        0xdfe479673140d9a9, 0x2de9000c779c8b21, 0xd734ea2ea102100f, 0x38c47c844ac4643d,
        0x3418be9c14ad891a, 0xbe76f696d489e415, 0x6dda6342991bc7e7, 0xae2da75d8bc275ba,
        0x507a9f9704756176, 0x03916332bbd7047d, 0xdbbd6e09f62f711c, 0xa677b203be009449,
        0x7790e7ae65d4b16d, 0xc6587b0f25eb1786, 0xd2c6c96649059fbe, 0xf7df2917dcc4f43b,
    };
    rng r = {20240601};
    char freebase[formula_max + 1];
    for (size_t k = 0; k < sizeof expected / sizeof expected[0]; k++) {
        problem p = random_problem(r, freebase);
        uint64_t h = search_hash(p);
        EXPECT_EQ(h, expected[k]) << "problem " << k << " " << p.freebase << " " << p.salt << " "
                                  << p.solvate << ", 0x" << std::hex << h;
    }
}

TEST(Screens, RealCompoundsShowTheSameCells)
{
    const struct {
        problem p;
        uint64_t expected;
    } cases[] = {
        {{"c13h20n2o2", "h1cl1", "h2o1", 55.41f, 7.87f, 9.94f, 0, 3, 0, 5, 0.1f},
         0x23bc56692d1f7857}, // procaine hydrochloride hemihydrate
        {{"c10h15n1o1", "h2s1o4", "h2o1", 46.32f, 8.16f, 5.40f, 0, 3, 0, 5, 0.1f},
         0xe652be9f981a0562}, // ephedrine sulfate pentahydrate
        {{"c8h10n4o2", "", "", 49.48f, 5.19f, 28.85f, 0, 3, 0, 5, 0.1f},
         0xe351d7f348cc82f3}, // caffeine
        {{"c16h19n3o5s1", "", "h2o1", 45.82f, 6.01f, 10.02f, 0, 3, 0, 5, 0.1f},
         0xd89d144fbbc1bb48}, // amoxicillin trihydrate
        {{"c29h31n7o1", "c1h4s1o3", "", 61.10f, 5.98f, 16.63f, 0, 3, 0, 5, 0.1f},
         0xb7ea8c126e9a0a8d}, // imatinib mesylate
        {{"c18h25n1o1", "h1br1", "h2o1", 58.38f, 7.62f, 3.78f, 0, 3, 0, 5, 0.1f},
         0x049791bfe6b745b9}, // dextromethorphan HBr monohydrate
        {{"c21h25cl1n2o3", "h1cl1", "", 54.62f, 5.89f, 6.07f, 0, 3, 0, 5, 0.1f},
         0x5644f9a7f2c062c7}, // cetirizine dihydrochloride
    };
    for (const auto &c : cases) {
        uint64_t h = search_hash(c.p);
        EXPECT_EQ(h, c.expected) << c.p.freebase << ", 0x" << std::hex << h;
    }
}

} // namespace
