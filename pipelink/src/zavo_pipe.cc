#include <pipelink/zavo_pipe.h>

// Out of line, so that the interface's type information lives in the library.
IZavoPipe::~IZavoPipe() = default;
