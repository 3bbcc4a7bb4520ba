/*
 * Checks that a minimal audit file opens from bytes and that its header's currency code reads
 * back.
 */
#include <gtest/gtest.h>
#include "document/auditfile.h"
TEST(Smoke, Opens) {
  auto root = kavro::OpenAuditfileDocumentFromBytes("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><header><curCode>EUR</curCode></header></auditfile>");
  EXPECT_EQ(root.header().curCode(), "EUR");
}
