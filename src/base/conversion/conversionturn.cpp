/*
 * The turn is one atomic holder, changed only by compare-and-swap.
 */
#include "base/conversion/conversionturn.h"

#include <atomic>

namespace ConversionTurn {

namespace {

std::atomic<Holder> g_holder{Holder::Nobody};

} // namespace

bool take(Holder holder)
{
    Holder expected = Holder::Nobody;
    // A failed swap leaves the current holder in expected, so taking the turn again while holding
    // it succeeds.
    return g_holder.compare_exchange_strong(expected, holder) || expected == holder;
}

void give(Holder holder)
{
    Holder expected = holder;
    g_holder.compare_exchange_strong(expected, Holder::Nobody);
}

Holder holder()
{
    return g_holder.load();
}

} // namespace ConversionTurn
