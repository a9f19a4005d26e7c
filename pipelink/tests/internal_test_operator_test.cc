/*
 * Tests CInternalTestOperator, which holds one sleep value that may be present or absent. The
 * tests cover its text and XML forms, FromXml on bad input, equality and copying. Each
 * table-driven test runs its cases under SCOPED_TRACE so that a failure names its case.
 */
#include <gtest/gtest.h>
#include <pipelink/internal_test_operation.h>

namespace {

using zavo::CInternalTestOperator;

// Builds an operator whose sleep was set and then reset. Presence is cleared, but the value stays:
// GetSleep still returns it, and equality still compares it.
CInternalTestOperator Reset(int32_t sleep) {
  CInternalTestOperator op(sleep);
  op.ResetSleep();
  return op;
}

TEST(InternalTestOperatorTest, TextForms) {
  struct Case {
    const char* name;
    CInternalTestOperator op;
    const char16_t* text;
    const char16_t* xml;
  } cases[] = {
      {"default", CInternalTestOperator(), u"[CInternalTestOperator:\nm_sleep=[Empty]\n]\n",
       u"<InternalTestOperator>\n</InternalTestOperator>\n"},
      {"250", CInternalTestOperator(250), u"[CInternalTestOperator:\nm_sleep=[250]\n]\n",
       u"<InternalTestOperator>\n\t<sleep>250</sleep>\n</InternalTestOperator>\n"},
      {"negative", CInternalTestOperator(-5), u"[CInternalTestOperator:\nm_sleep=[-5]\n]\n",
       u"<InternalTestOperator>\n\t<sleep>-5</sleep>\n</InternalTestOperator>\n"},
      {"reset", Reset(250), u"[CInternalTestOperator:\nm_sleep=[Empty]\n]\n",
       u"<InternalTestOperator>\n</InternalTestOperator>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.op.ToString(), CZavoString(c.text));
    CZavoString xml(u"<before/>");  // ToXml appends
    c.op.ToXml(xml);
    EXPECT_EQ(xml, CZavoString(u"<before/>") + c.xml);

    // The target starts with sleep 99, so a FromXml that left it untouched would show a sleep
    // where the source had none.
    CInternalTestOperator back(99);
    CZavoString alone;
    c.op.ToXml(alone);
    EXPECT_TRUE(back.FromXml(alone));
    EXPECT_EQ(back.IsExistSleep(), c.op.IsExistSleep());
    // The value is compared only when it is present, because absent sleeps may still hold
    // different values.
    if (c.op.IsExistSleep()) {
      EXPECT_EQ(back.GetSleep(), c.op.GetSleep());
    }
  }
}

// A true needs only well-formed XML: a missing sleep element or another root element still
// succeeds.
TEST(InternalTestOperatorTest, FromXmlFailures) {
  struct Case {
    const char* name;
    const char16_t* xml;
    bool ok;
  } cases[] = {
      {"empty", u"", false},
      {"not XML", u"<InternalTestOperator><sleep>5</sleep>", false},
      {"no sleep element", u"<InternalTestOperator/>", true},
      {"other root", u"<Other><sleep>5</sleep></Other>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInternalTestOperator op(7);
    EXPECT_EQ(op.FromXml(c.xml), c.ok);
    EXPECT_FALSE(op.IsExistSleep());  // cleared first, whatever follows
  }
}

// Presence is compared first, then the value, also when it is absent.
TEST(InternalTestOperatorTest, Equality) {
  struct Case {
    const char* name;
    CInternalTestOperator a, b;
    bool equal;
  } cases[] = {
      {"both default", CInternalTestOperator(), CInternalTestOperator(), true},
      {"same sleep", CInternalTestOperator(5), CInternalTestOperator(5), true},
      {"other sleep", CInternalTestOperator(5), CInternalTestOperator(6), false},
      {"present and absent", CInternalTestOperator(0), CInternalTestOperator(), false},
      {"absent, values differ", Reset(5), CInternalTestOperator(), false},
      {"absent, values alike", Reset(0), CInternalTestOperator(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both operators are checked, so that != always stays the negation of ==.
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

// SetCompareState(false) runs before the copies, and the copies must still equal the source and
// keep the reset value 30. After that, ResetAll followed by SetSleep must give a present sleep
// again.
TEST(InternalTestOperatorTest, CopiesCarryValueAndPresence) {
  CInternalTestOperator op = Reset(30);
  op.SetCompareState(false);
  CInternalTestOperator copy(op);
  EXPECT_EQ(copy, op);
  EXPECT_EQ(copy.GetSleep(), 30);
  CInternalTestOperator target(1);
  target = op;
  EXPECT_EQ(target, op);
  op.ResetAll();
  op.SetSleep(12);
  EXPECT_TRUE(op.IsExistSleep());
  EXPECT_EQ(op.GetSleep(), 12);
}

}  // namespace
