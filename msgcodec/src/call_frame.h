// The call frame as the codec reads it, next to its writer (msgcodec_call.cc): the value
// visitor reads calls with it.
#pragma once

#include <msgcodec/hes_object.h>
#include <msgcodec/zavo_input.h>

#include <cstdint>

namespace msgcodec_internal {

// "c" major minor "m" length16 method: the version our calls carry (0x00 0x01) or Hessian's
// own (0x01 0x00); no headers. method points into the input. The argument values and the
// closing "z" follow.
int ReadCallHead(CZavoInputParse& parse, uint8_t& major, uint8_t& minor, CZavoHesName& method);

}  // namespace msgcodec_internal
