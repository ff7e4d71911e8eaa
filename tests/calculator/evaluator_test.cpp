// The formula evaluator on strings: weights as exact 32-bit floats, the
// symbol rules of every capital letter, subscripts, groups and the texts.
#include "evaluator.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

// Weights as the element table holds them: the float nearest each decimal.
constexpr float H = 1.008f, C = 12.011f, N = 14.007f, O = 15.999f, S = 32.06f;
constexpr float K = 39.098f, Fe = 55.847f, Co = 58.933f, Cl = 35.453f;
constexpr float U = 238.029f, Yb = 173.04f, Al = 26.982f, Nd = 144.24f;

// Groups as the scan sums them, starting from 0.0.
constexpr float co2 = C + O + O;
constexpr float h2o = H + H + O;
constexpr float so4 = S + O + O * 3;
constexpr float cn = C + N;
constexpr float ch3 = C + H + H * 2;

std::string text_of(const char *formula)
{
    char out[256];
    int n = result_text(out, sizeof out, formula, weigh(formula));
    return std::string(out, n);
}

std::string weight_line(const char *formula, const char *printed)
{
    return std::string("\n    The molecular weight of ") + formula + " is " + printed + " grams/mole.\n";
}

const std::string improper = "\n\n    Improper formula.\n";
const std::string unmatched = "\n    Unmatched parentheses.\n";

struct weight_case {
    const char *formula;
    float expected; // spelled in the scan's order of float steps
};

// Every sum and product of the scan is a float; so is every step here.
const weight_case weight_cases[] = {
    {"H2O", H + H + O},
    {"C6H12O6", C + C * 5 + H + H * 11 + O + O * 5},
    {"H2(CO2)3", H + H + co2 + co2 * 2},
    {"Fe", Fe},
    {"Co", Co},
    {"CO", C + O},
    {"(CO2)(H2O)", co2 + h2o},
    {"Fe2(SO4)3(H2O)9", Fe + Fe + so4 + so4 * 2 + h2o + h2o * 8},
    {"K4(Fe(CN)6)", K + K * 3 + (Fe + cn + cn * 5)},
    {"(((((CH3)2)2)2)2)2", 32 * ch3},
    {"C99", C + C * 98},
    {"H222", H + H * 21 + H * 21},
    {"H10", H + H * 9},
    {"C20", C + C * 19},
    {"C90", C + C * 89},
    {"H2", H + H},
    {"H3", H + H * 2},
    {"H9", H + H * 8},
    {"(2H)", H},
    {"2H", H},        // a subscript first in the line adds nothing
    {"12H", H},
    {"(H)2", H + H},
    {"()", 0.0f},
    {"()3", 0.0f},
    {"(((((H)))))", H}, // five depths are fine
    {"AlCl3", Al + Cl + Cl * 2},
    {"Nd", Nd},
    {"Yb2O3", Yb + Yb + O + O * 2},
    {"YB", 88.906f + 10.81f},
    {"UO2", U + O + O},
    {"U35", U + U * 34},
    {"CoCl2", Co + Cl + Cl},
};

TEST(Evaluator, WeightsFollowSinglePrecisionStepByStep)
{
    for (const weight_case &c : weight_cases) {
        weighing w = weigh(c.formula);
        EXPECT_EQ(w.err, 0) << c.formula;
        EXPECT_EQ(w.parenslevel, 0) << c.formula;
        EXPECT_EQ(w.m_weight, c.expected) << c.formula << ": " << w.m_weight << " vs " << c.expected;
    }
}

// Bit patterns worked out apart from the code, one float rounding per step.
TEST(Evaluator, WeightsMatchIndependentBitPatterns)
{
    EXPECT_EQ(weigh("H2O").m_weight, 0x1.203d7p+4f);
    EXPECT_EQ(weigh("C6H12O6").m_weight, 0x1.684fep+7f);
    EXPECT_EQ(weigh("C99").m_weight, 0x1.2945b2p+10f);
    EXPECT_EQ(weigh("CO").m_weight, 0x1.c028f4p+4f);
}

