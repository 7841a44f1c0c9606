/*
 * One function-local static, built on first use, is the program-wide state.
 */
#include "base/conversion/conversionstate.h"

ConversionState &ConversionState::program()
{
    static ConversionState state;
    return state;
}
