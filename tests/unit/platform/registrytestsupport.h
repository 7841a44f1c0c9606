#pragma once

#include "base/platform/registrydata.h"

#include <gtest/gtest.h>

namespace RegistryTest {

// The data read back from its own text form.
inline platform::RegistryData reparsed(const platform::RegistryData &data)
{
    platform::RegistryData copy(data.root());
    QString error;
    EXPECT_TRUE(copy.parse(data.toText(), &error)) << error.toStdString() << "\n"
                                                   << data.toText().toStdString();
    return copy;
}

} // namespace RegistryTest
