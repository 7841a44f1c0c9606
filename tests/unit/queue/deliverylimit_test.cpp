#include "base/queue/queueworker.h"

#include <gtest/gtest.h>

// The broker's count (x-delivery-count) as the private node of the end-to-end suite showed
// it: absent, then one more for every delivery that ended without an ack; past the limit the
// job goes to the dead letters.
TEST(DeliveryLimit, OnlyTheDeliveryThatArrivesWithTheCountAtTheLimitIsTheLast)
{
    const struct {
        int earlierDeliveries;
        int deliveryLimit;
        bool last;
    } cases[] = {
        {0, 3, false}, {1, 3, false}, {2, 3, false}, {3, 3, true},
        {4, 3, true},  {0, 0, true},  {0, 1, false}, {1, 1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(queue::IsLastDelivery(c.earlierDeliveries, c.deliveryLimit), c.last)
            << c.earlierDeliveries << " of " << c.deliveryLimit;
}