struct text_case {
    const char *formula;
    std::string text;
};

TEST(Evaluator, ResultTexts)
{
    const text_case cases[] = {
        {"H2O", weight_line("H2O", "   18.015")},
        {"C6H12O6", weight_line("C6H12O6", "  180.156")},
        {"H2(CO2)3", weight_line("H2(CO2)3", "  134.043")},
        {"Fe", weight_line("Fe", "   55.847")},
        {"(2H)", weight_line("(2H)", "    1.008")},
        // Single precision shows in the third decimal: 35 U are 8331.015.
        {"U35", weight_line("U35", " 8331.016")},
        {"Yb99", weight_line("Yb99", "17130.959")},
        {"Nd34", weight_line("Nd34", " 4904.161")},
        // Wider than nine characters: the field grows.
        {"(((Lr99)99)99)99", weight_line("(((Lr99)99)99)99", "24975493120.000")},
        {"(H2O", unmatched + weight_line("(H2O", "    0.000")},
        {"H2(O", unmatched + weight_line("H2(O", "    2.016")},
        {"(Ch)", unmatched + improper},
        {"((((((H))))))", unmatched + improper},
        {"", improper},
        {")", improper},
        {"H)", improper},
        {"(H))", improper},
    };
    for (const text_case &c : cases)
        EXPECT_EQ(text_of(c.formula), c.text) << "formula: " << c.formula;
}

TEST(Evaluator, ImproperFormulas)
{
    const char *cases[] = {
        "", "h2o", "H2 O", "Ch", "Ub", "J", "Q", "X", "A", "Zq", "H1", "H0", "C05", "C100",
        "1H", "0", "H+", "H-", "H.", "H*2", "H/", "H:", "H@", "H[", "H~", "H2O ", " H2O",
        "H\t", "H\r", "H\x80", "H\xff", "\xc3\xa9", "Na\x01", ")(", "Jb", "Qa",
    };
    for (const char *formula : cases) {
        weighing w = weigh(formula);
        EXPECT_EQ(w.err, 1) << "formula: " << formula;
        EXPECT_EQ(w.parenslevel, 0) << "formula: " << formula;
        EXPECT_EQ(text_of(formula), improper) << "formula: " << formula;
    }
}

TEST(Evaluator, ScanStopsInsideAGroupAtTheFirstFault)
{
    weighing w = weigh("((H2Ch)");
    EXPECT_EQ(w.err, 1);
    EXPECT_EQ(w.parenslevel, 2);
    w = weigh("((((((H");
    EXPECT_EQ(w.err, 1);
    EXPECT_EQ(w.parenslevel, 5);
}

TEST(Evaluator, TwoDigitSubscriptCount)
{
    EXPECT_EQ(dc(1, '0'), 9);
    EXPECT_EQ(dc(1, '2'), 11);
    EXPECT_EQ(dc(2, '0'), 19);
    EXPECT_EQ(dc(9, '9'), 98);
}

