/*
 * Destructors that free what test records own: a test deletes each listed call, and each call
 * deletes its input and output.
 */
#include <pipelink/function_info.h>

namespace zavo {

CFunctionInput::~CFunctionInput() = default;
CFunctionOutput::~CFunctionOutput() = default;

CFunctionInfo::CFunctionInfo() : m_input(nullptr), m_output(nullptr) {}

CFunctionInfo::~CFunctionInfo() {
  delete m_input;
  delete m_output;
}

CTest::CTest() = default;

CTest::~CTest() {
  for (CFunctionInfo* function : m_functions) delete function;
}

}  // namespace zavo
