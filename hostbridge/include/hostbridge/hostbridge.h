// HostBridge: the engine's facade into the usage statistics, and the file, lock and logger
// services the statistics library runs on.
#pragma once

#include <hostbridge/cross_platform.h>
#include <hostbridge/statistics_manager.h>
#include <hostbridge/zavo_file_factory.h>
#include <hostbridge/zavo_files.h>
#include <hostbridge/zavo_logger.h>
#include <hostbridge/zavo_threads.h>
