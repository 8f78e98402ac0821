#include "common/ProductInfo.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

TEST(EditionId, IsThisBuildsEdition) {
    EXPECT_EQ(editionId(), u"tavelle"_s);
}
