// PipeLink: message framing over a pipe between the product's processes, a local pipe to carry
// it, and the records, configuration and output log of the test-automation harness.
#pragma once

#include <pipelink/function_info.h>
#include <pipelink/internal_test_operation.h>
#include <pipelink/ipc_msg.h>
#include <pipelink/local_pipe.h>
#include <pipelink/tester.h>
#include <pipelink/zavo_pipe.h>
