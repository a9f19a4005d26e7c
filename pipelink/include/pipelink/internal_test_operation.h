// The harness's one built-in operation: a pause in a test script. Its input holds a
// CInternalTestOperator whose only field is the sleep time in milliseconds.
//
//   zavo::CInternalTestOperator op(250);
//   zavo::CInternalTestOperation::PerformOperation(op);   // sleeps 250 ms
#pragma once

#include <oslayer/zavo_string.h>
#include <pipelink/function_info.h>
#include <pipelink/pipelink_export.h>

#include <cstdint>

namespace zavo {

// A value record with one optional field. Equality compares presence and then the value,
// also when it is absent. The compare-state flag is kept for callers; nothing here reads it.
class PIPELINK_EXPORT CInternalTestOperator {
 public:
  // Sleep absent (its value 0), compare-state true.
  CInternalTestOperator();
  // Sleep set to sleep and present, compare-state true.
  CInternalTestOperator(int32_t sleep);
  // Compare-state true; value and presence copied.
  CInternalTestOperator(const CInternalTestOperator& other);
  // Copies value and presence; the target keeps its compare-state.
  CInternalTestOperator& operator=(const CInternalTestOperator& other);
  ~CInternalTestOperator();

  bool operator==(const CInternalTestOperator& other) const;
  bool operator!=(const CInternalTestOperator& other) const;

  // Clear the presence flag; the value stays.
  void ResetAll();
  void ResetSleep();
  bool IsExistSleep() const;
  // The value, present or not.
  const int32_t& GetSleep() const;
  void SetSleep(const int32_t& sleep);
  void SetCompareState(bool compareState);

  // "[CInternalTestOperator:\nm_sleep=[250]\n]\n", or "m_sleep=[Empty]" when absent.
  CZavoString ToString() const;
  // Appends "<InternalTestOperator>\n", "\t<sleep>250</sleep>\n" when present, and
  // "</InternalTestOperator>\n".
  void ToXml(CZavoString& xml) const;
  // Reads "//InternalTestOperator/sleep". False, with the sleep absent, when no parser can be
  // had or the text is no XML document; a document without the element gives true and an
  // absent sleep.
  bool FromXml(const CZavoString& xml);

 private:
  int32_t m_sleep;
  bool m_isExistSleep;
  bool m_compareState;
};

// Input of the internal test operation.
class PIPELINK_EXPORT CInternalTestOperationInput : public CFunctionInput {
 public:
  CInternalTestOperationInput();
  CInternalTestOperationInput(const CInternalTestOperationInput& other);
  CInternalTestOperationInput& operator=(const CInternalTestOperationInput& other);
  ~CInternalTestOperationInput() override;

  CInternalTestOperator m_operator;
};

class PIPELINK_EXPORT CInternalTestOperation {
 public:
  // Sleeps for the operator's sleep time when one is present. A negative time does not
  // sleep.
  static void PerformOperation(const CInternalTestOperator& op);
};

}  // namespace zavo
