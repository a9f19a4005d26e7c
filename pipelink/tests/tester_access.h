// Objects of the harness's process-wide classes made for one test, so that each test starts
// from a fresh object whatever ran before it.
#pragma once

#include <pipelink/tester.h>

#include <memory>

namespace zavo {

class CTesterTestAccess {
 public:
  static std::unique_ptr<CTesterConf> NewConf() {
    return std::unique_ptr<CTesterConf>(new CTesterConf);
  }
  static std::unique_ptr<CTesterFile> NewFile() {
    return std::unique_ptr<CTesterFile>(new CTesterFile);
  }
  struct ConfValues {
    bool isInit;
    int iterationNum;
    int32_t sleepTime;
    bool silentMode;
    CZavoString scriptInput;
  };
  // What the object holds, initialised or not.
  static ConfValues Values(const CTesterConf& conf) {
    return {conf.m_isInit, conf.m_iterationNum, conf.m_sleepTime, conf.m_silentMode,
            conf.m_scriptInput};
  }
};

}  // namespace zavo
