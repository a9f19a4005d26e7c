// The enumerations of the callback records. They are 32 bits wide and a record stores any
// 32-bit value in them: nothing checks that a value is one of the enumerators.
#pragma once

#include <cstdint>

namespace zavo::enginecallbacks {

enum EVERSION_UPDATE : int32_t {
  VERSION_UPDATE_NO_UPDATE = 0,
  VERSION_UPDATE_OPTIONAL = 1,
  VERSION_UPDATE_CRITICAL = 2,
  VERSION_UPDATE_SILENT = 3,
};

enum EAUTO_LOGIN_CREDENTIALS : int32_t {
  AUTO_LOGIN_CREDENTIALS_NO_CREDENTIALS = 0,
  AUTO_LOGIN_CREDENTIALS_BAD_CREDENTIALS = 1,
  AUTO_LOGIN_CREDENTIALS_ERROR = 2,
};

enum EPREMIUM_SPOT : int32_t {
  PREMIUM_SPOT_AVAILABLE = 0,
  PREMIUM_SPOT_CONFIRMATION = 1,
};

enum ECONNECTION_MODE : int32_t {
  CONNECTION_MODE_AUTO_ALL = 0,
  CONNECTION_MODE_AUTO_PUBLIC = 1,
  CONNECTION_MODE_AUTO_OFF = 2,
  CONNECTION_MODE_AUTO_PROFILE = 3,
};

}  // namespace zavo::enginecallbacks