// The element table as listed, one symbol and its weight per entry.
const char element_list[] =
    "Ac 227.028 Ag 107.868 Al 26.982 Am 243 Ar 39.948 As 74.922 At 210 Au 196.967 "
    "B 10.81 Ba 137.33 Be 9.012 Bi 208.981 Bk 247 Br 79.904 "
    "C 12.011 Ca 40.08 Cd 112.41 Ce 140.12 Cf 251 Cl 35.453 Cm 247 Co 58.933 Cr 51.996 "
    "Cs 132.905 Cu 63.546 "
    "Dy 162.5 Er 167.26 Es 254 Eu 151.96 F 18.998 Fe 55.847 Fm 257 Fr 223 "
    "Ga 69.72 Gd 157.25 Ge 72.59 H 1.008 He 4.003 Hf 178.49 Hg 200.59 Ho 164.93 "
    "I 126.905 In 114.82 Ir 192.22 K 39.098 Kr 83.8 "
    "La 138.906 Li 6.941 Lr 260 Lu 174.967 Md 258 Mg 24.305 Mn 54.938 Mo 95.94 "
    "N 14.007 Na 22.99 Nb 92.906 Nd 144.24 Ne 20.179 Ni 58.7 No 259 Np 237.048 "
    "O 15.999 Os 190.2 "
    "P 30.974 Pa 231.036 Pb 207.2 Pd 106.4 Pm 145 Po 209 Pr 140.908 Pt 195.09 Pu 244 "
    "Ra 226.025 Rb 85.468 Re 186.2 Rh 102.906 Rn 222 Ru 101.07 "
    "S 32.06 Sb 121.75 Sc 44.956 Se 78.96 Si 28.086 Sm 150.4 Sn 118.69 Sr 87.62 "
    "Ta 180.948 Tb 158.925 Tc 97 Te 127.6 Th 232.038 Ti 47.9 Tl 204.37 Tm 168.934 "
    "U 238.029 V 50.942 W 183.85 Xe 131.3 Y 88.906 Yb 173.04 Zn 65.38 Zr 91.22";

std::map<std::string, float> listed_elements()
{
    std::map<std::string, float> table;
    std::istringstream in(element_list);
    std::string symbol, weight;
    while (in >> symbol >> weight)
        table[symbol] = std::strtof(weight.c_str(), nullptr);
    return table;
}

// Every capital letter alone and with every lower-case letter: a listed
// symbol weighs its listed weight, anything else is improper (U, V, W and Y
// read their letter alone, and the lower-case letter after it is improper).
TEST(Evaluator, EveryLetterPairAgainstTheElementList)
{
    std::map<std::string, float> table = listed_elements();
    ASSERT_EQ(table.size(), 103u);
    for (char capital = 'A'; capital <= 'Z'; capital++) {
        std::string alone(1, capital);
        weighing w = weigh(alone.c_str());
        if (table.count(alone)) {
            EXPECT_EQ(w.err, 0) << alone;
            EXPECT_EQ(w.m_weight, table[alone]) << alone;
        } else {
            EXPECT_EQ(w.err, 1) << alone;
        }
        for (char lower = 'a'; lower <= 'z'; lower++) {
            std::string pair = alone + lower;
            w = weigh(pair.c_str());
            if (table.count(pair)) {
                EXPECT_EQ(w.err, 0) << pair;
                EXPECT_EQ(w.m_weight, table[pair]) << pair;
            } else {
                EXPECT_EQ(w.err, 1) << pair;
            }
        }
    }
}

// A one-letter element leaves what follows for the next step; a letter that
// needs a pair does not.
TEST(Evaluator, NextCharacterAfterACapital)
{
    EXPECT_EQ(weigh("CH").m_weight, C + H);
    EXPECT_EQ(weigh("C(H)").m_weight, C + H);
    EXPECT_EQ(weigh("U2").m_weight, U + U);
    EXPECT_EQ(weigh("Yb").m_weight, Yb);
    EXPECT_EQ(weigh("YO").m_weight, 88.906f + O);
    EXPECT_EQ(weigh("A2").err, 1);
    EXPECT_EQ(weigh("Z(").err, 1);
    EXPECT_EQ(weigh("MG").err, 1);
}

TEST(Evaluator, LongestFormulaFits)
{
    const char formula[] = "(((((CH3)2)2)2)2)2Fe2(SO4)3(H2O)9K4(Fe(CN)6)C6H12O6H2(CO2)3CoCl2UO2Yb";
    static_assert(sizeof formula == formula_size);
    weighing w = weigh(formula);
    EXPECT_EQ(w.err, 0);
    EXPECT_EQ(w.parenslevel, 0);
    char out[256];
    int n = result_text(out, sizeof out, formula, w);
    EXPECT_LT(n, 256);
    EXPECT_NE(std::string(out).find(formula), std::string::npos);
}

} // namespace
