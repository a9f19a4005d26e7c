// Enumerations of the DiskIo file services. Each is int-sized with a fixed underlying type: a
// caller may pass any int (an encoding other than plain, an open mode other than the three), and
// the services must be able to hold, trace and refuse it without undefined behaviour.
#pragma once

namespace zvfile {

struct TEncType {
  // 0 is plain; any other value asks for an enciphered file.
  enum T : int { ZV_PLAIN = 0, ZV_ENCIPHERED = 1 };
};

struct TOpenPos {
  enum T : int { ZV_START = 0, ZV_END = 1 };  // ZV_END appends
};

struct TOpenMode {
  enum T : int { ZV_MUST_EXIST = 0, ZV_OPEN_OR_CREATE = 1, ZV_CREATE_NEW = 2 };
};

struct TCreateResult {
  enum T : int { ZV_CREATED = 0 };
};

struct TRemoveResult {
  enum T : int { ZV_REMOVED = 0 };
};

}  // namespace zvfile
