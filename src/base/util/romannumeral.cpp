/*
 * Builds a Roman numeral greedily from a table of values, largest first, and lowers the case at
 * the end when asked.
 */
#include "base/util/romannumeral.h"

#include <array>

namespace util {

QString RomanNumeral(int number, bool upperCase)
{
    struct Step {
        int value;
        const char *letters;
    };
    // Each step subtracts its value as often as it fits. For example, 1994 gives M (994 left), CM
    // (94), XC (4), IV (0), so "MCMXCIV". Zero or a negative number fits no step.
    static constexpr std::array<Step, 13> steps{{{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                 {100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"},
                                                 {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}}};
    QString result;
    for (const Step &step : steps) {
        while (number >= step.value) {
            result += QLatin1String(step.letters);
            number -= step.value;
        }
    }
    return upperCase ? result : result.toLower();
}

} // namespace util
