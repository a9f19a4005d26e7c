#include <gtest/gtest.h>
#include <pipelink/function_info.h>
#include <pipelink/internal_test_operation.h>

#include <type_traits>

namespace {

using zavo::CFunctionInfo;
using zavo::CFunctionInput;
using zavo::CFunctionOutput;
using zavo::CTest;

// Owners that copied would delete the same objects twice.
static_assert(!std::is_copy_constructible_v<CTest> && !std::is_copy_assignable_v<CTest>);
static_assert(!std::is_copy_constructible_v<CFunctionInfo> &&
              !std::is_copy_assignable_v<CFunctionInfo>);

// Inputs and outputs of a tested function that count their own destruction.
struct CountedInput : CFunctionInput {
  explicit CountedInput(int& deleted) : mDeleted(deleted) {}
  ~CountedInput() override { ++mDeleted; }
  int& mDeleted;
};
struct CountedOutput : CFunctionOutput {
  explicit CountedOutput(int& deleted) : mDeleted(deleted) {}
  ~CountedOutput() override { ++mDeleted; }
  int& mDeleted;
};

TEST(FunctionInfoTest, DeletingATestDeletesEveryCallWithItsInputAndOutput) {
  int inputs = 0, outputs = 0;
  {
    CTest test;
    EXPECT_EQ(test.m_name, CZavoString(u""));
    EXPECT_TRUE(test.m_functions.empty());
    for (int i = 0; i < 3; ++i) {
      auto* call = new CFunctionInfo;
      call->m_input = new CountedInput(inputs);
      call->m_output = new CountedOutput(outputs);
      test.m_functions.push_back(call);
    }
    // A call without input or output is allowed.
    auto* bare = new CFunctionInfo;
    EXPECT_EQ(bare->m_input, nullptr);
    EXPECT_EQ(bare->m_output, nullptr);
    test.m_functions.push_back(bare);
  }
  EXPECT_EQ(inputs, 3);
  EXPECT_EQ(outputs, 3);
}

TEST(FunctionInfoTest, InternalOperationInputCopiesItsOperator) {
  zavo::CInternalTestOperationInput input;
  EXPECT_FALSE(input.m_operator.IsExistSleep());
  input.m_operator.SetSleep(40);
  zavo::CInternalTestOperationInput copy(input);
  EXPECT_EQ(copy.m_operator, input.m_operator);
  zavo::CInternalTestOperationInput assigned;
  assigned = input;
  EXPECT_EQ(assigned.m_operator.GetSleep(), 40);
  // Owned through its base, as a CFunctionInfo holds it.
  CFunctionInfo call;
  call.m_input = new zavo::CInternalTestOperationInput(input);
}

}  // namespace
