// The records of a test script: a test (CTest) is a named, ordered list of function calls
// (CFunctionInfo), each with an input and an output object of the tested function's own
// classes.
//
//   zavo::CTest test;
//   test.m_name = u"Smoke";
//   auto* call = new zavo::CFunctionInfo;
//   call->m_name = u"Sleep";
//   call->m_input = new zavo::CInternalTestOperationInput;
//   test.m_functions.push_back(call);   // the test deletes it, with its input and output
#pragma once

#include <oslayer/zavo_string.h>
#include <pipelink/pipelink_export.h>

#include <vector>

namespace zavo {

// Base of every function input.
class PIPELINK_EXPORT CFunctionInput {
 public:
  CFunctionInput() = default;
  CFunctionInput(const CFunctionInput&) = default;
  CFunctionInput& operator=(const CFunctionInput&) = default;
  virtual ~CFunctionInput();
};

// Base of every function output.
class PIPELINK_EXPORT CFunctionOutput {
 public:
  CFunctionOutput() = default;
  CFunctionOutput(const CFunctionOutput&) = default;
  CFunctionOutput& operator=(const CFunctionOutput&) = default;
  virtual ~CFunctionOutput();
};

// One function call of a test. It owns m_input and m_output (either may be null) and deletes
// them; as inputs and outputs cannot be copied through their base, neither can it.
class PIPELINK_EXPORT CFunctionInfo {
 public:
  CFunctionInfo();
  virtual ~CFunctionInfo();
  CFunctionInfo(const CFunctionInfo&) = delete;
  CFunctionInfo& operator=(const CFunctionInfo&) = delete;

  CZavoString m_name;
  CFunctionInput* m_input;
  CFunctionOutput* m_output;
};

// One test. It owns every CFunctionInfo listed and deletes them; not copyable.
class PIPELINK_EXPORT CTest {
 public:
  CTest();
  virtual ~CTest();
  CTest(const CTest&) = delete;
  CTest& operator=(const CTest&) = delete;

  CZavoString m_name;
  std::vector<CFunctionInfo*> m_functions;
};

}  // namespace zavo
