// The formulas of the evaluator's tests, with what each must give: shared
// with the tests of zylomet-weigh, which must agree with zylomet on them.
#pragma once

#include <string>
#include <vector>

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

struct text_case {
    const char *formula;
    std::string text;
};

const text_case text_cases[] = {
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

const char *const improper_formulas[] = {
    "", "h2o", "H2 O", "Ch", "Ub", "J", "Q", "X", "A", "Zq", "H1", "H0", "C05", "C100",
    "1H", "0", "H+", "H-", "H.", "H*2", "H/", "H:", "H@", "H[", "H~", "H2O ", " H2O",
    "H\t", "H\r", "H\x80", "H\xff", "\xc3\xa9", "Na\x01", ")(", "Jb", "Qa",
};

// Every formula of the tables above, in their order.
inline std::vector<std::string> case_formulas()
{
    std::vector<std::string> formulas;
    for (const weight_case &c : weight_cases)
        formulas.push_back(c.formula);
    for (const text_case &c : text_cases)
        formulas.push_back(c.formula);
    for (const char *formula : improper_formulas)
        formulas.push_back(formula);
    return formulas;
}

} // namespace
