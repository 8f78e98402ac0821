#include "common/ProductInfo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// DVZ_CONFIGURED_EDITION is the DOZEVEVAZA_EDITION this build was configured with.
TEST(EditionId, IsThisBuildsEdition) {
    EXPECT_EQ(editionId(), QStringLiteral(DVZ_CONFIGURED_EDITION));
}
